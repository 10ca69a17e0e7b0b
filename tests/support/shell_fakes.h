#pragma once

#include "dial_up.h"
#include "event_pump.h"
#include "fake_clock.h"
#include "prompts.h"

#include <QCoreApplication>
#include <QList>
#include <QStringList>
#include <QThread>

#include <functional>

// Answers message boxes from a script and remembers what was asked.
class ScriptedPrompts final : public Prompts
{
public:
    struct Asked
    {
        QString text;
        PromptIcon icon;
        PromptButtons buttons;
        QString caption;
    };

    QList<PromptAnswer> answers;
    QList<Asked> asked;

    PromptAnswer ask(const QString &text, PromptIcon icon, PromptButtons buttons,
                     const QString &caption) override
    {
        asked.append({text, icon, buttons, caption});
        return answers.isEmpty() ? PromptAnswer::No : answers.takeFirst();
    }
};

// Pending events run a hook; sleeping moves the clock on.
class HookedPump final : public EventPump
{
public:
    explicit HookedPump(FakeClock &clock) : clock(clock) {}
    std::function<void()> onEvents;
    int rounds = 0;

    void processEvents() override
    {
        ++rounds;
        if (onEvents)
            onEvents();
    }
    void sleep(int milliseconds) override { clock.advanceMs(milliseconds); }

private:
    FakeClock &clock;
};

// The application's pending events, after a hook that stands for an event arriving while
// they run. Sleeping takes real time and moves the clock on with it.
class HookedApplicationPump final : public EventPump
{
public:
    explicit HookedApplicationPump(FakeClock &clock) : clock(clock) {}
    std::function<void()> onEvents;

    void processEvents() override
    {
        if (onEvents)
            onEvents();
        QCoreApplication::processEvents();
    }
    void sleep(int milliseconds) override
    {
        QThread::msleep(static_cast<unsigned long>(milliseconds));
        clock.advanceMs(milliseconds);
    }

private:
    FakeClock &clock;
};

// A companion library that only records hang-up requests.
class HangUpRecorder final : public DialUp
{
public:
    QStringList hungUp;
    QList<int> platformCodes;
    // What the library reports of the line, whatever the monitor has seen.
    bool lineUp = true;

    int correctModemLogFileName(int, QString &) override { return 1; }
    int correctDupNames(int &count, int &) override { count = 0; return 0; }
    int getDupName(int, QString &) override { return 0; }
    int getConnectionTimes(int, const QString &, QString &, qint16 &, qint16 &, qint16 &) override { return lineUp ? 0 : 1; }
    int getModemLogRecord(const QString &, const QString &, const QString &, QString &) override { return 1; }
    int disconnectDup(int platformCode, const QString &name) override
    {
        platformCodes.append(platformCode);
        hungUp.append(name);
        return 0;
    }
};

// A dial-up line driven by the test: the system's entries, and a connection that is up or not.
class ScriptedLine final : public DialUp
{
public:
    QStringList entries;
    // Nonzero: the entry list cannot be read, with this error.
    int dupNamesError = 0;
    bool up = false;
    QString connectedName;
    qint16 hours = 0;
    qint16 minutes = 0;
    qint16 seconds = 0;
    // Hang-up ends the connection at once, as the library would a moment later.
    bool hangUpDrops = true;
    QStringList hungUp;

    void connect(const QString &name, int h, int m, int s)
    {
        up = true;
        connectedName = name;
        hours = qint16(h);
        minutes = qint16(m);
        seconds = qint16(s);
    }

    int correctModemLogFileName(int, QString &) override { return 1; }
    int correctDupNames(int &count, int &lastError) override
    {
        lastError = dupNamesError;
        if (dupNamesError != 0)
            return 1;
        count = int(entries.size());
        return 0;
    }
    int getDupName(int index, QString &name) override
    {
        name = entries.value(index);
        return 0;
    }
    int getConnectionTimes(int, const QString &, QString &name, qint16 &h, qint16 &m, qint16 &s) override
    {
        if (!up)
            return 1;
        name = connectedName;
        h = hours;
        m = minutes;
        s = seconds;
        return 0;
    }
    int getModemLogRecord(const QString &, const QString &, const QString &, QString &) override { return 1; }
    int disconnectDup(int, const QString &name) override
    {
        hungUp.append(name);
        if (hangUpDrops)
            up = false;
        return 0;
    }
};
