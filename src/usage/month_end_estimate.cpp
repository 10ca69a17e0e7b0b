#include "month_end_estimate.h"

#include <algorithm>

double MonthFixedFees(const Tariff &tariff)
{
    const bool monthlyPlan = tariff.HasMonthlyFee();
    const bool telephoneSeparate = tariff.TelephoneSeparate();
    double fees = 0;
    if (monthlyPlan)
        fees += tariff.StaticRateMonthMoney;
    if (!telephoneSeparate)
        return fees;
    if (tariff.TelephoneFixAmountMoney > 0)
        fees += tariff.TelephoneFixAmountMoney;
    for (int zone = FirstZone; zone <= LastZone; ++zone) {
        if (tariff.BooksFixedZoneCharge(zone))
            fees += tariff.TelephoneMoney[zone];
    }
    return fees;
}

double MonthEndEstimate(const ConnectionRecord &record, double bookedMoney, const QDate &today)
{
    const double fees = MonthFixedFees(record);
    if (!today.isValid())
        return fees;
    const double bookedFees = record.IncludedStaticRate ? fees : 0;
    // A fee lowered after it was booked must not make the use negative.
    const double used = std::max(0.0, bookedMoney - bookedFees);
    return used / today.day() * today.daysInMonth() + fees;
}

double MonthEndEstimateOfAll(const ConnectionTable &table, const QDate &today, bool running)
{
    double sum = 0;
    for (int slot = 0; slot < table.SlotsInUse(); ++slot) {
        const ConnectionRecord &record = table.slots[slot];
        sum += MonthEndEstimate(record, running ? record.RunningTotalMoney : record.TotalMoney, today);
    }
    return sum;
}
