#pragma once

#include "tariff_form.h"
#include "tariff_working_copy.h"

// The initial elapsed time of the month (初期経過時間) and its distribution over the tariff
// zones, with the overtime beyond a monthly plan's included hours and its distribution: what
// the rows offer, how far they may go, and how OK and Apply complete them. Works on the
// form's time editors and the shown slot's running copies.
class InitialTimeDistribution
{
public:
    explicit InitialTimeDistribution(TariffForm &form) : form(form) {}

    // The month's time minus the included hours; 0 while StaticRateHour is empty.
    qint64 overtime() const;
    // The rows offer at most the total and show the slot's zone times.
    void RebuildInitialRows(const DialogTotals &totals);
    // A row never takes more than what the other shown rows leave of the total.
    void ClipInitialRow(int row);
    // Shows the overtime and its rows (monthly plans only), offering at most each zone's share.
    void RecomputeOvertime(const DialogTotals &totals);
    // An overtime row never takes more than the others leave; its share is kept at once.
    void ClipOvertimeRow(int row, DialogTotals &totals);
    // The last shown initial row takes what the rows leave of the total: the row, or -1 when
    // they reached it already.
    int FillLastInitialRow();
    // The overtime the rows leave goes to the shown rows from the last up, each up to its
    // zone's share.
    void CompleteOvertimeRows(DialogTotals &totals);
    // Every initial row shows the first value it offers.
    void clearInitialRows();
    // The editors' times into the slot's running copies.
    void storeTimes(DialogTotals &totals) const;

private:
    // overtime(); while StaticRateHour is empty the slot's overtime shares are cleared too.
    qint64 overtimeClearingShares(DialogTotals &totals) const;
    int lastShownInitialRow() const;
    int lastShownOvertimeRow() const;

    TariffForm &form;
};
