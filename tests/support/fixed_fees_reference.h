#pragma once

#include "connection_record.h"

#include <QRandomGenerator>

// The money a tariff books as its month opens, written apart from the program: the monthly
// fee of the monthly plans (kinds 0 and 1); with the telephone charged separately (kinds 1
// and 3) the flat telephone fee when above 0 and the charge of each zone ticked as fixed,
// except the weekend and holiday zone of a tariff that has no rate of its own for it.
inline double ReferenceMonthFixedFees(const Tariff &t)
{
    double fees = 0;
    if (t.RateKind == 0 || t.RateKind == 1)
        fees += t.StaticRateMonthMoney;
    if (t.RateKind == 1 || t.RateKind == 3) {
        if (t.TelephoneFixAmountMoney > 0)
            fees += t.TelephoneFixAmountMoney;
        for (int zone = 1; zone <= 4; ++zone) {
            const bool unused = zone == 4 && t.TelephoneMoneyNoHoliday == 1;
            if (t.TelephoneMoneyFix[zone] == 1 && !unused)
                fees += t.TelephoneMoney[zone];
        }
    }
    return fees;
}

// A tariff of whole-yen fees with every combination of kinds, fixed zones and the holiday
// rate likely over a few hundred draws.
inline void RandomFixedFeeTariff(QRandomGenerator &random, Tariff &t)
{
    const auto yen = [&random] { return random.bounded(3) == 0 ? 0.0 : double(random.bounded(1, 5000)); };
    t.RateSettingFlag = true;
    t.RateKind = random.bounded(5) == 0 ? 5 : random.bounded(4);
    t.StaticRateMonthMoney = yen();
    t.TelephoneFixAmountMoney = yen();
    t.TelephoneMoneyNoHoliday = random.bounded(2);
    for (int zone = 1; zone <= 4; ++zone) {
        t.TelephoneMoneyFix[zone] = random.bounded(2);
        t.TelephoneMoney[zone] = yen();
        t.TelephoneKindUnit[zone] = 1;
    }
}
