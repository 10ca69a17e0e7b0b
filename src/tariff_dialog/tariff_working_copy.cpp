#include "tariff_working_copy.h"

TariffEntry TariffOf(const ConnectionRecord &record)
{
    TariffEntry tariff;
    static_cast<Tariff &>(tariff) = record;
    tariff.IncludedStaticRate = record.IncludedStaticRate;
    return tariff;
}

void CopyTariffInto(const TariffEntry &tariff, ConnectionRecord &record)
{
    static_cast<Tariff &>(record) = tariff;
    record.IncludedStaticRate = tariff.IncludedStaticRate;
}
