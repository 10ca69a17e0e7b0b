#pragma once

#include <QString>

#include <algorithm>
#include <array>

// Per-zone fields are indexed by tariff zone 1 (day) to 4 (Saturdays, Sundays and holidays);
// index 0 is unused so zone numbers read the same everywhere.
using ZoneValues = std::array<double, 5>;
using ZoneFlags = std::array<int, 5>;

constexpr int FirstZone = 1;
constexpr int LastZone = 4;
constexpr int SlotCount = 10;
// A kind stored as a number that is not whole; like any kind outside the known ones, it
// charges nothing.
constexpr int UnknownKind = -1;

// How the provider and the telephone company charge one dial-up entry; the tariff dialog's
// working copy holds the same fields.
struct Tariff
{
    bool RateSettingFlag = false;
    int RateKind = 0;
    double StaticRateMonthMoney = 0;
    double StaticRateHour = 0;
    int StaticOverKind = 0;
    double StaticRateOverMoney = 0;
    int NoStaticKind = 0;
    double NoStaticRateMoney = 0;
    double TelephoneFixAmountMoney = 0;
    int TelephoneMoneyNoHoliday = 0;
    ZoneFlags TelephoneKind {};
    ZoneValues TelephoneKindUnit {};
    ZoneValues TelephoneMoney {};
    ZoneFlags TelephoneMoneyFix {};
    // The user's monthly limit; a reset of the tariff leaves it alone.
    double BudgetMoney = 0;
    bool BudgetHangUp = false;

    // Kinds 0 and 1, the monthly plans: a monthly fee with included hours, then over-time.
    static bool HasMonthlyFee(int rateKind) { return rateKind == 0 || rateKind == 1; }
    bool HasMonthlyFee() const { return HasMonthlyFee(RateKind); }
    // Kinds 1 and 3: the telephone company charges separately, per zone.
    static bool TelephoneSeparate(int rateKind) { return rateKind == 1 || rateKind == 3; }
    bool TelephoneSeparate() const { return TelephoneSeparate(RateKind); }
    // Zone 4 is not used when the telephone tariff has no weekend and holiday rate.
    bool UsesZone(int zone) const { return zone != LastZone || TelephoneMoneyNoHoliday != 1; }
    // The zone's telephone charge is a fixed monthly amount, booked as the month opens.
    bool BooksFixedZoneCharge(int zone) const
    {
        return TelephoneMoneyFix[zone] == 1 && UsesZone(zone);
    }
};

// One dial-up entry's tariff and totals; fields are named by their settings keys.
struct ConnectionRecord : Tariff
{
    QString EntryName;

    double TotalMoney = 0;
    double TotalTime = 0;
    ZoneValues TotalTimeZoneTime {};
    ZoneValues TotalTimeZoneMoney {};
    ZoneValues StaticTimeZoneOverTime {};
    bool IncludedStaticRate = false;
    QString LastAccessDateAndTime;
    double TotalBeforeMonthMoney = 0;
    double TotalBeforeMonthTime = 0;

    // In memory only: the committed value plus the connection in progress.
    double RunningTotalMoney = 0;
    double RunningTotalTime = 0;
    ZoneValues RunningZoneTime {};
    ZoneValues RunningZoneMoney {};
    ZoneValues RunningZoneOverTime {};
};

// Each committed total with its running copy.
template <typename Pair>
void ForEachRunningCopy(ConnectionRecord &record, Pair pair)
{
    pair(record.TotalMoney, record.RunningTotalMoney);
    pair(record.TotalTime, record.RunningTotalTime);
    pair(record.TotalTimeZoneTime, record.RunningZoneTime);
    pair(record.TotalTimeZoneMoney, record.RunningZoneMoney);
    pair(record.StaticTimeZoneOverTime, record.RunningZoneOverTime);
}

// At load the running copies start from the committed totals.
inline void ResetRunningCopies(ConnectionRecord &record)
{
    ForEachRunningCopy(record, [](const auto &total, auto &running) { running = total; });
}

// A tariff commit makes the running copies the committed totals.
inline void CommitRunningCopies(ConnectionRecord &record)
{
    ForEachRunningCopy(record, [](auto &total, const auto &running) { total = running; });
}

// Up to ten entries; a slot's index identifies its entry for the whole run.
struct ConnectionTable
{
    std::array<ConnectionRecord, SlotCount> slots;
    int EntryCount = 0;

    // Slots 0 to SlotsInUse() - 1 hold the entries: EntryCount, held within the ten slots.
    int SlotsInUse() const { return std::clamp(EntryCount, 0, SlotCount); }
    // The slot of the entry named `name`; -1 when none is.
    int SlotOf(const QString &name) const
    {
        for (int slot = 0; slot < SlotsInUse(); ++slot) {
            if (!slots[slot].EntryName.isEmpty() && slots[slot].EntryName == name)
                return slot;
        }
        return -1;
    }
};
