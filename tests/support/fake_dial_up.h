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
    DialerGroup dialerGroup() override { return group; }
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
        const qint64 elapsed =
            qMax<qint64>(0, upSince.secsTo(clock.now()) - qMax<qint64>(0, countedShort));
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
    // The line up is the link of pppd linkPid (none when 0) in this boot; it came up when
    // the clock's boot clock read its elapsed time less, or at an unknown moment (-1) where
    // the clock keeps no boot clock.
    int followedLink(const QString &, LinkIdentity &link, qint64 &upBoot) override
    {
        if (!up || linkPid <= 0)
            return 1;
        link = lineLink(linkPid);
        const qint64 bootNow = clock.bootSeconds();
        upBoot = bootNow >= 0
            ? bootNow - qMax<qint64>(0, upSince.secsTo(clock.now())) + upMomentSkew
            : -1;
        return 0;
    }
    QList<RecordedLink> recordedLinks() override { return records; }

    // The identity of the link of pppd `pid` in this boot.
    LinkIdentity lineLink(qint64 pid) const { return {bootId, pid, startTicks}; }
    // What the hooks record of a link of pppd `pid` that lasted `length` seconds and ended at
    // `down` on the calendar, which places its start; `end` says how its end is known.
    RecordedLink recordedByLength(const QString &entry, qint64 pid, const QDateTime &down,
                                  qint64 length,
                                  RecordedLink::End end = RecordedLink::End::Down) const
    {
        RecordedLink link;
        link.entry = entry;
        link.pid = pid;
        link.link = lineLink(pid);
        link.length = length;
        link.down = down;
        link.up = down.addSecs(-length);
        link.end = end;
        return link;
    }
    // The same of a link up from `up` to `down` with the wall clock left alone.
    RecordedLink recorded(const QString &entry, qint64 pid, const QDateTime &up,
                          const QDateTime &down) const
    {
        return recordedByLength(entry, pid, down, up.secsTo(down));
    }

    // Index i of correctModemLogFileName; a null string fails that index.
    QStringList modemLogFileNames;
    QStringList dupNames;
    int dupNamesError = 0;
    DialerGroup group{QStringLiteral("taro"), true, true};
    QStringList modemSearches;
    QStringList disconnected;
    QString lastFollowedName;
    int connectionTimeCalls = 0;
    qint64 linkPid = 0;
    // Added to the up moment reported on the boot clock, as a process that reads it a
    // second off does.
    qint64 upMomentSkew = 0;
    // Seconds the library's count falls short of the line's time, as where it counts from a
    // pid file stamped after the line came up (a dial-on-demand pppd's, or before a clock
    // step).
    qint64 countedShort = 0;
    QString bootId = QStringLiteral("5f1c0d7e-boot-one");
    qint64 startTicks = 812345;
    QList<RecordedLink> records;

private:
    const Clock &clock;
    QString entryName;
    QDateTime upSince;
    bool up = false;
    QHash<QString, QString> modemLines;
};
