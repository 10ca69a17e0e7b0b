#pragma once

#include "connection_record.h"
#include "dial_up.h"
#include "record_store.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class Prompts;

// The followed connection as Kavelin last saw it, enough to take it up again after a crash.
struct ConnectionCheckpoint
{
    QString entry;
    // The link, null when the library names none, and when it came up in whole seconds of
    // the boot clock (-1 when not known).
    LinkIdentity link;
    qint64 upBoot = -1;
    QDateTime lastSeen;
    // The boot clock's seconds at lastSeen, -1 when not known.
    qint64 bootSeen = -1;
    // The booked mark: the line's seconds booked up to lastSeen.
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
    // closed segment, and the settings stamp they go with, as the settings file keeps them
    // (TakeBookedTotals).
    SettingTexts bookedTotals;
    // The log row of the segment just closed, its five values, while it is being written;
    // the totals above count that segment already. Empty once the row is in the log.
    QStringList closedRow;
    // The rows of the month opened at that split (its separator and fixed fees), five values
    // each, while they are being written; they go to the log after closedRow.
    QList<QStringList> openingRows;
    // The other entries whose month that split opened, each with its totals kept as
    // bookedTotals keeps the followed one's, while they are being saved.
    QList<std::pair<QString, SettingTexts>> openedEntries;
    // The line is down: the totals are the connection's last, to be saved with its end.
    bool ended = false;
    // The user kept the call at its budget (接続を続ける): it is not counted down again.
    bool budgetKept = false;
};

// A month opened outside a followed connection (at start or on an idle tick) while its rows
// go to the log and its entries are saved: its rows (the separator and the fixed fees), five
// values each, the log's stamp of its opening, and each entry it opened with its totals kept
// as ConnectionCheckpoint::bookedTotals keeps them.
struct MonthOpening
{
    QString stamp;
    QList<QStringList> rows;
    QList<std::pair<QString, SettingTexts>> entries;
};

// How many seconds of a call are booked, from its start. One pppd may make many calls (it
// redials, or dials on demand): a call is its link and the moment it came up, in whole
// seconds of the boot clock (-1 when not known, as in ledgers written before it was kept).
struct LinkBooking
{
    LinkIdentity link;
    qint64 upBoot = -1;
    qint64 seconds = 0;
};

// The file of checkpoints in the user's data folder beside the log, apart from the settings
// file: the connection in progress and the ledger of the links lately booked (how many
// seconds of each), written whole and atomically (a crash leaves the old or the new file). A
// save that fails, and a file that is a link or not a regular file, cannot be read or holds
// what no link could have left, are reported once through prompts (if given); such a file is
// renamed aside, never read again nor lost.
class ConnectionCheckpoints
{
public:
    // How often a followed connection is written at the latest.
    static constexpr int IntervalSeconds = 30;
    // How many booked calls are remembered.
    static constexpr int BookedLinksKept = 256;
    // How far the boot clock's readings of one link may lie apart.
    static constexpr qint64 SlackSeconds = 5;

    // The largest file read.
    static constexpr qint64 MaxFileBytes = 1 << 20;
    // How far a clock set back may leave the moment last seen ahead of the present.
    static constexpr qint64 MaxClockStepSeconds = 31LL * 24 * 3600;

    explicit ConnectionCheckpoints(const QString &folder, Prompts *prompts = nullptr);
    static QString FileName();
    QString path() const { return filePath; }

    // Reads the file; a missing or rejected one holds nothing. With `now` the moment last
    // seen is checked against it too.
    void load(const QDateTime &now = QDateTime());
    bool save();

    std::optional<ConnectionCheckpoint> current;
    std::optional<MonthOpening> opening;
    QList<LinkBooking> booked;
    // Per boot, the latest up moment on its boot clock of the calls the ledger let go to
    // keep its size: every call of that boot up by then is settled. Oldest boot first.
    QList<std::pair<QString, qint64>> settledUpTo;
    // Whether the file held a ledger: one first made now knows no call booked before it.
    bool ledgerKept = false;

    // Whether the call of `link` that came up at `upBoot`, of which `seconds` are known, is
    // the call of `other` that came up at `otherUpBoot`, of which `otherSeconds` are known:
    // their links are one and they came up at the same second, or one came up while the
    // other was up (one pppd's calls never overlap; two readings of one call's up moment, a
    // pid file's and its hook's, lie within it). A redial a second after a call is a call of
    // its own. Where either up moment is not known (-1), the link alone decides.
    static bool SameCall(const LinkIdentity &link, qint64 upBoot, qint64 seconds,
                         const LinkIdentity &other, qint64 otherUpBoot, qint64 otherSeconds);

    // Marks the first `seconds` of the call of `link` that came up at `upBoot` booked; a mark
    // never moves back, so marking again changes nothing. A null link is not kept.
    void markBooked(const LinkIdentity &link, qint64 upBoot, qint64 seconds);
    // The seconds booked, from its start, of that call, `seconds` long as far as known; none
    // when the ledger does not know it.
    std::optional<qint64> bookedSeconds(const LinkIdentity &link, qint64 upBoot,
                                        qint64 seconds = 0) const;
    // Whether that call is booked, or settled without a booking, as far as the ledger knows:
    // marked, or up by the latest up moment of its boot that the ledger let go.
    bool settled(const LinkIdentity &link, qint64 upBoot, qint64 seconds = 0) const;

private:
    void settleUpTo(const QString &boot, qint64 upBoot);
    void reject(const QString &path);
    void report(const QString &text);

    QString filePath;
    Prompts *prompts;
    bool saveFailureReported = false;
    bool rejectReported = false;
};

// Whether the checkpoint holds what a followed link can have left: lengths and offsets the
// boot clock allows, a segment within the link, a last moment not beyond the present.
bool PlausibleCheckpoint(const ConnectionCheckpoint &checkpoint, const QDateTime &now);

// The slot's committed totals into the checkpoint, written as every save writes them, and
// back, read as the load reads them.
void TakeBookedTotals(ConnectionCheckpoint &checkpoint, const ConnectionRecord &record);
void RestoreBookedTotals(const ConnectionCheckpoint &checkpoint, ConnectionRecord &record);
// Totals kept as TakeBookedTotals keeps them into the record, with its running copies.
void RestoreTotals(const SettingTexts &totals, ConnectionRecord &record);
