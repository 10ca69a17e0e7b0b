#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

// One link of a pppd, named so that no clock step, reboot or reused pid makes two links one:
// the boot it ran in, its pppd's pid and that pppd's start in clock ticks after the boot.
struct LinkIdentity
{
    QString bootId;
    qint64 pid = 0;
    qint64 startTicks = 0;

    bool isNull() const { return pid <= 0; }
    friend bool operator==(const LinkIdentity &, const LinkIdentity &) = default;
};

// A link that pppd's hooks saw come up and end.
struct RecordedLink
{
    // How the end is known: the ip-down hook saw it, or the link's pppd is gone without one
    // and the end is the last moment it was seen alive (its heartbeat).
    enum class End { Down, LastAlive };

    QString entry;
    qint64 pid = 0;
    LinkIdentity link;
    // When the call came up, in whole seconds of the boot clock; with link, what names the
    // call (one pppd may make several). -1 where not known (records of the first format).
    qint64 upBoot = -1;
    // Where the call lies on the calendar: the end's wall time less its length, or the up
    // moment's wall time where no end was seen. down is up plus length; invalid when the
    // call's pppd is gone and nothing tells when it was last alive.
    QDateTime up;
    QDateTime down;
    // Seconds the line was up, from pppd's CONNECT_TIME or the boot clock; never a
    // difference of wall times. -1 where not known.
    qint64 length = -1;
    End end = End::Down;
};

// This user and the group whose members may run pppd (Debian's dip): what tells why the
// dial-up entries could not be listed, and how to mend it.
struct DialerGroup
{
    QString user;
    // This process holds the group: pppd and its peers are open to it.
    bool held = false;
    // The system lists the user in the group; a login after that gives it to the processes.
    bool member = false;
};

// The six calls of the companion library, with the caller's buffer handling done:
// texts are what stands before the first NUL. Results are the library's: 0 means success.
class DialUp
{
public:
    virtual ~DialUp() = default;

    virtual int correctModemLogFileName(int index, QString &path) = 0;
    virtual int correctDupNames(int &count, int &lastError) = 0;
    virtual int getDupName(int index, QString &name) = 0;
    // Nonzero: no connection, and hours, minutes and seconds keep the values they had.
    virtual int getConnectionTimes(int platformCode, const QString &followedName, QString &name,
                                   qint16 &hours, qint16 &minutes, qint16 &seconds) = 0;
    virtual int getModemLogRecord(const QString &logPath, const QString &date,
                                  const QString &searchText, QString &line) = 0;
    virtual int disconnectDup(int platformCode, const QString &name) = 0;

    // Beyond the six calls; a library without them knows no links and no records.
    // The link getConnectionTimes reports for followedName: its pppd and when it came up
    // (whole seconds of the boot clock), which together name that link. Nonzero: none known.
    virtual int getLinkIdentity(const QString &followedName, qint64 &pid, qint64 &upMoment)
    {
        Q_UNUSED(followedName);
        Q_UNUSED(pid);
        Q_UNUSED(upMoment);
        return 1;
    }
    // The link getConnectionTimes reports for followedName, and when it came up in whole
    // seconds of the boot clock. Nonzero: none known.
    virtual int followedLink(const QString &followedName, LinkIdentity &link, qint64 &upBoot)
    {
        Q_UNUSED(followedName);
        Q_UNUSED(link);
        Q_UNUSED(upBoot);
        return 1;
    }
    // The links recorded by the pppd hooks, in the order they ended.
    virtual QList<RecordedLink> recordedLinks() { return {}; }
    // Where this process stands towards the dialers' group; held where not known.
    virtual DialerGroup dialerGroup() { return {QString(), true, true}; }
};
