#pragma once

#include "connection_record.h"

#include <array>

// One slot's tariff as the tariff dialog edits it; per-zone fields are indexed by tariff
// zone 1 to 4 like ConnectionRecord's (index 0 unused).
struct TariffEntry : Tariff
{
    bool IncludedStaticRate = false;
};

// The dialog's copy of every slot's tariff, filled when it opens.
struct TariffWorkingCopy
{
    std::array<TariffEntry, SlotCount> entries;
};

TariffEntry TariffOf(const ConnectionRecord &record);
// Writes the tariff fields and IncludedStaticRate into record; totals stay as they are.
void CopyTariffInto(const TariffEntry &tariff, ConnectionRecord &record);
