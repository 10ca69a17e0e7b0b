/*
 * Builds the list of a tariff's monthly fixed fees, and derives both its sum and one zone's charge
 * from that same list. Kind 1 with a fee of 2000, a flat telephone fee of 500 and zone 2 ticked as
 * fixed at 300 gives three fees, summing to 2800.
 */
#include "month_fixed_fees.h"

QList<FixedFee> MonthFixedFeeList(const Tariff &tariff)
{
    QList<FixedFee> fees;
    if (tariff.HasMonthlyFee())
        fees.append({FixedFee::MonthlyFee, tariff.StaticRateMonthMoney});
    if (!tariff.TelephoneSeparate())
        return fees;
    if (tariff.TelephoneFixAmountMoney > 0)
        fees.append({FixedFee::FlatTelephoneFee, tariff.TelephoneFixAmountMoney});
    for (int zone = FirstZone; zone <= LastZone; ++zone) {
        if (tariff.BooksFixedZoneCharge(zone))
            fees.append({FixedFee::ZoneCharge, tariff.TelephoneMoney[zone], zone});
    }
    return fees;
}

double MonthFixedFees(const Tariff &tariff)
{
    double sum = 0;
    for (const FixedFee &fee : MonthFixedFeeList(tariff))
        sum += fee.amount;
    return sum;
}

double FixedZoneCharge(const Tariff &tariff, int zone)
{
    for (const FixedFee &fee : MonthFixedFeeList(tariff)) {
        if (fee.kind == FixedFee::ZoneCharge && fee.zone == zone)
            return fee.amount;
    }
    return 0;
}
