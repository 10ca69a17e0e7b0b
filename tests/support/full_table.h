#pragma once

#include "sample_table.h"

// Ten entries in use, each with a tariff and totals; the values follow generation, so that
// tables of two generations differ in every slot.
inline ConnectionTable FullTable(int generation)
{
    ConnectionTable table = SampleTable(SlotCount, [generation](int slot) {
        SampleEntry entry;
        entry.name = QStringLiteral("ﾌﾟﾛﾊﾞｲﾀﾞ %1 [東京]").arg(slot);
        entry.rateKind = generation % 4;
        entry.monthlyFee = 1950;
        entry.monthYen = generation + slot;
        entry.monthSeconds = 2.0 * generation;
        entry.lastMonthYen = generation + 0.5;
        for (int zone = 0; zone < 4; ++zone) {
            entry.zoneSeconds[zone] = generation * (zone + 1);
            entry.zoneYen[zone] = 123.45 * (zone + 1);
        }
        return entry;
    });
    for (ConnectionRecord &r : table.slots) {
        r.LastAccessDateAndTime = QStringLiteral("2000/05/01 9:05:03");
        for (int zone = FirstZone; zone <= LastZone; ++zone) {
            r.TelephoneKindUnit[zone] = 180;
            r.TelephoneMoney[zone] = generation * zone + 0.25;
        }
    }
    return table;
}
