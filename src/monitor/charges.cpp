/*
 * Prices the seconds of a connection against its entry's tariff and works out the amounts the
 * dialog shows. BookSegment takes an entry's committed totals plus one segment's seconds and
 * writes the results into the running fields. For kinds 0 and 1 it charges overtime past the
 * included hours; for kinds 2 and 3 it charges the time rate. Either way it adds the timed
 * telephone charge where the telephone is billed separately, and leaves the segment's charge in
 * the monitor state. ComputeMoney derives month-wide or per-zone yen from such running values,
 * returning the overtime charge through overMoney.
 */
#include "charges.h"

#include "monitor_state.h"
#include "month_fixed_fees.h"
#include "text_forms.h"

#include <cmath>
#include <limits>

namespace {

// Started units of `unitSeconds` in `seconds`: a started unit counts in full.
double StartedUnits(double seconds, double unitSeconds)
{
    // The negated test also catches NaN, so zero, negative or NaN seconds start no unit; 61
    // seconds in minute units gives ceil(61/60) = 2.
    if (!(seconds > 0))
        return 0;
    return std::ceil(seconds / unitSeconds);
}

// Provider units: 0 seconds, 1 minutes, 2 hours; any other kind charges nothing.
double ProviderUnits(double seconds, int unitKind)
{
    switch (unitKind) {
    case 0:
        return StartedUnits(seconds, 1);
    case 1:
        return StartedUnits(seconds, 60);
    case 2:
        return StartedUnits(seconds, 3600);
    default:
        return 0;
    }
}

// Telephone units of `unit` minutes (kind 0) or seconds (kind 1). A unit of 0 would divide
// by zero, so it counts as 1.
double TelephoneUnits(const ConnectionRecord &tariff, int zone, double seconds)
{
    const double unit = tariff.TelephoneKindUnit[zone] > 0 ? tariff.TelephoneKindUnit[zone] : 1;
    switch (tariff.TelephoneKind[zone]) {
    case 0:
        return StartedUnits(seconds, 60 * unit);
    case 1:
        return StartedUnits(seconds, unit);
    default:
        return 0;
    }
}

double TimedTelephoneCharge(const ConnectionRecord &tariff, int zone, double seconds)
{
    // A zone with any nonzero fixed flag is charged nothing per segment by time.
    if (tariff.TelephoneMoneyFix[zone] != 0)
        return 0;
    return tariff.TelephoneMoney[zone] * TelephoneUnits(tariff, zone, seconds);
}

double OverTimeCharge(const ConnectionRecord &tariff, double overSeconds)
{
    return tariff.StaticRateOverMoney * ProviderUnits(overSeconds, tariff.StaticOverKind);
}

double TimeRateCharge(const ConnectionRecord &tariff, double seconds)
{
    return tariff.NoStaticRateMoney * ProviderUnits(seconds, tariff.NoStaticKind);
}

// The zone's telephone charge for the dialog: nothing for a zone without a holiday rate,
// the fixed monthly charge for a fixed zone, otherwise by time.
double DialogTelephoneCharge(const ConnectionRecord &tariff, int zone, double seconds)
{
    if (!tariff.UsesZone(zone))
        return 0;
    // Only a flag of exactly 1 takes the fixed charge here; any other value is priced by time,
    // whereas TimedTelephoneCharge zeroes every nonzero flag.
    if (tariff.TelephoneMoneyFix[zone] == 1)
        return FixedZoneCharge(tariff, zone);
    return tariff.TelephoneMoney[zone] * TelephoneUnits(tariff, zone, seconds);
}

// Nearest whole yen, halves to the even one as every amount is shown, held within 32 bits.
qint32 RoundHalfEven(double yen)
{
    // A NaN cast to an integer would be undefined, so it is shown as 0; amounts beyond 32 bits are
    // pinned to the limits below.
    if (std::isnan(yen))
        return 0;
    const double rounded = RoundYen(yen);
    constexpr double low = std::numeric_limits<qint32>::min();
    constexpr double high = std::numeric_limits<qint32>::max();
    if (rounded < low)
        return std::numeric_limits<qint32>::min();
    if (rounded > high)
        return std::numeric_limits<qint32>::max();
    return static_cast<qint32>(rounded);
}

} // namespace

void BookSegment(ConnectionRecord &slot, int zone, qint32 segmentSeconds, MonitorState &state)
{
    // An out-of-range zone books nothing: running totals and the state's charges stay as they
    // were.
    if (zone < FirstZone || zone > LastZone)
        return;
    // Running values are always the committed totals plus this segment, so booking the same open
    // segment again with more seconds replaces the earlier result instead of adding to it.
    slot.RunningTotalTime = slot.TotalTime + segmentSeconds;
    slot.RunningZoneTime[zone] = slot.TotalTimeZoneTime[zone] + segmentSeconds;
    const double seconds = segmentSeconds;
    double over = 0;
    switch (slot.RateKind) {
    case 0:
    case 1: {
        state.SegmentOverCharge = 0;
        const double includedSeconds = slot.StaticRateHour * 3600;
        if (slot.RunningTotalTime > includedSeconds) {
            // With 1 included hour (3600 s), TotalTime 3000 and a 900 s segment, running is 3900,
            // so 300 s are over; had TotalTime already been 3700, all 900 s would be over.
            over = slot.TotalTime > includedSeconds ? seconds : slot.RunningTotalTime - includedSeconds;
            state.SegmentOverCharge = OverTimeCharge(slot, over);
        }
        const double phone = slot.TelephoneSeparate() ? TimedTelephoneCharge(slot, zone, seconds) : 0;
        state.SegmentCharge = phone + state.SegmentOverCharge;
        break;
    }
    case 2:
    case 3:
        state.SegmentOverCharge = 0;
        state.SegmentCharge = TimeRateCharge(slot, seconds);
        if (slot.TelephoneSeparate())
            state.SegmentCharge += TimedTelephoneCharge(slot, zone, seconds);
        break;
    default:
        // An unknown kind returns before the running money is written, leaving the state's charges
        // from the previous booking.
        return;
    }
    slot.RunningTotalMoney = slot.TotalMoney + state.SegmentCharge;
    slot.RunningZoneMoney[zone] = slot.TotalTimeZoneMoney[zone] + state.SegmentCharge;
    // Time-rate kinds carry no overtime, so their zone over time is held at 0.
    slot.RunningZoneOverTime[zone] = slot.RateKind <= 1 ? slot.StaticTimeZoneOverTime[zone] + over : 0;
}

qint32 ComputeMoney(const ConnectionRecord &tariff, double runningTotalTime,
                    const ZoneValues &runningZoneOverTime, double connectSeconds, int timeZone,
                    double &overMoney)
{
    overMoney = 0;
    const bool monthlyPlan = tariff.HasMonthlyFee();
    const bool timeRatePlan = tariff.RateKind == 2 || tariff.RateKind == 3;
    const bool telephoneSeparate = tariff.TelephoneSeparate();
    if (!monthlyPlan && !timeRatePlan)
        return 0;

    double yen = 0;
    // A zone of -1 asks for the whole month: fixed fees without the zones' own charges, and
    // overtime on the total running time past the included hours.
    if (timeZone == -1) {
        // The month's fixed fees but the zones' own, which the zones' charges hold.
        for (const FixedFee &fee : MonthFixedFeeList(tariff)) {
            if (fee.kind != FixedFee::ZoneCharge)
                yen += fee.amount;
        }
        const double includedSeconds = tariff.StaticRateHour * 3600;
        if (monthlyPlan && runningTotalTime > includedSeconds)
            overMoney = OverTimeCharge(tariff, runningTotalTime - includedSeconds);
        return RoundHalfEven(yen);
    }
    // Otherwise timeZone is an offset from FirstZone; offsets outside the zones give 0 with
    // overMoney left at 0.
    if (timeZone < 0 || timeZone > LastZone - FirstZone)
        return 0;

    const int zone = timeZone + FirstZone;
    if (monthlyPlan)
        overMoney = OverTimeCharge(tariff, runningZoneOverTime[zone]);
    if (timeRatePlan)
        yen += TimeRateCharge(tariff, connectSeconds);
    if (telephoneSeparate)
        yen += DialogTelephoneCharge(tariff, zone, connectSeconds);
    return RoundHalfEven(yen);
}
