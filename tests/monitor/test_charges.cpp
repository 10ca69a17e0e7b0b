/*
 * Checks the charging code on hand-built tariffs. BookSegment prices one stretch of a connection:
 * it writes the charge and the over-time charge into a MonitorState and adds them to the record's
 * running totals. ComputeMoney prices a whole month or a single zone; it returns whole yen and
 * passes the over-time charge out through its last argument. Each test builds a ConnectionRecord
 * with the helpers below, sets the booked totals a segment starts from, and compares exact values.
 * In these tests the running totals come out as the booked totals plus the new charge, so a test
 * that books twice first copies the running totals into the booked ones.
 */
#include "charges.h"
#include "monitor_state.h"
#include "text_forms.h"

#include <QTest>

#include <limits>

namespace {

// A monthly plan of 2000 yen with 10 included hours (36000 s), then 10 yen per started minute of
// over-time; callers also pass kinds other than 0 and 1 to see how those are priced.
ConnectionRecord MonthlyPlan(int rateKind)
{
    ConnectionRecord slot;
    slot.RateKind = rateKind;
    slot.StaticRateMonthMoney = 2000;
    slot.StaticRateHour = 10;
    slot.StaticOverKind = 1;
    slot.StaticRateOverMoney = 10;
    return slot;
}

// A plan charged by provider time at rate yen per started unit; the kind 2 rows below show
// unitKind 0, 1 and 2 meaning seconds, minutes and hours.
ConnectionRecord TimeRatePlan(int rateKind, int unitKind, double rate)
{
    ConnectionRecord slot;
    slot.RateKind = rateKind;
    slot.NoStaticKind = unitKind;
    slot.NoStaticRateMoney = rate;
    return slot;
}

// Telephone tariff of `zone`: `money` yen per `unit` minutes (kind 0) or seconds (kind 1).
void SetTelephone(ConnectionRecord &slot, int zone, int kind, double unit, double money)
{
    slot.TelephoneKind[zone] = kind;
    slot.TelephoneKindUnit[zone] = unit;
    slot.TelephoneMoney[zone] = money;
}

} // namespace

// Each slot is one QtTest case; a _data slot feeds rows to the slot of the same name, which
// fetches one row's columns per run.
class TestCharges : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void overTimeStartsPastIncludedHours()
    {
        ConnectionRecord slot = MonthlyPlan(0);
        // 35950 s booked leaves 50 s of the 36000 included, so this 120 s segment ends at 36070.
        slot.TotalTime = 35950;
        slot.TotalMoney = 2000;
        slot.TotalTimeZoneMoney[2] = 300;
        slot.StaticTimeZoneOverTime[2] = 5;
        MonitorState state;

        BookSegment(slot, 2, 120, state);
        QCOMPARE(state.SegmentOverCharge, 20.0); // 70 s over: two started minutes
        QCOMPARE(state.SegmentCharge, 20.0);
        QCOMPARE(slot.RunningTotalMoney, 2020.0);
        QCOMPARE(slot.RunningZoneMoney[2], 320.0);
        // The zone's over-time grows from its booked 5 s by only the 70 s past the included hours,
        // not by the whole 120 s.
        QCOMPARE(slot.RunningZoneOverTime[2], 75.0);

        // Committed: the next segment is over-time from its first second.
        slot.TotalTime = slot.RunningTotalTime;
        slot.TotalMoney = slot.RunningTotalMoney;
        slot.StaticTimeZoneOverTime[2] = slot.RunningZoneOverTime[2];
        // All 30 s are past the included hours: one started minute, 10 yen, and zone over-time 75
        // + 30 = 105.
        BookSegment(slot, 2, 30, state);
        QCOMPARE(state.SegmentCharge, 10.0);
        QCOMPARE(slot.RunningTotalMoney, 2030.0);
        QCOMPARE(slot.RunningZoneOverTime[2], 105.0);
    }

    void withinIncludedHoursCostsNothing()
    {
        ConnectionRecord slot = MonthlyPlan(0);
        slot.TotalTime = 1000;
        slot.TotalMoney = 2000;
        slot.StaticTimeZoneOverTime[1] = 7;
        MonitorState state;
        // Preset to 99 so that the 0 below proves BookSegment clears the over-time charge.
        state.SegmentOverCharge = 99;
        BookSegment(slot, 1, 600, state);
        QCOMPARE(state.SegmentCharge, 0.0);
        QCOMPARE(state.SegmentOverCharge, 0.0);
        QCOMPARE(slot.RunningTotalMoney, 2000.0);
        // 1000 + 600 stays under 36000 s, so the zone's running over-time is just its booked 7.
        QCOMPARE(slot.RunningZoneOverTime[1], 7.0);
    }

    void startedUnitsOfEveryKind_data()
    {
        QTest::addColumn<int>("rateKind");
        QTest::addColumn<int>("unitKind");
        QTest::addColumn<int>("phoneKind");
        QTest::addColumn<double>("phoneUnit");
        QTest::addColumn<qint32>("seconds");
        QTest::addColumn<double>("charge");
        // Kind 1: 10 yen per 3 minutes of telephone, no over-time yet.
        QTest::newRow("kind 1, 1 s, one started unit") << 1 << 0 << 0 << 3.0 << 1 << 10.0;
        QTest::newRow("kind 1, 180 s, one unit") << 1 << 0 << 0 << 3.0 << 180 << 10.0;
        // 181 s is one second into a second 180 s unit: ceil(181 / 180) = 2, so 20 yen.
        QTest::newRow("kind 1, 181 s, two units") << 1 << 0 << 0 << 3.0 << 181 << 20.0;
        // phoneKind 1 counts the unit in seconds: 61 s over 30 s units is three started units.
        QTest::newRow("kind 1, 30 s units, 61 s") << 1 << 0 << 1 << 30.0 << 61 << 30.0;
        // A unit of 0 is taken as 1, so 61 s is two started minutes.
        QTest::newRow("kind 1, unit 0 counts as 1 minute") << 1 << 0 << 0 << 0.0 << 61 << 20.0;
        QTest::newRow("kind 1, unit 0 counts as 1 second") << 1 << 0 << 1 << 0.0 << 7 << 70.0;
        // Telephone kind 2 prices to nothing.
        QTest::newRow("kind 1, unknown telephone kind") << 1 << 0 << 2 << 3.0 << 100 << 0.0;
        // Kind 2: 100 yen per unit of the provider's time.
        QTest::newRow("kind 2, hours, 1 s") << 2 << 2 << 0 << 1.0 << 1 << 100.0;
        QTest::newRow("kind 2, hours, 3600 s") << 2 << 2 << 0 << 1.0 << 3600 << 100.0;
        QTest::newRow("kind 2, hours, 3601 s") << 2 << 2 << 0 << 1.0 << 3601 << 200.0;
        QTest::newRow("kind 2, minutes, 61 s") << 2 << 1 << 0 << 1.0 << 61 << 200.0;
        // Seconds are their own units, so 61 s at 100 yen is 6100.
        QTest::newRow("kind 2, seconds, 61 s") << 2 << 0 << 0 << 1.0 << 61 << 6100.0;
        QTest::newRow("kind 2, unknown unit kind") << 2 << 3 << 0 << 1.0 << 61 << 0.0;
        QTest::newRow("kind 2, no time yet") << 2 << 1 << 0 << 1.0 << 0 << 0.0;
        // Kind 3: the time rate plus 10 yen per 3 minutes of telephone.
        QTest::newRow("kind 3, minutes, 181 s") << 3 << 1 << 0 << 3.0 << 181 << 400.0 + 20.0;
        // Hour units make 61 s one started hour, 100 yen; the telephone's unit of 0 becomes one
        // minute, two started, 20 yen.
        QTest::newRow("kind 3, unit 0") << 3 << 2 << 0 << 0.0 << 61 << 100.0 + 20.0;
    }
    void startedUnitsOfEveryKind()
    {
        QFETCH(int, rateKind);
        QFETCH(int, unitKind);
        QFETCH(int, phoneKind);
        QFETCH(double, phoneUnit);
        QFETCH(qint32, seconds);
        QFETCH(double, charge);
        // Kinds 0 and 1 get the monthly plan, whose booked TotalTime of 0 keeps every row inside
        // the included hours, so no over-time arises; higher kinds get a time rate of 100 yen.
        ConnectionRecord slot = rateKind <= 1 ? MonthlyPlan(rateKind) : TimeRatePlan(rateKind, unitKind, 100);
        SetTelephone(slot, 1, phoneKind, phoneUnit, 10);
        // Nonzero booked totals show that the charge is added to them, not written over them.
        slot.TotalMoney = 500;
        slot.TotalTimeZoneMoney[1] = 50;
        MonitorState state;
        BookSegment(slot, 1, seconds, state);
        QCOMPARE(state.SegmentCharge, charge);
        QCOMPARE(state.SegmentOverCharge, 0.0);
        QCOMPARE(slot.RunningTotalMoney, 500 + charge);
        QCOMPARE(slot.RunningZoneMoney[1], 50 + charge);
    }

    void fixedZoneChargesNoTelephoneTime()
    {
        ConnectionRecord slot = TimeRatePlan(3, 1, 5);
        SetTelephone(slot, 3, 0, 1, 40);
        // With the zone fixed, its 40 yen a minute (400 for these 600 s) is not booked per
        // segment.
        slot.TelephoneMoneyFix[3] = 1;
        MonitorState state;
        BookSegment(slot, 3, 600, state);
        QCOMPARE(state.SegmentCharge, 50.0); // ten minutes at 5 yen, nothing per telephone unit

        ConnectionRecord monthly = MonthlyPlan(1);
        SetTelephone(monthly, 3, 0, 1, 40);
        monthly.TelephoneMoneyFix[3] = 1;
        // 36000 booked puts this segment wholly past the included hours: 90 s is two started
        // minutes, 20 yen.
        monthly.TotalTime = 36000;
        BookSegment(monthly, 3, 90, state);
        QCOMPARE(state.SegmentCharge, 20.0); // only the over-time
        QCOMPARE(state.SegmentOverCharge, 20.0);
    }

    void monthlyPlanAddsTelephoneToOverTime()
    {
        ConnectionRecord slot = MonthlyPlan(1);
        // Zone 4 telephone is 8 yen per 60 s unit, so 61 s is two units, 16 yen, on top of the 20
        // yen over-time.
        SetTelephone(slot, 4, 1, 60, 8);
        slot.TotalTime = 36000;
        MonitorState state;
        BookSegment(slot, 4, 61, state);
        QCOMPARE(state.SegmentOverCharge, 20.0);
        QCOMPARE(state.SegmentCharge, 20.0 + 16.0);
        // Zone money starts at 0 here, so it holds the whole 36.
        QCOMPARE(slot.RunningZoneMoney[4], 36.0);
        QCOMPARE(slot.RunningZoneOverTime[4], 61.0);
    }

    void timeRatePlanHasNoOverTime()
    {
        ConnectionRecord slot = TimeRatePlan(2, 1, 10);
        // Both the booked and the running over-time of 30, and the preset over-charge of 5, are
        // set to 0 by a kind 2 booking.
        slot.StaticTimeZoneOverTime[2] = 30;
        slot.RunningZoneOverTime[2] = 30;
        MonitorState state;
        state.SegmentOverCharge = 5;
        BookSegment(slot, 2, 60, state);
        QCOMPARE(state.SegmentOverCharge, 0.0);
        QCOMPARE(slot.RunningZoneOverTime[2], 0.0);
    }

    void unknownRateKindChangesNothing()
    {
        // Kind 4 makes BookSegment leave the running totals and the state alone, so the presets
        // 123 and 7 survive.
        ConnectionRecord slot = TimeRatePlan(4, 1, 10);
        slot.RunningTotalMoney = 123;
        MonitorState state;
        state.SegmentCharge = 7;
        BookSegment(slot, 1, 60, state);
        QCOMPARE(state.SegmentCharge, 7.0);
        QCOMPARE(slot.RunningTotalMoney, 123.0);
    }

    void monthCall_data()
    {
        QTest::addColumn<int>("rateKind");
        QTest::addColumn<double>("runningTotalTime");
        QTest::addColumn<qint32>("result");
        QTest::addColumn<double>("overMoney");
        // Monthly fee 2000, discount service 300, 10 included hours, 10 yen per started minute.
        QTest::newRow("kind 0") << 0 << 36000.0 << 2000 << 0.0;
        // 36061 s is 61 s past the included 36000, two started minutes, 20 yen through over; the
        // result stays the 2000 fee.
        QTest::newRow("kind 0 past included hours") << 0 << 36061.0 << 2000 << 20.0;
        // Kind 1 adds the 300 fixed telephone amount to the fee.
        QTest::newRow("kind 1") << 1 << 36061.0 << 2300 << 20.0;
        // Kind 2 returns 0 here, although 600 connect seconds at 10 yen a minute would be 100.
        QTest::newRow("kind 2") << 2 << 36061.0 << 0 << 0.0;
        QTest::newRow("kind 3") << 3 << 36061.0 << 300 << 0.0;
        QTest::newRow("unknown kind") << 6 << 36061.0 << 0 << 0.0;
    }
    void monthCall()
    {
        QFETCH(int, rateKind);
        QFETCH(double, runningTotalTime);
        QFETCH(qint32, result);
        QFETCH(double, overMoney);
        ConnectionRecord tariff = MonthlyPlan(rateKind);
        tariff.TelephoneFixAmountMoney = 300;
        tariff.NoStaticKind = 1;
        tariff.NoStaticRateMoney = 10;
        // Preset to 99 so that each row shows ComputeMoney writes over, even when it writes 0.
        double over = 99;
        QCOMPARE(ComputeMoney(tariff, runningTotalTime, ZoneValues {}, 600, -1, over), result);
        QCOMPARE(over, overMoney);
    }

    void zoneCall_data()
    {
        QTest::addColumn<int>("rateKind");
        QTest::addColumn<int>("noHoliday");
        QTest::addColumn<int>("timeZone");
        QTest::addColumn<double>("connectSeconds");
        QTest::addColumn<qint32>("result");
        QTest::addColumn<double>("overMoney");
        // Zone z (timeZone z - 1): 10 yen per 3 minutes, zone 2 fixed at 1500 yen a month;
        // 95 s of over-time in zone z; time rate 10 yen per started minute.
        QTest::newRow("kind 0: over-time only") << 0 << 0 << 0 << 400.0 << 0 << 20.0;
        // 400 s is ceil(400 / 180) = 3 telephone units, 30 yen; the 95 s of zone over-time is two
        // started minutes, 20 yen.
        QTest::newRow("kind 1: telephone by time") << 1 << 0 << 0 << 400.0 << 30 << 20.0;
        // The fixed 1500 is charged whole whatever the seconds, even 0.
        QTest::newRow("kind 1: fixed zone whatever the time") << 1 << 0 << 1 << 400.0 << 1500 << 20.0;
        QTest::newRow("kind 1: fixed zone without time") << 1 << 0 << 1 << 0.0 << 1500 << 20.0;
        // With TelephoneMoneyNoHoliday set, zone 4 adds no telephone charge; 4000 s would
        // otherwise be 23 units, 230 yen.
        QTest::newRow("kind 1: no holiday rate, zone 4") << 1 << 1 << 3 << 4000.0 << 0 << 20.0;
        QTest::newRow("kind 1: holiday rate, zone 4") << 1 << 0 << 3 << 400.0 << 30 << 20.0;
        // 400 s at the time rate is 7 started minutes, 70 yen; kind 2 gives no over-time, so over
        // is 0.
        QTest::newRow("kind 2: time rate") << 2 << 0 << 2 << 400.0 << 70 << 0.0;
        QTest::newRow("kind 2: no time") << 2 << 0 << 2 << 0.0 << 0 << 0.0;
        QTest::newRow("kind 3: time rate and telephone") << 3 << 0 << 2 << 400.0 << 70 + 30 << 0.0;
        QTest::newRow("kind 3: fixed zone") << 3 << 0 << 1 << 400.0 << 70 + 1500 << 0.0;
        // Only the telephone part is dropped; the time rate's 70 remains.
        QTest::newRow("kind 3: no holiday rate, zone 4") << 3 << 1 << 3 << 400.0 << 70 << 0.0;
        QTest::newRow("unknown kind") << 5 << 0 << 0 << 400.0 << 0 << 0.0;
        // timeZone 4 prices nothing, not even the over-time.
        QTest::newRow("zone out of range") << 1 << 0 << 4 << 400.0 << 0 << 0.0;
    }
    void zoneCall()
    {
        QFETCH(int, rateKind);
        QFETCH(int, noHoliday);
        QFETCH(int, timeZone);
        QFETCH(double, connectSeconds);
        QFETCH(qint32, result);
        QFETCH(double, overMoney);
        ConnectionRecord tariff = MonthlyPlan(rateKind);
        tariff.NoStaticKind = 1;
        tariff.NoStaticRateMoney = 10;
        tariff.TelephoneMoneyNoHoliday = noHoliday;
        // Every zone is first 10 yen per 3 minutes; zone 2 is then made fixed at 1500.
        for (int zone = FirstZone; zone <= LastZone; ++zone)
            SetTelephone(tariff, zone, 0, 3, 10);
        tariff.TelephoneMoney[2] = 1500;
        tariff.TelephoneMoneyFix[2] = 1;
        ZoneValues overTime {};
        // Over-time goes at index timeZone + 1, the zone the row asks for; when that passes
        // LastZone the 95 goes to index 0 so the write stays inside the array.
        overTime[timeZone + 1 <= LastZone ? timeZone + 1 : 0] = 95;
        double over = 99;
        // The 40000 total seconds are past the included 36000, yet over is only the zone
        // over-time's 20; 4000 s would be 670.
        QCOMPARE(ComputeMoney(tariff, 40000, overTime, connectSeconds, timeZone, over), result);
        QCOMPARE(over, overMoney);
    }

    void telephoneUnitZeroCountsAsOne()
    {
        ConnectionRecord tariff = TimeRatePlan(3, 1, 0);
        SetTelephone(tariff, 1, 0, 0, 10);
        double over = 0;
        // A time rate of 0 leaves only the telephone: unit 0 is one minute, and 121 s is three
        // started minutes, 30 yen.
        QCOMPARE(ComputeMoney(tariff, 0, ZoneValues {}, 121, 0, over), 30);
    }

    void roundsHalfToEven_data()
    {
        QTest::addColumn<double>("yen");
        QTest::addColumn<qint32>("result");
        QTest::newRow("1234.5 down to even") << 1234.5 << 1234;
        QTest::newRow("1235.5 up to even") << 1235.5 << 1236;
        QTest::newRow("1234.4") << 1234.4 << 1234;
        QTest::newRow("1234.6") << 1234.6 << 1235;
        // Halves go to the even neighbour, so 0.5 and -0.5 both give 0, not a value away from
        // zero.
        QTest::newRow("0.5 to 0") << 0.5 << 0;
        QTest::newRow("-0.5 to 0") << -0.5 << 0;
        QTest::newRow("-1.5 to -2") << -1.5 << -2;
        QTest::newRow("-2.5 to -2") << -2.5 << -2;
        // 1e12 is past qint32, so the result is clamped to the limit rather than wrapped.
        QTest::newRow("too large is held at the 32-bit maximum")
            << 1e12 << std::numeric_limits<qint32>::max();
        QTest::newRow("too small is held at the 32-bit minimum")
            << -1e12 << std::numeric_limits<qint32>::min();
    }
    void roundsHalfToEven()
    {
        QFETCH(double, yen);
        QFETCH(qint32, result);
        ConnectionRecord tariff = MonthlyPlan(0);
        // With kind 0, no time and timeZone -1 the result is the fee alone, so it shows how
        // StaticRateMonthMoney rounds.
        tariff.StaticRateMonthMoney = yen;
        double over = 0;
        QCOMPARE(ComputeMoney(tariff, 0, ZoneValues {}, 0, -1, over), result);
    }

    // Mended: a zone's fixed charge in its opening row (FormatYen) and in the dialog's month
    // total (ComputeMoney) round alike, so the row shows what it adds.
    void fixedZoneChargeRowMatchesTheTotal_data()
    {
        QTest::addColumn<double>("yen");
        QTest::newRow("0.5") << 0.5;
        QTest::newRow("1.5") << 1.5;
        QTest::newRow("2.5") << 2.5;
        QTest::newRow("1234.5") << 1234.5;
        QTest::newRow("1235.5") << 1235.5;
        // 1800.4 has no half and rounds down to 1800 either way.
        QTest::newRow("1800.4") << 1800.4;
        QTest::newRow("-0.5") << -0.5;
        QTest::newRow("-2.5") << -2.5;
    }
    void fixedZoneChargeRowMatchesTheTotal()
    {
        QFETCH(double, yen);
        ConnectionRecord tariff = MonthlyPlan(1);
        // Zone 3, reached as timeZone 2, is fixed at the row's yen, so the total is that charge
        // rounded.
        SetTelephone(tariff, 3, 0, 1, yen);
        tariff.TelephoneMoneyFix[3] = 1;
        double over = 0;
        const qint32 counted = ComputeMoney(tariff, 0, ZoneValues {}, 600, 2, over);
        // FormatYen gets the raw double and the rounded qint32; equal texts mean the row shows
        // what the total adds, such as 2.5 and 2 both showing as 2.
        QCOMPARE(FormatYen(yen), FormatYen(counted));
    }

    void zoneChargesRoundHalfToEven()
    {
        // timeZone 0 prices zone 1 at this rate, and odd seconds land exactly on half yen.
        ConnectionRecord timeRate = TimeRatePlan(2, 0, 0.5); // half a yen per started second
        double over = 0;
        QCOMPARE(ComputeMoney(timeRate, 0, ZoneValues {}, 3, 0, over), 2); // 1.5
        QCOMPARE(ComputeMoney(timeRate, 0, ZoneValues {}, 5, 0, over), 2); // 2.5
        QCOMPARE(ComputeMoney(timeRate, 0, ZoneValues {}, 7, 0, over), 4); // 3.5
    }
};

// Runs every slot without creating a QApplication, as these tests need no event loop.
QTEST_APPLESS_MAIN(TestCharges)
#include "test_charges.moc"
