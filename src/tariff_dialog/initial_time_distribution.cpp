/*
 * Keeps the initial elapsed-time rows and the overtime rows consistent through the form. It works
 * out what each row's boxes offer, clips an edited row to what the others leave, and fills the
 * remainder on OK or Apply. Every time is in whole seconds from form.rowTime. Rows 0–3 map to
 * entries 1–4 of the totals' zone arrays. The overtime comes from the total minus StaticRateHour
 * hours. The overtime shares reach the totals either at once, from the clip and complete methods,
 * or through storeTimes.
 */
#include "initial_time_distribution.h"

#include <cmath>

qint64 InitialTimeDistribution::overtime() const
{
    if (form.isEmpty({TariffField::StaticRateHour}))
        return 0;
    // Fractional hours are rounded to whole seconds. For example, a total of 12:30:00 (45,000 s)
    // with StaticRateHour 10 gives 45,000 − 36,000 = 9,000 s. Under the included hours the result
    // is negative, and callers treat ≤ 0 as no overtime.
    return form.rowTime(TimeRow::Total)
        - qint64(std::llround(3600 * form.number({TariffField::StaticRateHour})));
}

qint64 InitialTimeDistribution::overtimeClearingShares(DialogTotals &totals) const
{
    // The shares are cleared, and the result is still overtime(), which is 0 here.
    if (form.isEmpty({TariffField::StaticRateHour}))
        totals.RunningZoneOverTime.fill(0);
    return overtime();
}

int InitialTimeDistribution::lastShownInitialRow() const
{
    // The holiday row counts only while its frame is shown; otherwise the last row is 2.
    return form.frameShown(TariffFrame::FrameInitTHoliday) ? 3 : 2;
}

int InitialTimeDistribution::lastShownOvertimeRow() const
{
    // The same rule for the overtime rows: row 3 counts only while its FrameInitO frame is shown.
    return form.frameShown(TariffFrame::FrameInitO, 3) ? 3 : 2;
}

void InitialTimeDistribution::RebuildInitialRows(const DialogTotals &totals)
{
    const qint64 h = qint64(form.number({TariffField::InitHH}));
    const qint64 m = qint64(form.number({TariffField::InitMM}));
    const qint64 s = qint64(form.number({TariffField::InitSS}));
    // Every row offers at most the total.
    const std::array<QStringList, 3> offered {
        CountingList(0, int(h)), h == 0 ? CountingList(0, int(m)) : SixtyList(),
        h == 0 && m == 0 ? CountingList(0, int(s)) : SixtyList()};
    // All four rows are rebuilt, the holiday row included even when it is hidden, and each shows
    // its slot's stored zone time.
    for (int row = 0; row < 4; ++row)
        form.offerRow(TimeRow::InitialShare, row, offered, qint64(totals.RunningZoneTime[row + 1]));
}

void InitialTimeDistribution::ClipInitialRow(int row)
{
    const qint64 total = form.rowTime(TimeRow::Total);
    qint64 sum = 0;
    for (int r = 0; r <= lastShownInitialRow(); ++r)
        sum += form.rowTime(TimeRow::InitialShare, r);
    // While the shown rows stay within the total, the edited row is left as typed.
    if (sum <= total)
        return;
    const qint64 others = sum - form.rowTime(TimeRow::InitialShare, row);
    // For example, with a total of 3,600 and rows of 1,800, 1,200 and 1,000, where row 2 was
    // edited: the sum is 4,000 and the others make 3,000, so row 2 becomes 600. If the others
    // alone exceed the total, the row becomes 0.
    form.showRowTime(TimeRow::InitialShare, row, others <= total ? total - others : 0);
}

void InitialTimeDistribution::RecomputeOvertime(const DialogTotals &totals)
{
    const auto hideBoth = [this] {
        form.setFrame(TariffFrame::FrameOver, 0, false);
        form.setFrame(TariffFrame::FrameOverTime, 0, false);
    };
    const int kind = form.rateKind();
    // Kinds without a monthly fee have no included hours, so both overtime frames stay hidden.
    if (!Tariff::HasMonthlyFee(kind)) {
        hideBoth();
        return;
    }
    const qint64 over = overtime();
    if (over <= 0) {
        hideBoth();
        return;
    }
    form.showOvertime(over);
    // This adds the rows' displayed hour, minute and second numbers, not seconds, so it is only
    // good for the test against zero below.
    double distributed = 0;
    for (int row = 0; row < 4; ++row)
        distributed += form.number({TariffField::InitTMoneyHH, row})
            + form.number({TariffField::InitTMoneyMM, row})
            + form.number({TariffField::InitTMoneySS, row});
    // With nothing distributed yet, the overtime figure is shown but its rows stay hidden.
    if (distributed == 0) {
        form.setFrame(TariffFrame::FrameOver, 0, true);
        form.setFrame(TariffFrame::FrameOverTime, 0, false);
        return;
    }
    for (int row = 0; row < 4; ++row) {
        const qint64 share = form.rowTime(TimeRow::InitialShare, row);
        // Hours are bounded by the smaller of the zone's share and the overtime. Minutes and
        // seconds are bounded only when the overtime is under an hour or under a minute. For
        // example, 1,500 s of overtime offers hours up to 0, minutes up to 25 and all sixty
        // seconds.
        form.offerRow(TimeRow::OvertimeShare, row,
                      {CountingList(0, int((share <= over ? share : over) / 3600)),
                       over < 3600 ? CountingList(0, int((over % 3600) / 60)) : SixtyList(),
                       over < 60 ? CountingList(0, int(over % 60)) : SixtyList()},
                      qint64(totals.RunningZoneOverTime[row + 1]));
        // An overtime row is shown only for a zone that holds part of the initial time.
        form.setFrame(TariffFrame::FrameInitO, row, share != 0);
    }
    // Rate kind 0, or a ticked no-holiday box, hides the holiday overtime row whatever its share.
    if (kind == 0 || form.noHolidayTicked())
        form.setFrame(TariffFrame::FrameInitO, 3, false);
    form.setFrame(TariffFrame::FrameOver, 0, true);
    form.setFrame(TariffFrame::FrameOverTime, 0, true);
}

void InitialTimeDistribution::ClipOvertimeRow(int row, DialogTotals &totals)
{
    const qint64 over = overtimeClearingShares(totals);
    qint64 sum = 0;
    for (int r = 0; r <= lastShownOvertimeRow(); ++r)
        sum += form.rowTime(TimeRow::OvertimeShare, r);
    qint64 share = form.rowTime(TimeRow::OvertimeShare, row);
    // The same clipping as ClipInitialRow, against the overtime instead of the total; the result
    // may end up 0.
    if (sum > over) {
        const qint64 others = sum - share;
        share = others <= over ? over - others : 0;
        form.showRowTime(TimeRow::OvertimeShare, row, share);
    }
    // The share is kept at once, so a later rebuild of the rows shows it again.
    totals.RunningZoneOverTime[row + 1] = double(share);
}

int InitialTimeDistribution::FillLastInitialRow()
{
    const qint64 total = form.rowTime(TimeRow::Total);
    const int last = lastShownInitialRow();
    qint64 before = 0;
    for (int r = 0; r < last; ++r)
        before += form.rowTime(TimeRow::InitialShare, r);
    // When the rows already reach or pass the total, nothing changes and -1 tells the caller so.
    if (before + form.rowTime(TimeRow::InitialShare, last) >= total)
        return -1;
    // For example, with a total of 7,200 and rows 0–1 holding 3,000 and 2,000, the last shown row
    // 2 is set to 2,200.
    form.showRowTime(TimeRow::InitialShare, last, total - before);
    return last;
}

void InitialTimeDistribution::CompleteOvertimeRows(DialogTotals &totals)
{
    const qint64 over = overtimeClearingShares(totals);
    qint64 sum = 0;
    for (int r = 0; r <= lastShownOvertimeRow(); ++r)
        sum += form.rowTime(TimeRow::OvertimeShare, r);
    // When the shown rows already hold all the overtime, nothing is added.
    if (sum >= over)
        return;
    qint64 remaining = over - sum;
    // Walks from row 3 up, skipping hidden rows; each row is filled up to its zone's initial
    // share. For example, with 900 s left: row 3 (share 600, holding 0) takes 600, leaving 300;
    // row 2 (share 1,000, holding 100) becomes 400 and the walk stops. Overtime left after row 0
    // stays unplaced.
    for (int row = 3; row >= 0; --row) {
        if (!form.frameShown(TariffFrame::FrameInitO, row))
            continue;
        const qint64 current = form.rowTime(TimeRow::OvertimeShare, row);
        const qint64 share = form.rowTime(TimeRow::InitialShare, row);
        if (current + remaining <= share) {
            form.showRowTime(TimeRow::OvertimeShare, row, current + remaining);
            totals.RunningZoneOverTime[row + 1] = double(current + remaining);
            return;
        }
        form.showRowTime(TimeRow::OvertimeShare, row, share);
        totals.RunningZoneOverTime[row + 1] = double(share);
        remaining -= share - current;
    }
}

void InitialTimeDistribution::clearInitialRows()
{
    for (int row = 0; row < 4; ++row) {
        for (TariffField part : {TariffField::InitTMoneyHH, TariffField::InitTMoneyMM,
                                 TariffField::InitTMoneySS})
            form.showFirstOffered({part, row});
    }
}

void InitialTimeDistribution::storeTimes(DialogTotals &totals) const
{
    const int kind = form.rateKind();
    // Every shown time is copied in seconds. Entry 0 of each zone array is not written here.
    totals.RunningTotalTime = double(form.rowTime(TimeRow::Total));
    for (int row = 0; row < 3; ++row)
        totals.RunningZoneTime[row + 1] = double(form.rowTime(TimeRow::InitialShare, row));
    // The holiday zone's time is kept only for kinds with separate telephone charges; otherwise it
    // is stored as 0.
    totals.RunningZoneTime[4] =
        Tariff::TelephoneSeparate(kind) ? double(form.rowTime(TimeRow::InitialShare, 3)) : 0;
    // Without a monthly fee, or without overtime, every overtime share is stored as 0, whatever
    // the boxes show.
    const qint64 over = Tariff::HasMonthlyFee(kind) ? overtime() : 0;
    for (int row = 0; row < 4; ++row)
        totals.RunningZoneOverTime[row + 1] =
            over > 0 ? double(form.rowTime(TimeRow::OvertimeShare, row)) : 0;
}
