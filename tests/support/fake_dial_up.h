#pragma once

#include "clock.h"
#include "dial_up.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QStringList>

// A scripted companion library. A connection's elapsed time runs from `upSince` on the given
// clock, and like the real library's it does not move when the wall clock is set; modem log
// lines are looked up by path, date and search text.
class FakeDialUp final : public DialUp
{
public:
    explicit FakeDialUp(const Clock &clock) : clock(clock) {}

    void connectLine(const QString &name, const QDateTime &since)
    {
        entryName = name;
        upSince = since;
        up = true;
    }
    void dropLine() { up = false; }
    // The test is about to set the wall clock by `seconds`; the elapsed time runs on.
    void wallClockSetBy(qint64 seconds) { upSince = upSince.addSecs(seconds); }
    void addModemLogLine(const QString &path, const QString &date, const QString &searchText,
                         const QString &line)
    {
        modemLines.insert(path + u'|' + date + u'|' + searchText, line);
    }

    int correctModemLogFileName(int index, QString &path) override
    {
        if (index < 0 || index >= modemLogFileNames.size() || modemLogFileNames[index].isNull())
            return 1;
        path = modemLogFileNames[index];
        return 0;
    }
    int correctDupNames(int &count, int &lastError) override
    {
        lastError = dupNamesError;
        if (dupNamesError != 0)
            return 1;
        count = int(dupNames.size());
        return 0;
    }
    int getDupName(int index, QString &name) override
    {
        name = index >= 0 && index < dupNames.size() ? dupNames[index] : QString();
        return 0;
    }
    int getConnectionTimes(int, const QString &followedName, QString &name, qint16 &hours,
                           qint16 &minutes, qint16 &seconds) override
    {
        ++connectionTimeCalls;
        lastFollowedName = followedName;
        if (!up)
            return 1;
        const qint64 elapsed = qMax<qint64>(0, upSince.secsTo(clock.now()));
        name = entryName;
        hours = qint16(elapsed / 3600);
        minutes = qint16(elapsed / 60 % 60);
        seconds = qint16(elapsed % 60);
        return 0;
    }
    int getModemLogRecord(const QString &logPath, const QString &date,
                          const QString &searchText, QString &line) override
    {
        modemSearches.append(logPath + u'|' + date + u'|' + searchText);
        const auto found = modemLines.constFind(logPath + u'|' + date + u'|' + searchText);
        if (found == modemLines.constEnd())
            return 1;
        line = found.value();
        return 0;
    }
    int disconnectDup(int, const QString &name) override
    {
        disconnected.append(name);
        return 0;
    }
    // The line up names its pppd linkPid (none when 0) and the moment it came up, counted on
    // this double's own clock.
    int getLinkIdentity(const QString &, qint64 &pid, qint64 &upMoment) override
    {
        if (!up || linkPid <= 0)
            return 1;
        pid = linkPid;
        upMoment = upSince.toSecsSinceEpoch() + upMomentSkew;
        return 0;
    }
    QList<RecordedLink> recordedLinks() override { return records; }

    // Index i of correctModemLogFileName; a null string fails that index.
    QStringList modemLogFileNames;
    QStringList dupNames;
    int dupNamesError = 0;
    QStringList modemSearches;
    QStringList disconnected;
    QString lastFollowedName;
    int connectionTimeCalls = 0;
    qint64 linkPid = 0;
    // Added to the up moment reported, as a process that places the boot a second off does.
    qint64 upMomentSkew = 0;
    QList<RecordedLink> records;

private:
    const Clock &clock;
    QString entryName;
    QDateTime upSince;
    bool up = false;
    QHash<QString, QString> modemLines;
};
