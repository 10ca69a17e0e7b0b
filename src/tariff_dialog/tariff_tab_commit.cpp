/*
 * Prices one slot of the dialog's working copy and commits it. computeMoney prices a copy of the
 * table slot and writes only the working totals. commit first adds the month separator when the
 * fees are unbooked. CommitEntry then books the fees once and copies the tariff and totals into
 * the slot before saving it.
 */
#include "tariff_tab_commit.h"

#include "charges.h"
#include "clock.h"
#include "connection_log.h"
#include "opening_charges.h"
#include "record_store.h"

void TariffTabCommit::computeMoney(TariffWorkingCopy &working, int s) const
{
    TariffEntry &tariff = working.entries[s];
    DialogTotals &record = working.totals[s];
    // With no time this month the fees count as unbooked, so the next commit books them again.
    if (record.RunningTotalTime == 0)
        tariff.IncludedStaticRate = false;
    // A copy, so pricing with the edited tariff leaves the table slot as it is until a commit.
    ConnectionRecord priced = table.slots[s];
    CopyTariffInto(tariff, priced);
    double overMoney = 0;
    record.RunningTotalMoney = ComputeMoney(priced, record.RunningTotalTime,
                                            record.RunningZoneOverTime, record.RunningTotalTime,
                                            -1, overMoney);
    for (int zone = FirstZone; zone <= LastZone; ++zone) {
        const qint32 charge = ComputeMoney(priced, record.RunningTotalTime,
                                           record.RunningZoneOverTime,
                                           record.RunningZoneTime[zone], zone - 1, overMoney);
        record.RunningZoneMoney[zone] = charge + overMoney;
        record.RunningTotalMoney += record.RunningZoneMoney[zone];
    }
}

void TariffTabCommit::commit(TariffWorkingCopy &working, int tab, bool &separatorAdded)
{
    if (!working.entries[tab - 1].IncludedStaticRate)
        AddMonthSeparator(log, separatorAdded);
    CommitEntry(working, tab);
}

void TariffTabCommit::CommitEntry(TariffWorkingCopy &working, int tab)
{
    const int s = tab - 1;
    TariffEntry &tariff = working.entries[s];
    ConnectionRecord &record = table.slots[s];
    if (tariff.RateSettingFlag && !tariff.IncludedStaticRate) {
        const QDateTime now = clock.now();
        if (tariff.RateKind != 2)
            StampLastAccess(record, now);
        ConnectionRecord booked = record;
        CopyTariffInto(tariff, booked);
        AddOpeningChargeRows(log, booked, now);
        // The flag is set before the tariff is copied into the record below, so the saved slot
        // carries it. A later commit then neither books the fees again nor adds a separator for
        // them.
        tariff.IncludedStaticRate = true;
    }
    CopyTariffInto(tariff, record);
    CopyTotalsInto(working.totals[s], record);
    CommitRunningCopies(record);
    SaveConnectionRecord(table, s, store, clock);
}
