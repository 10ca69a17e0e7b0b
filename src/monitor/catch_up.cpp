#include "catch_up.h"

#include "app_state.h"
#include "clock.h"
#include "connection_checkpoints.h"
#include "connection_log.h"
#include "dial_up.h"
#include "event_pump.h"
#include "modem_log_correction.h"
#include "monitor.h"
#include "record_store.h"
#include "segment_rows.h"
#include "status_model.h"
#include "value_text.h"

#include <optional>

namespace {

const QString CaughtUpRemark = QStringLiteral(u"記録から補完");
// The end was not recorded: the call is booked to the last moment the link was seen alive.
const QString LastAliveRemark = QStringLiteral(u"最終確認まで補完");
// The most the library reports: 32767 hours and 59 minutes and seconds.
constexpr qint64 MaxElapsedSeconds = 32767LL * 3600 + 3599;

class ReplayClock final : public Clock
{
public:
    QDateTime now() const override { return moment; }
    QDateTime moment;
};

class NoEvents final : public EventPump
{
public:
    void processEvents() override {}
    void sleep(int) override {}
};

// The line as it was at the replayed moment; the modem logs are the real ones, and nothing
// is hung up.
class ReplayedLine final : public DialUp
{
public:
    ReplayedLine(DialUp &real, const Clock &clock) : real(real), clock(clock) {}

    int correctModemLogFileName(int index, QString &path) override
    {
        return real.correctModemLogFileName(index, path);
    }
    int correctDupNames(int &count, int &lastError) override
    {
        return real.correctDupNames(count, lastError);
    }
    int getDupName(int index, QString &name) override { return real.getDupName(index, name); }
    int getConnectionTimes(int, const QString &, QString &name, qint16 &hours, qint16 &minutes,
                           qint16 &seconds) override
    {
        if (!up)
            return 1;
        const qint64 elapsed = qBound<qint64>(0, upSince.secsTo(clock.now()), MaxElapsedSeconds);
        name = entry;
        hours = qint16(elapsed / 3600);
        minutes = qint16(elapsed / 60 % 60);
        seconds = qint16(elapsed % 60);
        return 0;
    }
    int getModemLogRecord(const QString &logPath, const QString &date,
                          const QString &searchText, QString &line) override
    {
        return real.getModemLogRecord(logPath, date, searchText, line);
    }
    int disconnectDup(int, const QString &) override { return 1; }
    int followedLink(const QString &, LinkIdentity &followed, qint64 &followedUpBoot) override
    {
        if (!up || link.isNull())
            return 1;
        followed = link;
        followedUpBoot = upBoot;
        return 0;
    }

    QString entry;
    LinkIdentity link;
    qint64 upBoot = -1;
    QDateTime upSince;
    bool up = false;

private:
    DialUp &real;
    const Clock &clock;
};

// The moments a connection is ticked at from `from` to `to`: `from`, the turn of every hour
// between (where zones change) and the second before it (whose booking a split closes), the
// first second of every month between, the end's last second and `to`.
QList<QDateTime> replayMoments(const QDateTime &from, const QDateTime &to)
{
    QList<QDateTime> moments {from};
    const auto add = [&](const QDateTime &moment) {
        if (moment > moments.last() && moment <= to)
            moments.append(moment);
    };
    QDateTime hour(from.date(), QTime(from.time().hour(), 0));
    for (hour = hour.addSecs(3600); hour <= to; hour = hour.addSecs(3600)) {
        add(hour.addSecs(-1));
        add(hour);
        if (hour.date().day() == 1 && hour.time() == QTime(0, 0))
            add(hour.addSecs(1));
    }
    add(to.addSecs(-1));
    add(to);
    return moments;
}

// A monitor of its own that books connections from their records at their own moments.
class Replay
{
public:
    // The replay is checkpointed as a followed connection is, so a kill during it books
    // nothing twice.
    Replay(AppState &state, DialUp &dialUp, SettingsStore &store, ConnectionLog &log,
           ConnectionCheckpoints &checkpoints)
        : state(state), line(dialUp, clock),
          monitor(state, clock, line, events, store, log, status)
    {
        monitor.setCheckpoints(&checkpoints);
    }

    // The checkpoint's connection followed again from where it was seen last, and only its
    // booked totals; false when its entry has no tariff now. The checkpoint's totals are the
    // entry's whole, written before the rows and totals they hold, so taking them again
    // books nothing twice whether or not they had been saved.
    bool resume(const ConnectionCheckpoint &checkpoint)
    {
        return monitor.followed().resume(checkpoint);
    }
    bool restoreBooked(const ConnectionCheckpoint &checkpoint)
    {
        return monitor.followed().restoreBooked(checkpoint);
    }

    // Books the end of the connection whose totals and month are in the state's followed
    // slot, as its hang-up seen at `end` did.
    void end(const QDateTime &end)
    {
        clock.moment = end;
        state.monitor.TickTime = end;
        monitor.BookConnectionEnd();
        // Nothing is followed after it.
        state.monitor = MonitorState();
    }

    // Ticks `link` of `entry`, which came up at `upSince` on the calendar (`upBoot` on the
    // boot clock, -1 when not known), from `from` to `to`; with hangUp, the tick that sees it
    // down at `to` follows and marks it booked. Its rows carry `remark`.
    void run(const QString &entry, const LinkIdentity &link, qint64 upBoot,
             const QDateTime &upSince, const QDateTime &from, const QDateTime &to, bool hangUp,
             const QString &remark = CaughtUpRemark)
    {
        state.monitor.RowRemark = remark;
        line.entry = entry;
        line.link = link;
        line.upBoot = upBoot;
        line.upSince = upSince;
        line.up = true;
        for (const QDateTime &moment : replayMoments(from, to)) {
            clock.moment = moment;
            monitor.MonitorTick();
        }
        if (hangUp) {
            line.up = false;
            clock.moment = to;
            monitor.MonitorTick();
        }
        state.monitor.RowRemark.clear();
    }

private:
    AppState &state;
    ReplayClock clock;
    ReplayedLine line;
    NoEvents events;
    StatusModel status;
    Monitor monitor;
};

int slotWithTariff(const ConnectionTable &table, const QString &entry)
{
    const int slot = table.SlotOf(entry);
    return slot >= 0 && table.slots[slot].RateSettingFlag ? slot : -1;
}

// The entries whose month an interrupted opening opened take that month, which their save
// may not have reached, so it is not opened for them again.
void saveOpenedEntries(ConnectionTable &table, SettingsStore &store,
                       const QList<std::pair<QString, SettingTexts>> &entries)
{
    for (const auto &[entry, totals] : entries) {
        const int slot = slotWithTariff(table, entry);
        if (slot < 0)
            continue;
        RestoreTotals(totals, table.slots[slot]);
        SaveEntryTotals(table, slot, store);
    }
}

// A link ended after the entry's last booking. An entry never booked takes the links of
// this month only, not those from before its tariff was set.
bool endedAfterLastBooking(const ConnectionRecord &record, const QDateTime &down,
                           const QDateTime &now)
{
    const QDateTime last = ReadStoredDateTime(record.LastAccessDateAndTime);
    if (last.isValid())
        return down > last;
    return down.date().year() == now.date().year() && down.date().month() == now.date().month();
}

// Rows being written, in their order, when the crash came: it left the first of them in the
// file. Those the log holds one after another among the rows stamped `since` or later (more
// may follow them) are not written again. Stamps sort as they read, so the search stops at
// the first row stamped before `since`.
void writeRowsNotWritten(ConnectionLog &log, const QList<QStringList> &rows,
                         const QString &since)
{
    const ConnectionLogModel &list = *log.model();
    const auto values = [&list](int index) { return list.rowAt(index).values(); };
    qsizetype written = 0;
    for (int index = list.rowCount() - 1; index >= 0 && written < rows.size(); --index) {
        qsizetype held = 0;
        while (held < rows.size() && index + held < list.rowCount()
               && values(int(index + held)) == rows[held])
            ++held;
        written = qMax(written, held);
        const QString stamp = list.rowAt(index).c1;
        if (!stamp.isEmpty() && stamp < since)
            break;
    }
    for (const QStringList &row : rows.mid(written)) {
        const bool separator = row.join(QString()).isEmpty();
        log.AddLogRow(separator, true, row[0], row[1], row[2], row[3], row[4]);
    }
}

// The rows being written when the crash came: the closed segment's row, then the opening rows
// of a month opened at a split, all stamped since the segment began.
void writeRowsBeingWritten(ConnectionLog &log, const ConnectionCheckpoint &checkpoint)
{
    if (checkpoint.closedRow.isEmpty())
        return;
    writeRowsNotWritten(log, QList<QStringList> {checkpoint.closedRow} + checkpoint.openingRows,
                        checkpoint.closedRow[0]);
}

// Where pppd `pid` logged the end of its link in the system log, on the day of `seen` or the
// next; invalid when no log holds it. pppd's own line names it: "pppd[PID]: Connection
// terminated.". The latest such line of a day is taken.
QDateTime systemLogEnd(qint64 pid, const QDateTime &seen, const QStringList &logFiles,
                       DialUp &dialUp)
{
    const QString text = QStringLiteral("pppd[%1]: Connection terminated.").arg(pid);
    for (const QDate &day : {seen.date(), seen.date().addDays(1)}) {
        for (const QString &path : logFiles) {
            QString line;
            if (dialUp.getModemLogRecord(path, ModemLogDate(day), text, line) != 0)
                continue;
            const int seconds = ModemLogLineTime(line);
            const QDateTime end(day, QTime(0, 0).addSecs(qMax(seconds, 0)));
            if (seconds >= 0 && end >= seen)
                return end;
        }
    }
    return QDateTime();
}

// The seconds a recorded link lasted: pppd's or the boot clock's count, else its wall span
// where the library knows none; -1 when it makes no sense.
qint64 recordedLength(const RecordedLink &link)
{
    if (link.length >= 0)
        return qMin(link.length, MaxElapsedSeconds);
    if (!link.up.isValid() || !link.down.isValid() || link.up > link.down)
        return -1;
    return qMin(link.up.secsTo(link.down), MaxElapsedSeconds);
}

// Where the link of a checkpoint ended, placed after its last checkpoint by the seconds it
// lasted beyond it, and the remark of the rows booked up to there.
struct CheckpointEnd
{
    QDateTime end;
    QString remark;
};

// By the hooks' record of the same link (up to its last heartbeat where no end was seen,
// but never before the checkpoint), else by pppd's line in the system log, else at its last
// checkpoint.
CheckpointEnd linkEnd(const ConnectionCheckpoint &checkpoint, const QList<RecordedLink> &links,
                      const QStringList &logFiles, DialUp &dialUp)
{
    if (checkpoint.link.isNull())
        return {checkpoint.lastSeen, CaughtUpRemark};
    for (const RecordedLink &link : links) {
        const qint64 length = recordedLength(link);
        if (!ConnectionCheckpoints::SameCall(link.link, link.upBoot, length, checkpoint.link,
                                             checkpoint.upBoot, checkpoint.lineElapsed))
            continue;
        const QString remark =
            link.end == RecordedLink::End::LastAlive ? LastAliveRemark : CaughtUpRemark;
        if (length < 0)
            return {checkpoint.lastSeen, remark};
        return {checkpoint.lastSeen.addSecs(qMax<qint64>(0, length - checkpoint.lineElapsed)),
                remark};
    }
    const QDateTime logged =
        systemLogEnd(checkpoint.link.pid, checkpoint.lastSeen, logFiles, dialUp);
    return {logged.isValid() ? logged : checkpoint.lastSeen, CaughtUpRemark};
}

// The line's seconds now, by the boot clock where the link's start on it is known, else by
// the library's count.
qint64 lineSecondsNow(const Clock &clock, qint64 upBoot, qint16 hours, qint16 minutes,
                      qint16 seconds)
{
    const qint64 bootNow = clock.bootSeconds();
    if (upBoot >= 0 && bootNow >= upBoot)
        return qMin(bootNow - upBoot, MaxElapsedSeconds);
    return qint64(hours) * 3600 + minutes * 60 + seconds;
}

// Where the replay of a link still up takes it up again: when, by today's wall clock, the
// line had lasted what its checkpoint booked. A wall clock set since the checkpoint moves
// that moment away from the one the checkpoint holds; the replay then ticks the line's own
// seconds, not the days or hours the clock skipped. Within a second, the two processes
// read the same moment.
QDateTime resumedAt(const ConnectionCheckpoint &checkpoint, const QDateTime &upSince)
{
    const QDateTime byLine = upSince.addSecs(checkpoint.lineElapsed);
    return qAbs(byLine.secsTo(checkpoint.lastSeen)) <= 1 ? checkpoint.lastSeen : byLine;
}

// A checkpoint dated ahead of the clock (the clock was wrong when it was written and is right
// now, or was set back while Kavelin was down) is placed where the boot clock says it was
// written. Without the boot clock, which of the two clocks was right is not known: its dates
// stand, but never in a month to come, where they are placed at the present.
void placeBeforeNow(ConnectionCheckpoint &checkpoint, const Clock &clock, const QDateTime &now)
{
    if (checkpoint.lastSeen <= now)
        return;
    const qint64 bootNow = clock.bootSeconds();
    const bool byBoot = checkpoint.bootSeen >= 0 && bootNow >= checkpoint.bootSeen;
    const QDate thisMonth(now.date().year(), now.date().month(), 1);
    if (!byBoot && checkpoint.lastSeen.date() < thisMonth.addMonths(1))
        return;
    const qint64 shift =
        checkpoint.lastSeen.secsTo(now) - (byBoot ? bootNow - checkpoint.bootSeen : 0);
    checkpoint.lastSeen = checkpoint.lastSeen.addSecs(shift);
    checkpoint.segmentStart = checkpoint.segmentStart.addSecs(shift);
    const QDate segmentDay = checkpoint.segmentStart.date();
    checkpoint.connectionMonth =
        qMin(checkpoint.connectionMonth, QDate(segmentDay.year(), segmentDay.month(), 1));
}

} // namespace

void CatchUpConnections(AppState &state, const Clock &clock, DialUp &dialUp,
                        SettingsStore &store, ConnectionLog &log,
                        ConnectionCheckpoints &checkpoints)
{
    checkpoints.load(clock.now());
    const QList<RecordedLink> links = dialUp.recordedLinks();
    Replay replay(state, dialUp, store, log, checkpoints);
    // A checkpoint whose entry has gone: what it booked stays booked, nothing more is.
    const auto dropCheckpoint = [&checkpoints](const ConnectionCheckpoint &checkpoint) {
        checkpoints.markBooked(checkpoint.link, checkpoint.upBoot, checkpoint.lineElapsed);
        checkpoints.current.reset();
        checkpoints.save();
    };

    // A month opened outside a connection, cut off before its rows and saves were all done,
    // is finished first: nothing was booked after it began.
    if (checkpoints.opening) {
        writeRowsNotWritten(log, checkpoints.opening->rows, checkpoints.opening->stamp);
        saveOpenedEntries(state.table, store, checkpoints.opening->entries);
        checkpoints.opening.reset();
        checkpoints.save();
    }

    const QDateTime now = clock.now();
    std::optional<ConnectionCheckpoint> stillUp;
    // When the link still up came up, by its length now.
    QDateTime stillUpSince;
    if (checkpoints.current) {
        placeBeforeNow(*checkpoints.current, clock, now);
        writeRowsBeingWritten(log, *checkpoints.current);
        saveOpenedEntries(state.table, store, checkpoints.current->openedEntries);
    }
    if (checkpoints.current && checkpoints.current->ended) {
        const ConnectionCheckpoint checkpoint = *checkpoints.current;
        if (replay.restoreBooked(checkpoint))
            replay.end(checkpoint.lastSeen);
        else
            dropCheckpoint(checkpoint);
    }
    if (checkpoints.current) {
        const ConnectionCheckpoint checkpoint = *checkpoints.current;
        LinkIdentity link;
        qint64 upBoot = -1;
        QString reported;
        qint16 hours = 0;
        qint16 minutes = 0;
        qint16 seconds = 0;
        // The link up now may be a later call of the checkpoint's pppd (it redialled).
        if (!checkpoint.link.isNull() && dialUp.followedLink(checkpoint.entry, link, upBoot) == 0
            && ConnectionCheckpoints::SameCall(link, upBoot, 0, checkpoint.link,
                                               checkpoint.upBoot, checkpoint.lineElapsed)
            && dialUp.getConnectionTimes(state.PlatformCode, checkpoint.entry, reported, hours,
                                         minutes, seconds) == 0
            && reported == checkpoint.entry) {
            stillUp = checkpoint;
            stillUp->upBoot = upBoot;
            // In whole seconds, as the ticks count the line's time.
            const QDateTime nowSeconds = now.addMSecs(-now.time().msec());
            stillUpSince =
                nowSeconds.addSecs(-lineSecondsNow(clock, upBoot, hours, minutes, seconds));
        } else if (replay.resume(checkpoint)) {
            const CheckpointEnd end = linkEnd(checkpoint, links, state.ModemLogFiles, dialUp);
            replay.run(checkpoint.entry, checkpoint.link, checkpoint.upBoot,
                       checkpoint.lastSeen.addSecs(-checkpoint.lineElapsed), checkpoint.lastSeen,
                       end.end, true, end.remark);
        } else {
            dropCheckpoint(checkpoint);
        }
    }

    // The ledger settles each recorded call, booked or not, so that no later start, whatever
    // the wall clock did since, books one twice or passes one over.
    const bool ledgerNew = !checkpoints.ledgerKept;
    for (const RecordedLink &link : links) {
        // A call the ledger knows is booked, whatever the wall clock did since; each call of
        // a pppd that redialled is one of its own.
        const qint64 length = recordedLength(link);
        if (checkpoints.settled(link.link, link.upBoot, length)
            || (stillUp
                && (link.link.isNull()
                        ? link.entry == stillUp->entry
                        : ConnectionCheckpoints::SameCall(link.link, link.upBoot, length,
                                                          stillUp->link, stillUp->upBoot,
                                                          stillUp->lineElapsed))))
            continue;
        if (length < 0 || !link.up.isValid())
            continue;
        const QDateTime down = link.up.addSecs(length);
        const int slot = slotWithTariff(state.table, link.entry);
        // A ledger first made now, and a call it cannot name, take the entry's last booking
        // as their bound.
        if (slot >= 0
            && ((!ledgerNew && !link.link.isNull())
                || endedAfterLastBooking(state.table.slots[slot], down, now)))
            replay.run(link.entry, link.link, link.upBoot, link.up, link.up, down, true,
                       link.end == RecordedLink::End::LastAlive ? LastAliveRemark
                                                                : CaughtUpRemark);
        else
            checkpoints.markBooked(link.link, link.upBoot, length);
    }
    checkpoints.save();

    if (stillUp) {
        if (replay.resume(*stillUp))
            replay.run(stillUp->entry, stillUp->link, stillUp->upBoot, stillUpSince,
                       resumedAt(*stillUp, stillUpSince), now, false);
        else
            dropCheckpoint(*stillUp);
    }
}
