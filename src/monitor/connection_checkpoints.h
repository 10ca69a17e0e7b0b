#pragma once

#include "connection_record.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The followed connection as Kavelin last saw it, enough to take it up again after a crash.
struct ConnectionCheckpoint
{
    QString entry;
    // The link: its pppd and when it came up (whole seconds of the boot clock), as the library
    // says; both 0 when it names none.
    qint64 pid = 0;
    qint64 upMoment = 0;
    QDateTime lastSeen;
    // The library's elapsed seconds at lastSeen.
    qint32 lineElapsed = 0;
    // The open segment and the split in force.
    QDateTime segmentStart;
    int zone = 1;
    bool zoneChanged = false;
    qint32 zoneOffset = 0;
    bool monthRolled = false;
    qint32 monthOffset = 0;
    QDate connectionMonth;
    // What of the connection is booked already: the entry's committed totals with every
    // closed segment, and the settings stamp they go with.
    double totalMoney = 0;
    double totalTime = 0;
    ZoneValues zoneTime {};
    ZoneValues zoneMoney {};
    ZoneValues zoneOverTime {};
    bool includedStaticRate = false;
    QString lastAccessDateAndTime;
    double totalBeforeMonthMoney = 0;
    double totalBeforeMonthTime = 0;
    // The log row of the segment just closed, its five values, while it is being written;
    // the totals above count that segment already. Empty once the row is in the log.
    QStringList closedRow;
    // The line is down: the totals are the connection's last, to be saved with its end.
    bool ended = false;
};

// A link whose connection is booked: its pppd, and a moment at which it was up.
struct BookedLink
{
    qint64 pid = 0;
    QDateTime seen;
};

// The file of checkpoints in the user's data folder beside the log, apart from the settings
// file: the connection in progress and the links lately booked, written whole and
// atomically (a crash leaves the old or the new file).
class ConnectionCheckpoints
{
public:
    // How often a followed connection is written at the latest.
    static constexpr int IntervalSeconds = 30;
    // How many booked links are remembered.
    static constexpr int BookedLinksKept = 64;
    // How far the pppd hooks' moments may lie from what Kavelin saw of the same link.
    static constexpr qint64 SlackSeconds = 5;

    explicit ConnectionCheckpoints(const QString &folder);
    static QString FileName();
    QString path() const { return filePath; }

    // Reads the file; a missing or unreadable one holds nothing.
    void load();
    bool save();

    std::optional<ConnectionCheckpoint> current;
    QList<BookedLink> booked;

    // Remembers the link of pppd `pid` that was up at `seen` as booked.
    void markBooked(qint64 pid, const QDateTime &seen);
    // Whether a link of pppd `pid` from `up` to `down` is one already booked.
    bool isBooked(qint64 pid, const QDateTime &up, const QDateTime &down) const;

private:
    QString filePath;
};

// Copies the slot's committed totals into the checkpoint, and back.
void TakeBookedTotals(ConnectionCheckpoint &checkpoint, const ConnectionRecord &record);
void RestoreBookedTotals(const ConnectionCheckpoint &checkpoint, ConnectionRecord &record);
