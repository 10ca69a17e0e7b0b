#include "rollover.h"

#include "clock.h"
#include "connection_log.h"
#include "monitor_state.h"
#include "month_fixed_fees.h"
#include "opening_charges.h"
#include "record_store.h"
#include "segment_rows.h"
#include "value_text.h"

namespace {

// The entry's stamp already lies in tickTime's month or a later one: that month was opened
// for it (by a clock that ran ahead), and opening it again would book its fees twice.
bool monthAlreadyOpened(const ConnectionRecord &record, const QDateTime &tickTime)
{
    const QDateTime last = ReadStoredDateTime(record.LastAccessDateAndTime);
    return last.isValid() && !EarlierMonth(last.date(), tickTime.date());
}

void zeroZones(ConnectionRecord &record)
{
    for (int zone = FirstZone; zone <= LastZone; ++zone) {
        record.TotalTimeZoneTime[zone] = record.RunningZoneTime[zone] = 0;
        record.TotalTimeZoneMoney[zone] = record.RunningZoneMoney[zone] = 0;
        record.StaticTimeZoneOverTime[zone] = record.RunningZoneOverTime[zone] = 0;
    }
}

void bookMoney(ConnectionRecord &record, double amount)
{
    record.TotalMoney += amount;
    record.RunningTotalMoney += amount;
}

// The month's fixed fees, the rows' own list; a zone's charge also goes into the zone,
// emptied before.
void bookFixedFees(ConnectionRecord &record)
{
    for (const FixedFee &fee : MonthFixedFeeList(record)) {
        bookMoney(record, fee.amount);
        if (fee.kind == FixedFee::ZoneCharge)
            record.TotalTimeZoneMoney[fee.zone] = record.RunningZoneMoney[fee.zone] = fee.amount;
    }
}

} // namespace

MonthRollover::MonthRollover(ConnectionTable &table, ConnectionLog &log, SettingsStore &store,
                             const Clock &clock)
    : table(table), log(log), store(store), clock(clock)
{
}

// The month test: an entry with a tariff, used before, last in an earlier month. A stamp
// that cannot be read rolls nothing, since its month is unknown; nor does a stamp of a
// later month, left by a clock that ran ahead and was set back.
bool MonthRollover::dueForNewMonth(int slot, const QDateTime &tickTime)
{
    const ConnectionRecord &record = table.slots[slot];
    if (!record.RateSettingFlag || record.EntryName.isEmpty()
        || record.LastAccessDateAndTime.isEmpty())
        return false;
    // Idle ticks ask this of every entry; a stamp is read again only when it has changed.
    if (stampDates.size() <= size_t(slot))
        stampDates.resize(size_t(slot) + 1);
    StampDate &stamp = stampDates[size_t(slot)];
    if (!stamp.read || stamp.text != record.LastAccessDateAndTime) {
        stamp.text = record.LastAccessDateAndTime;
        stamp.date = ReadStoredDateTime(stamp.text).date();
        stamp.read = true;
    }
    return stamp.date.isValid() && EarlierMonth(stamp.date, tickTime.date());
}

void MonthRollover::RollOverMonths(const QDateTime &tickTime)
{
    bool separatorWritten = false;
    for (int slot = 0; slot < table.SlotsInUse(); ++slot) {
        if (!dueForNewMonth(slot, tickTime))
            continue;
        AddMonthSeparator(log, separatorWritten);
        rollEntry(slot, tickTime);
    }
}

void MonthRollover::rollEntry(int slot, const QDateTime &tickTime)
{
    ConnectionRecord &record = table.slots[slot];
    StampLastAccess(record, tickTime);
    record.TotalBeforeMonthMoney = record.TotalMoney;
    record.TotalBeforeMonthTime = record.TotalTime;
    StartNewMonth(slot, tickTime);
}

void MonthRollover::StartNewMonth(int slot, const QDateTime &tickTime)
{
    ConnectionRecord &record = table.slots[slot];
    const int kind = record.RateKind;
    if (kind >= 0 && kind <= 3) {
        AddOpeningChargeRows(log, record, tickTime);
        record.TotalMoney = record.RunningTotalMoney = 0;
        zeroZones(record);
        bookFixedFees(record);
        record.TotalTime = record.RunningTotalTime = 0;
        record.IncludedStaticRate = true;
    }
    SaveConnectionRecord(table, slot, store, clock);
}

bool MonthRollover::RollOverDue(const MonitorState &state)
{
    if (!state.ConnectionMonth.isValid())
        return false;
    const QDateTime boundary(state.ConnectionMonth.addMonths(1), QTime(0, 0, 1));
    return state.TickTime >= boundary;
}

void MonthRollover::RollOverDuringConnection(MonitorState &state, qint32 boundaryElapsed,
                                             const QDateTime &boundary)
{
    const UsedSegmentRow row =
        CloseSegmentRow(log, state, boundaryElapsed - SplitOffset(state));
    state.MonthRolledDuringConnection = true;
    state.ZoneChanged = false;

    bool separatorWritten = false;
    for (int slot = 0; slot < table.SlotsInUse(); ++slot) {
        ConnectionRecord &record = table.slots[slot];
        if (!record.RateSettingFlag || record.EntryName.isEmpty())
            continue;
        if (monthAlreadyOpened(record, state.TickTime)) {
            // The month stays open; the closed segment is booked into it, as at a zone split.
            CommitRunningCopies(record);
            continue;
        }
        AddMonthSeparator(log, separatorWritten);
        record.TotalMoney = record.RunningTotalMoney;
        record.TotalTime = record.RunningTotalTime;
        rollEntry(slot, state.TickTime);
    }

    state.MonthOffset = boundaryElapsed - 1;
    row.appendToLogFile(log);
    OpenSegment(log, state, boundary);
    state.ConnectionMonth = QDate(state.TickTime.date().year(), state.TickTime.date().month(), 1);
}
