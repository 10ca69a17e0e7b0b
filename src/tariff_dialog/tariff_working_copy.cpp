#include "tariff_working_copy.h"

namespace {

// One list of the shared fields, so the two directions cannot drift apart.
template<typename From, typename To>
void copyTariff(const From &from, To &to)
{
    to.RateSettingFlag = from.RateSettingFlag;
    to.RateKind = from.RateKind;
    to.StaticRateMonthMoney = from.StaticRateMonthMoney;
    to.StaticRateHour = from.StaticRateHour;
    to.StaticOverKind = from.StaticOverKind;
    to.StaticRateOverMoney = from.StaticRateOverMoney;
    to.NoStaticKind = from.NoStaticKind;
    to.NoStaticRateMoney = from.NoStaticRateMoney;
    to.TelephoneFixAmountMoney = from.TelephoneFixAmountMoney;
    to.TelephoneMoneyNoHoliday = from.TelephoneMoneyNoHoliday;
    to.TelephoneKind = from.TelephoneKind;
    to.TelephoneKindUnit = from.TelephoneKindUnit;
    to.TelephoneMoney = from.TelephoneMoney;
    to.TelephoneMoneyFix = from.TelephoneMoneyFix;
    to.IncludedStaticRate = from.IncludedStaticRate;
}

} // namespace

TariffEntry TariffOf(const ConnectionRecord &record)
{
    TariffEntry tariff;
    copyTariff(record, tariff);
    return tariff;
}

void CopyTariffInto(const TariffEntry &tariff, ConnectionRecord &record)
{
    copyTariff(tariff, record);
}
