#pragma once

#include "connection_record.h"

#include <QString>

#include <array>
#include <functional>

// One dial-up entry of a sample table: its tariff's kind and fees, this month's and last
// month's figures, and this month's split over the zones (day, evening, night, holidays).
struct SampleEntry
{
    QString name;
    int rateKind = 0;
    bool noHoliday = false;
    double monthlyFee = 0;
    double flatTelephoneFee = 0;
    double monthSeconds = 0;
    double monthYen = 0;
    std::array<double, 4> zoneSeconds {};
    std::array<double, 4> zoneYen {};
    double lastMonthSeconds = 0;
    double lastMonthYen = 0;
};

// The committed record of a sample entry, with a tariff set.
inline ConnectionRecord SampleRecord(const SampleEntry &entry)
{
    ConnectionRecord record;
    record.EntryName = entry.name;
    record.RateSettingFlag = true;
    record.RateKind = entry.rateKind;
    record.TelephoneMoneyNoHoliday = entry.noHoliday ? 1 : 0;
    record.StaticRateMonthMoney = entry.monthlyFee;
    record.TelephoneFixAmountMoney = entry.flatTelephoneFee;
    record.TotalTime = entry.monthSeconds;
    record.TotalMoney = entry.monthYen;
    for (int zone = FirstZone; zone <= LastZone; ++zone) {
        record.TotalTimeZoneTime[zone] = entry.zoneSeconds[zone - 1];
        record.TotalTimeZoneMoney[zone] = entry.zoneYen[zone - 1];
    }
    record.TotalBeforeMonthTime = entry.lastMonthSeconds;
    record.TotalBeforeMonthMoney = entry.lastMonthYen;
    return record;
}

// The table of tests and tools: entries slots in use (0 to 10), slot s holding entryAt(s).
inline ConnectionTable SampleTable(int entries, const std::function<SampleEntry(int slot)> &entryAt)
{
    ConnectionTable table;
    for (int slot = 0; slot < entries; ++slot)
        table.slots[slot] = SampleRecord(entryAt(slot));
    table.EntryCount = entries;
    return table;
}
