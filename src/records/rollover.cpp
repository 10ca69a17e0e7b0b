#include "rollover.h"

#include "clock.h"
#include "connection_log.h"
#include "month_fixed_fees.h"
#include "opening_charges.h"
#include "record_store.h"
#include "value_text.h"

namespace {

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
    for (const int slot : OpenDueMonths(tickTime, true))
        SaveConnectionRecord(table, slot, store, clock);
}

QList<int> MonthRollover::OpenDueMonths(const QDateTime &tickTime, bool rowsToFile)
{
    QList<int> opened;
    bool separatorWritten = false;
    for (int slot = 0; slot < table.SlotsInUse(); ++slot) {
        if (!dueForNewMonth(slot, tickTime))
            continue;
        AddMonthSeparator(log, separatorWritten, rowsToFile);
        OpenNewMonth(slot, tickTime, rowsToFile);
        opened.append(slot);
    }
    return opened;
}

bool MonthRollover::MonthAlreadyOpened(const ConnectionRecord &record, const QDateTime &tickTime)
{
    const QDateTime last = ReadStoredDateTime(record.LastAccessDateAndTime);
    return last.isValid() && !EarlierMonth(last.date(), tickTime.date());
}

void MonthRollover::OpenNewMonth(int slot, const QDateTime &tickTime, bool rowsToFile)
{
    ConnectionRecord &record = table.slots[slot];
    StampLastAccess(record, tickTime);
    record.TotalBeforeMonthMoney = record.TotalMoney;
    record.TotalBeforeMonthTime = record.TotalTime;
    bookOpeningCharges(slot, tickTime, rowsToFile);
}

void MonthRollover::StartNewMonth(int slot, const QDateTime &tickTime)
{
    bookOpeningCharges(slot, tickTime);
    SaveConnectionRecord(table, slot, store, clock);
}

void MonthRollover::bookOpeningCharges(int slot, const QDateTime &tickTime, bool rowsToFile)
{
    ConnectionRecord &record = table.slots[slot];
    const int kind = record.RateKind;
    if (kind < 0 || kind > 3)
        return;
    AddOpeningChargeRows(log, record, tickTime, rowsToFile);
    record.TotalMoney = record.RunningTotalMoney = 0;
    zeroZones(record);
    bookFixedFees(record);
    record.TotalTime = record.RunningTotalTime = 0;
    record.IncludedStaticRate = true;
}
