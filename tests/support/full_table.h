#pragma once

#include "connection_record.h"

// Ten entries in use, each with a tariff and totals; the values follow generation, so that
// tables of two generations differ in every slot.
inline ConnectionTable FullTable(int generation)
{
    ConnectionTable table;
    table.EntryCount = SlotCount;
    for (int slot = 0; slot < SlotCount; ++slot) {
        ConnectionRecord &r = table.slots[slot];
        r.EntryName = QStringLiteral("ﾌﾟﾛﾊﾞｲﾀﾞ %1 [東京]").arg(slot);
        r.RateSettingFlag = true;
        r.RateKind = generation % 4;
        r.StaticRateMonthMoney = 1950;
        r.TotalMoney = generation + slot;
        r.TotalTime = 2.0 * generation;
        r.TotalBeforeMonthMoney = generation + 0.5;
        r.LastAccessDateAndTime = QStringLiteral("2000/05/01 9:05:03");
        for (int zone = FirstZone; zone <= LastZone; ++zone) {
            r.TelephoneKindUnit[zone] = 180;
            r.TelephoneMoney[zone] = generation * zone + 0.25;
            r.TotalTimeZoneTime[zone] = generation * zone;
            r.TotalTimeZoneMoney[zone] = 123.45 * zone;
        }
    }
    return table;
}
