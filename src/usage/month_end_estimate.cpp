/*
 * Projects the month-end charge of each slot and sums it over all slots in use.
 */
#include "month_end_estimate.h"

#include <algorithm>

double MonthEndEstimate(const ConnectionRecord &record, double bookedMoney, const QDate &today)
{
    const double fees = MonthFixedFees(record);
    if (!today.isValid())
        return fees;
    const double bookedFees = record.IncludedStaticRate ? fees : 0;
    // A fee lowered after it was booked must not make the use negative.
    const double used = std::max(0.0, bookedMoney - bookedFees);
    // day() is at least 1 for a valid date. Booked 3000 with 1000 of booked fees, on day 10 of a
    // 30-day month: 2000 / 10 * 30 + 1000 = 7000.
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
