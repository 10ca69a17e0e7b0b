#include "followed_connection.h"

#include "app_state.h"
#include "charges.h"
#include "clock.h"
#include "connection_checkpoints.h"
#include "connection_log.h"
#include "dial_up.h"
#include "modem_log_correction.h"
#include "month_opening.h"
#include "opening_charges.h"
#include "record_store.h"
#include "rollover.h"
#include "segment_rows.h"
#include "tariff_zone.h"

namespace {

const QString ZoneChangedRemark = QStringLiteral(u"時間帯変更");
// The most the library reports: 32767 hours and 59 minutes and seconds.
constexpr qint64 MaxElapsedSeconds = 32767LL * 3600 + 3599;

// Seconds between two local times by their dates and clock faces: asked on every tick, it
// looks up no time zone (at a change of summer time it is off by the hour, which only writes
// a checkpoint early).
qint64 clockSecondsBetween(const QDateTime &from, const QDateTime &to)
{
    return from.date().daysTo(to.date()) * 86400 + from.time().secsTo(to.time());
}

QDate firstOfMonth(const QDate &date)
{
    return QDate(date.year(), date.month(), 1);
}

// The tick lies in a month after the one the followed connection's time is booked in.
bool bookedMonthOver(const MonitorState &state)
{
    return state.ConnectionMonth.isValid()
        && state.TickTime.date() >= state.ConnectionMonth.addMonths(1);
}

int zoneAt(const ConnectionRecord &record, const QDateTime &moment)
{
    return ApplyHolidayZone(record, moment.date(), ClockZone(moment.time()));
}

// When the tick's zone began: zones change only on the hour, and not before the last tick.
QDateTime zoneBoundary(const ConnectionRecord &record, const MonitorState &state,
                       qint32 lastElapsed)
{
    const qint64 sinceLastTick = ElapsedFieldSeconds(state) - lastElapsed;
    const QTime time = state.TickTime.time();
    QDateTime boundary(state.TickTime.date(), QTime(time.hour(), 0));
    while (boundary.secsTo(state.TickTime) + 3600 <= sinceLastTick
           && zoneAt(record, boundary.addSecs(-1)) == state.CurrentZone)
        boundary = boundary.addSecs(-3600);
    return boundary;
}

// The line's elapsed seconds at `boundary` as this tick counts them: a tick that comes late
// books the seconds it missed before the split, a clock set forward books no more than the
// line lasted since the last tick.
qint32 BoundaryElapsed(const MonitorState &state, const QDateTime &boundary,
                       qint32 lastElapsed)
{
    const qint32 elapsed = ElapsedFieldSeconds(state);
    const qint64 late = qMax<qint64>(0, boundary.secsTo(state.TickTime));
    const qint64 lowest = qMin<qint64>(qint64(lastElapsed) + 1, elapsed);
    return qint32(qBound<qint64>(lowest, elapsed - late, elapsed));
}

// The moment the line's elapsed time reached `elapsed`, by the tick's.
QDateTime ElapsedMoment(const MonitorState &state, qint32 elapsed)
{
    return state.TickTime.addSecs(-(qint64(ElapsedFieldSeconds(state)) - elapsed));
}

} // namespace

FollowedConnection::FollowedConnection(AppState &state, const Clock &clock, DialUp &dialUp,
                                       SettingsStore &store, ConnectionLog &log,
                                       MonthRollover &rollover)
    : state(state), clock(clock), dialUp(dialUp), store(store), log(log), rollover(rollover)
{
}

void FollowedConnection::open(int slot, const QString &name)
{
    MonitorState &m = state.monitor;
    OpenDueMonths(rollover, state.table, log, store, clock, checkpoints, m.TickTime);
    m.CurrentSlot = slot;
    m.CurrentEntryName = name;
    m.ConnectionMonth = firstOfMonth(m.TickTime.date());
    LinkIdentity link;
    m.LineUpBoot = -1;
    if (dialUp.followedLink(name, link, m.LineUpBoot) != 0)
        m.LineUpBoot = -1;
    // A call the ledger knows was booked as far as it says (the start's catch-up took it
    // for gone): only the seconds after that are booked, as after a split. An earlier call
    // of the same pppd (it redialled) is another call.
    const std::optional<qint64> booked =
        checkpoints ? checkpoints->bookedSeconds(link, m.LineUpBoot) : std::nullopt;
    if (booked && *booked > 0 && *booked <= ElapsedFieldSeconds(m)) {
        m.ZoneChanged = true;
        m.ZoneOffset = qint32(*booked);
    }
    commitTotals();
    OpenSegment(log, m, clock.now());
}

bool FollowedConnection::restoreBooked(const ConnectionCheckpoint &checkpoint)
{
    const int slot = state.table.SlotOf(checkpoint.entry);
    if (slot < 0 || !state.table.slots[slot].RateSettingFlag)
        return false;
    RestoreBookedTotals(checkpoint, state.table.slots[slot]);
    MonitorState &m = state.monitor;
    m.CurrentSlot = slot;
    m.CurrentEntryName = checkpoint.entry;
    m.ConnectionMonth = checkpoint.connectionMonth;
    m.SegmentStart = checkpoint.segmentStart;
    return true;
}

bool FollowedConnection::resume(const ConnectionCheckpoint &checkpoint)
{
    if (!restoreBooked(checkpoint))
        return false;
    MonitorState &m = state.monitor;
    m.Connected = true;
    m.ConnectedEntryName = checkpoint.entry;
    m.CurrentZone = m.PreviousZone = checkpoint.zone;
    m.ZoneChanged = checkpoint.zoneChanged;
    m.ZoneOffset = checkpoint.zoneOffset;
    m.MonthRolledDuringConnection = checkpoint.monthRolled;
    m.MonthOffset = checkpoint.monthOffset;
    // The link is known by its identity; its elapsed time is read afresh.
    m.LineElapsedSeconds = 0;
    m.LineUpBoot = checkpoint.upBoot;
    m.TickTime = checkpoint.lastSeen;
    OpenSegment(log, m, checkpoint.segmentStart);
    return true;
}

void FollowedConnection::close()
{
    MonitorState &m = state.monitor;
    ConnectionRecord &record = state.table.slots[m.CurrentSlot];
    // The zone whose running values the last booked tick raised, even when a zone boundary
    // passed since then.
    m.CurrentZone = m.PreviousZone;
    const bool monthlyPlan = record.HasMonthlyFee();
    if (record.TelephoneSeparate())
        CorrectFromModemLog(m, record, state.ModemLogFiles, dialUp);

    const UsedSegmentRow row = CloseSegmentRow(log, m, ElapsedFieldSeconds(m));
    commitTotals();
    commitZone(m.CurrentZone, monthlyPlan);
    if (monthlyPlan)
        record.IncludedStaticRate = true;
    writeCheckpoint(false, row.values(), true);
    row.appendToLogFile(log);
    bookEnd();
}

void FollowedConnection::bookEnd()
{
    MonitorState &m = state.monitor;
    ConnectionRecord &record = state.table.slots[m.CurrentSlot];
    // The hang-up is first seen in a later month than the connection was booked in: the
    // entry was last used in that month, and the new month opens once the call is booked,
    // as at an idle tick, so that a kill in between opens it once.
    const bool monthOver = bookedMonthOver(m);
    StampLastAccess(record, monthOver ? m.SegmentStart : clock.now());
    // Saved now, so a crash loses at most the connection in progress.
    SaveEntryTotals(state.table, m.CurrentSlot, store);
    if (checkpoints) {
        if (checkpoints->current)
            checkpoints->markBooked(checkpoints->current->link, checkpoints->current->upBoot,
                                    checkpoints->current->lineElapsed);
        checkpoints->current.reset();
        checkpoints->save();
    }
    if (monthOver) {
        OpenDueMonths(rollover, state.table, log, store, clock, checkpoints, m.TickTime);
        StampLastAccess(record, clock.now());
        SaveEntryTotals(state.table, m.CurrentSlot, store);
    }
}

bool FollowedConnection::RollOverDue(const MonitorState &state)
{
    if (!state.ConnectionMonth.isValid())
        return false;
    // By date and clock face: asked on every tick, it looks up no time zone.
    const QDate first = state.ConnectionMonth.addMonths(1);
    const QDate today = state.TickTime.date();
    return today > first || (today == first && state.TickTime.time() >= QTime(0, 0, 1));
}

void FollowedConnection::timeLineByBootClock()
{
    MonitorState &m = state.monitor;
    const qint64 bootNow = clock.bootSeconds();
    if (m.LineUpBoot < 0 || bootNow < m.LineUpBoot)
        return;
    const qint64 elapsed = qMin(bootNow - m.LineUpBoot, MaxElapsedSeconds);
    m.ElapsedHours = qint16(elapsed / 3600);
    m.ElapsedMinutes = qint16(elapsed / 60 % 60);
    m.ElapsedSeconds = qint16(elapsed % 60);
}

void FollowedConnection::zoneSplit(qint32 lastElapsed)
{
    MonitorState &m = state.monitor;
    ConnectionRecord &record = state.table.slots[m.CurrentSlot];
    const qint32 boundary =
        BoundaryElapsed(m, zoneBoundary(record, m, lastElapsed), lastElapsed);
    // The closed segment runs to the boundary, however late this tick came; its row shows the
    // seconds booked, so that the rows of a call add up to its totals.
    const qint32 closed = boundary - 1 - SplitOffset(m);
    BookSegment(record, m.PreviousZone, closed, m);
    const UsedSegmentRow row = CloseSegmentRow(log, m, closed, ZoneChangedRemark);
    commitTotals();
    commitZone(m.PreviousZone, true);
    m.ZoneChanged = true;
    m.MonthRolledDuringConnection = false;
    m.ZoneOffset = boundary - 1;
    OpenSegment(log, m, ElapsedMoment(m, boundary));
    writeCheckpoint(false, row.values(), false);
    row.appendToLogFile(log);
}

void FollowedConnection::monthSplit(qint32 lastElapsed)
{
    MonitorState &m = state.monitor;
    const QDateTime due(m.ConnectionMonth.addMonths(1), QTime(0, 0, 1));
    const qint32 boundary =
        BoundaryElapsed(m, due, qMax(lastElapsed, SplitOffset(m)));
    const qint32 closed = boundary - 1 - SplitOffset(m);
    BookSegment(state.table.slots[m.CurrentSlot], m.CurrentZone, closed, m);
    const UsedSegmentRow row = CloseSegmentRow(log, m, closed);
    m.MonthRolledDuringConnection = true;
    m.ZoneChanged = false;

    // The new month's rows go to the list now, and to the file once the checkpoint holds
    // them with the month: a restart then neither opens the month again nor loses a row.
    const int listed = log.model()->rowCount();
    QList<int> opened;
    bool separatorWritten = false;
    for (int slot = 0; slot < state.table.SlotsInUse(); ++slot) {
        ConnectionRecord &record = state.table.slots[slot];
        if (!record.RateSettingFlag || record.EntryName.isEmpty())
            continue;
        if (MonthRollover::MonthAlreadyOpened(record, m.TickTime)) {
            // The month stays open; the closed segment is booked into it, as at a zone split.
            CommitRunningCopies(record);
            continue;
        }
        AddMonthSeparator(log, separatorWritten, false);
        record.TotalMoney = record.RunningTotalMoney;
        record.TotalTime = record.RunningTotalTime;
        rollover.OpenNewMonth(slot, m.TickTime, false);
        opened.append(slot);
    }
    const QList<QStringList> openingRows = log.ListedRowValues(listed);
    QList<std::pair<QString, SettingTexts>> openedEntries;
    for (const int slot : opened) {
        const ConnectionRecord &record = state.table.slots[slot];
        if (slot != m.CurrentSlot)
            openedEntries.append({record.EntryName, EntryTotalsTexts(record)});
    }

    m.MonthOffset = boundary - 1;
    OpenSegment(log, m, ElapsedMoment(m, boundary));
    m.ConnectionMonth = firstOfMonth(m.TickTime.date());
    // The new month's stamp and totals are on disk in the checkpoint before the settings
    // file has them, so a kill between the two loses nothing of the new month.
    writeCheckpoint(false, row.values(), false, openingRows, openedEntries);
    for (const int slot : opened)
        SaveConnectionRecord(state.table, slot, store, clock);
    // The old month's closing row before the new month's separator, as the list shows them:
    // a restart lists it under its own month, and a kill between them cannot take an earlier
    // separator for the new one.
    row.appendToLogFile(log);
    log.AppendRowsToLogFile(openingRows);
}

void FollowedConnection::commitTotals()
{
    ConnectionRecord &record = state.table.slots[state.monitor.CurrentSlot];
    record.TotalMoney = record.RunningTotalMoney;
    record.TotalTime = record.RunningTotalTime;
}

void FollowedConnection::commitZone(int zone, bool withOverTime)
{
    ConnectionRecord &record = state.table.slots[state.monitor.CurrentSlot];
    record.TotalTimeZoneTime[zone] = record.RunningZoneTime[zone];
    record.TotalTimeZoneMoney[zone] = record.RunningZoneMoney[zone];
    if (withOverTime)
        record.StaticTimeZoneOverTime[zone] = record.RunningZoneOverTime[zone];
}

void FollowedConnection::checkpoint(bool firstTick, bool boundary)
{
    // Due by the moment the file holds, so a connection taken up at start is written on.
    if (!checkpoints
        || (!firstTick && !boundary && checkpoints->current
            && qAbs(clockSecondsBetween(checkpoints->current->lastSeen, state.monitor.TickTime))
                   < ConnectionCheckpoints::IntervalSeconds))
        return;
    writeCheckpoint(firstTick, QStringList(), false);
}

void FollowedConnection::writeCheckpoint(
    bool firstTick, const QStringList &closedRow, bool ended,
    const QList<QStringList> &openingRows,
    const QList<std::pair<QString, SettingTexts>> &openedEntries)
{
    if (!checkpoints)
        return;
    const MonitorState &m = state.monitor;
    ConnectionCheckpoint checkpoint;
    if (!firstTick && checkpoints->current) {
        checkpoint = *checkpoints->current;
    } else if (dialUp.followedLink(m.CurrentEntryName, checkpoint.link, checkpoint.upBoot) != 0) {
        checkpoint.link = LinkIdentity();
        checkpoint.upBoot = -1;
    }
    checkpoint.entry = m.CurrentEntryName;
    checkpoint.lastSeen = m.TickTime;
    checkpoint.bootSeen = clock.bootSeconds();
    checkpoint.lineElapsed = m.LineElapsedSeconds;
    checkpoint.segmentStart = m.SegmentStart;
    checkpoint.zone = m.CurrentZone;
    checkpoint.zoneChanged = m.ZoneChanged;
    checkpoint.zoneOffset = m.ZoneOffset;
    checkpoint.monthRolled = m.MonthRolledDuringConnection;
    checkpoint.monthOffset = m.MonthOffset;
    checkpoint.connectionMonth = m.ConnectionMonth;
    TakeBookedTotals(checkpoint, state.table.slots[m.CurrentSlot]);
    checkpoint.closedRow = closedRow;
    checkpoint.openingRows = openingRows;
    checkpoint.openedEntries = openedEntries;
    checkpoint.ended = ended;
    checkpoints->current = checkpoint;
    // The ledger's mark goes into the same write: what of the link is booked is known
    // whichever step a kill interrupts.
    checkpoints->markBooked(checkpoint.link, checkpoint.upBoot, checkpoint.lineElapsed);
    checkpoints->save();
}
