/*
 * Moves one slot's tariff and month totals between a ConnectionRecord and the dialog's working
 * copy, in both directions.
 */
#include "tariff_working_copy.h"

TariffEntry TariffOf(const ConnectionRecord &record)
{
    TariffEntry tariff;
    // Assigns only the Tariff part. IncludedStaticRate is not in it, so it is copied on its own.
    static_cast<Tariff &>(tariff) = record;
    tariff.IncludedStaticRate = record.IncludedStaticRate;
    return tariff;
}

void CopyTariffInto(const TariffEntry &tariff, ConnectionRecord &record)
{
    static_cast<Tariff &>(record) = tariff;
    record.IncludedStaticRate = tariff.IncludedStaticRate;
}

DialogTotals DialogTotalsOf(const ConnectionRecord &record)
{
    // The braces follow the order of DialogTotals' fields: the committed times and zone money, but
    // the running month money.
    return {record.RunningTotalMoney, record.TotalTime, record.TotalTimeZoneTime,
            record.TotalTimeZoneMoney, record.StaticTimeZoneOverTime};
}

void CopyTotalsInto(const DialogTotals &totals, ConnectionRecord &record)
{
    record.RunningTotalMoney = totals.RunningTotalMoney;
    record.RunningTotalTime = totals.RunningTotalTime;
    record.RunningZoneTime = totals.RunningZoneTime;
    record.RunningZoneMoney = totals.RunningZoneMoney;
    record.RunningZoneOverTime = totals.RunningZoneOverTime;
}
