#pragma once

#include "connection_record.h"

#include <QList>

// A fee a tariff books once a month, as the month opens.
struct FixedFee
{
    enum Kind { MonthlyFee, FlatTelephoneFee, ZoneCharge };
    Kind kind;
    double amount;
    // The tariff zone of a ZoneCharge, 1 to 4; 0 for the other kinds.
    int zone = 0;
};

// The one list of a tariff's monthly fixed fees, which the month's opening rows, its totals,
// the tariff dialog's charges and the month-end estimate all follow, so no row shows money
// the totals leave out: the monthly plans' fee (kinds 0 and 1); with the telephone charged
// separately (kinds 1 and 3) the flat telephone fee when above 0 and the charge of every
// zone ticked as fixed that the tariff uses. Other kinds have none.
QList<FixedFee> MonthFixedFeeList(const Tariff &tariff);

// The sum of that list.
double MonthFixedFees(const Tariff &tariff);

// The fixed charge of one zone, 1 to 4: 0 when the list has none for it.
double FixedZoneCharge(const Tariff &tariff, int zone);
