#pragma once

#include "connection_record.h"

#include <array>

// One slot's tariff as the tariff dialog edits it; per-zone fields are indexed by tariff
// zone 1 to 4 like ConnectionRecord's (index 0 unused).
struct TariffEntry : Tariff
{
    bool IncludedStaticRate = false;
};

// One slot's month totals as the dialog edits them (the initial elapsed time, its
// distribution and the money computed from them); named like ConnectionRecord's running
// copies, which they replace only when the slot is committed.
struct DialogTotals
{
    double RunningTotalMoney = 0;
    double RunningTotalTime = 0;
    ZoneValues RunningZoneTime {};
    ZoneValues RunningZoneMoney {};
    ZoneValues RunningZoneOverTime {};
};

// The dialog's copy of every slot's tariff and totals, filled when it opens. Until a commit
// nothing of it reaches the table, so cancelling leaves every total as it was.
struct TariffWorkingCopy
{
    std::array<TariffEntry, SlotCount> entries;
    std::array<DialogTotals, SlotCount> totals;
};

TariffEntry TariffOf(const ConnectionRecord &record);
// Writes the tariff fields and IncludedStaticRate into record; totals stay as they are.
void CopyTariffInto(const TariffEntry &tariff, ConnectionRecord &record);
// The totals the dialog starts from: the committed times and zone money, and the month's
// money as the monitor runs it.
DialogTotals DialogTotalsOf(const ConnectionRecord &record);
// Makes the dialog's totals the record's running copies.
void CopyTotalsInto(const DialogTotals &totals, ConnectionRecord &record);
