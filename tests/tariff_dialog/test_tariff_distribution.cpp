// The initial elapsed time, its distribution over the zones and the overtime, on the model.
#include "tariff_fixture.h"

using F = TariffField;

namespace {

// Types hours, minutes and seconds into one row of a distribution.
void typeRow(TariffDialogModel &m, F hoursField, int row, int h, int mi = 0, int s = 0)
{
    // Relies on the minutes and seconds fields following the hours field in TariffField, at +1 and
    // +2.
    m.typeText(hoursField, row, QString::number(h));
    m.typeText(static_cast<F>(int(hoursField) + 1), row, QString::number(mi));
    m.typeText(static_cast<F>(int(hoursField) + 2), row, QString::number(s));
}

QString rowText(const TariffDialogModel &m, F hoursField, int row)
{
    // Joins the three texts as shown, without padding; for example 4 hours gives "4:0:0".
    return m.form().text(hoursField, row) + ':' + m.form().text(static_cast<F>(int(hoursField) + 1), row) + ':'
        + m.form().text(static_cast<F>(int(hoursField) + 2), row);
}

} // namespace

// Works on the dialog model without widgets, checking how the initial time is split into zone rows
// and overtime shares.
class TestTariffDistribution : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void timeEditorsCheckWhatIsTyped_data();
    void timeEditorsCheckWhatIsTyped();
    void aRowIsCutBackToWhatTheOthersLeave();
    void aRowNeverPushesTheRowsPastTheTotal();
    void changingTheTotalThrowsAwayBothDistributions();
    void okFillsTheLastShownRow_data();
    void okFillsTheLastShownRow();
    void overtimeIsShownOnceRowsHoldTime();
    void okGivesTheOvertimeToTheLaterZonesFirst_data();
    void okGivesTheOvertimeToTheLaterZonesFirst();
    void aRaisedOvertimeRowIsCutBack();
    void anOvertimeRowNeverPushesTheSharesPastTheOvertime();
    void aTypedOvertimeShareSurvivesTypedIncludedHours();
    void noOvertimeWithoutAMonthlyPlanOrIncludedHours_data();
    void noOvertimeWithoutAMonthlyPlanOrIncludedHours();
    void holidayTimeIsStoredOnlyWithSeparateTelephoneCharges();
    void storingForCommitWithNoTimeRebooksTheFees();
    void aTabLeftBeforeOkKeepsItsOldMoney();
};

// Hours are accepted from 0 to 999; minutes and seconds from 0 to 59. Anything else is shown as
// "0", including more than three digits, letters, a minus sign or a fraction.
void TestTariffDistribution::timeEditorsCheckWhatIsTyped_data()
{
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::newRow("150 hours") << int(F::InitHH) << "150" << "150";
    QTest::newRow("999 hours") << int(F::InitHH) << "999" << "999";
    QTest::newRow("1000 hours") << int(F::InitHH) << "1000" << "0";
    QTest::newRow("letters") << int(F::InitHH) << "1a" << "0";
    QTest::newRow("negative") << int(F::InitHH) << "-5" << "0";
    QTest::newRow("fraction") << int(F::InitHH) << "1.5" << "0";
    QTest::newRow("59 minutes") << int(F::InitMM) << "59" << "59";
    QTest::newRow("60 minutes") << int(F::InitMM) << "60" << "0";
    QTest::newRow("60 seconds") << int(F::InitSS) << "60" << "0";
}

// A refused text is replaced and highlighted in full, while an accepted text is shown as typed and
// not highlighted. Either way, the tab counts as changed.
void TestTariffDistribution::timeEditorsCheckWhatIsTyped()
{
    QFETCH(int, field);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    TariffFixture fx;
    SetMonthlyPlan(fx.table.slots[0], 3000, 50);
    fx.open();
    fx.model->typeText(F(field), 0, typed);
    QCOMPARE(fx.model->form().text(F(field)), shown);
    QCOMPARE(fx.model->form().selectedInFull(F(field)), shown != typed);
    QVERIFY(fx.model->tabChanged(1));
}

void TestTariffDistribution::aRowIsCutBackToWhatTheOthersLeave()
{
    // The total is 10 hours and row 0 takes 6, leaving 4. Typing 5 in row 1 is therefore cut back
    // to 4; typing 3 is within the limit and is kept, and row 0 is not touched.
    TariffFixture fx;
    TariffDialogModel &m = fx.openMonthlyPlan(3000, 50, 10 * Hour);
    typeRow(m, F::InitTMoneyHH, 0, 6);
    m.typeText(F::InitTMoneyHH, 1, "5");
    QCOMPARE(rowText(m, F::InitTMoneyHH, 1), QString("4:0:0"));
    m.typeText(F::InitTMoneyHH, 1, "3");
    QCOMPARE(rowText(m, F::InitTMoneyHH, 1), QString("3:0:0"));
    QCOMPARE(rowText(m, F::InitTMoneyHH, 0), QString("6:0:0"));
}

void TestTariffDistribution::aRowNeverPushesTheRowsPastTheTotal()
{
    // The holiday row holds time while hidden; shown again, the rows exceed the total, and a
    // row that is then changed takes nothing rather than the whole total.
    TariffFixture fx;
    // Trace: rate kind 1 shows the holiday row, which gets 3 hours. Kind 0 hides it but keeps the
    // 3 hours, and rows 0 and 1 get 6 + 4 = 10. Under kind 1 again the rows hold 13 hours against
    // a total of 10. The room left for row 2 is 10 − 13, so the model gives it 0.
    TariffDialogModel &m = fx.openMonthlyPlan(3000, 50, 10 * Hour);
    m.chooseRateKind(1);
    m.typeText(F::InitTMoneyHH, 3, "3");
    m.chooseRateKind(0);
    m.typeText(F::InitTMoneyHH, 0, "6");
    m.typeText(F::InitTMoneyHH, 1, "4");
    m.chooseRateKind(1);
    m.typeText(F::InitTMoneyHH, 2, "1");
    QCOMPARE(rowText(m, F::InitTMoneyHH, 2), QString("0:0:0"));
}

void TestTariffDistribution::changingTheTotalThrowsAwayBothDistributions()
{
    // The record starts with a 25-hour total, all of it in the day zone (index 1), and 5 of those
    // hours as overtime, since 20 hours are included.
    TariffFixture fx;
    ConnectionRecord &r = fx.table.slots[0];
    SetMonthlyPlan(r, 3000, 20);
    SetMonthTime(r, 25 * Hour);
    r.TotalTimeZoneTime = r.RunningZoneTime = {0, 25 * Hour, 0, 0, 0};
    r.StaticTimeZoneOverTime = r.RunningZoneOverTime = {0, 5 * Hour, 0, 0, 0};
    fx.open();
    TariffDialogModel &m = *fx.model;
    QCOMPARE(rowText(m, F::InitTMoneyHH, 0), QString("25:0:0"));
    QCOMPARE(rowText(m, F::InitOverHH, 0), QString("5:0:0"));
    // A new total of 12 clears every row and every overtime share, both on screen and in the
    // working copy. The rows then offer values up to the new total.
    m.typeText(F::InitHH, 0, "12");
    for (int row = 0; row < 4; ++row)
        QCOMPARE(rowText(m, F::InitTMoneyHH, row), QString("0:0:0"));
    QCOMPARE(m.form().offered(F::InitTMoneyHH, 0).last(), QString("12"));
    QCOMPARE(fx.model->workingCopy().totals[0].RunningZoneTime[1], 0.0);
    QCOMPARE(fx.model->workingCopy().totals[0].RunningZoneOverTime[1], 0.0);
    // A refused total counts as a change to 0 as well, so no row keeps more than it shows.
    typeRow(m, F::InitTMoneyHH, 0, 6);
    // Row 0 held 6 hours before the refused text, so this checks that the reset to "0" also clears
    // it.
    m.typeText(F::InitHH, 0, "x");
    QCOMPARE(m.form().text(F::InitHH), QString("0"));
    QCOMPARE(rowText(m, F::InitTMoneyHH, 0), QString("0:0:0"));
}

void TestTariffDistribution::okFillsTheLastShownRow_data()
{
    // The last shown row is night (row 2) under kind 0, or under kind 1 when the no-holiday box is
    // ticked. It is holiday (row 3) under kind 1 when holiday time is shown.
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("noHoliday");
    QTest::addColumn<int>("lastRow");
    QTest::newRow("kind 0: night") << 0 << false << 2;
    QTest::newRow("kind 1: holiday") << 1 << false << 3;
    QTest::newRow("kind 1 without holiday discount: night") << 1 << true << 2;
}

void TestTariffDistribution::okFillsTheLastShownRow()
{
    QFETCH(int, kind);
    QFETCH(bool, noHoliday);
    QFETCH(int, lastRow);
    TariffFixture fx;
    ConnectionRecord &r = fx.table.slots[0];
    SetMonthlyPlan(r, 3000, 50);
    r.RateKind = kind;
    r.TelephoneMoney = {0, 10, 10, 10, 10};
    r.TelephoneMoneyNoHoliday = noHoliday ? 1 : 0;
    // Books a 10-hour month for the record, so OK has a total to distribute.
    SetBookedMonth(r, 10 * Hour, 0);
    fx.open();
    TariffDialogModel &m = *fx.model;
    // Only 6 of the 10 hours are placed. OK puts the remaining 4 into the last shown row, which is
    // stored at index lastRow + 1.
    typeRow(m, F::InitTMoneyHH, 0, 6);
    QVERIFY(m.pressOk());
    QCOMPARE(rowText(m, F::InitTMoneyHH, lastRow), QString("4:0:0"));
    QCOMPARE(r.TotalTimeZoneTime[lastRow + 1], double(4 * Hour));
    QCOMPARE(r.TotalTimeZoneTime[1], double(6 * Hour));
    QCOMPARE(r.TotalTime, double(10 * Hour));
}

void TestTariffDistribution::overtimeIsShownOnceRowsHoldTime()
{
    // 25 hours against 20 included hours gives 5 hours of overtime. The label shows this at once,
    // but the frame for the overtime split appears only after rows hold time. Only row 0 gets a
    // share line, because row 1 is empty and row 3 is hidden.
    TariffFixture fx;
    TariffDialogModel &m = fx.openMonthlyPlan(3000, 20, 25 * Hour);
    QVERIFY(m.form().frameShown(TariffFrame::FrameOver));
    QVERIFY(!m.form().frameShown(TariffFrame::FrameOverTime));
    QCOMPARE(m.form().overLabel(0) + ':' + m.form().overLabel(1) + ':' + m.form().overLabel(2), QString("5:0:0"));
    typeRow(m, F::InitTMoneyHH, 0, 20);
    typeRow(m, F::InitTMoneyHH, 3, 5); // the holiday row is hidden under rate kind 0
    QVERIFY(m.form().frameShown(TariffFrame::FrameOverTime));
    QVERIFY(m.form().frameShown(TariffFrame::FrameInitO, 0));
    QVERIFY(!m.form().frameShown(TariffFrame::FrameInitO, 1));
    QVERIFY(!m.form().frameShown(TariffFrame::FrameInitO, 3));
    // The overtime row offers values up to the 5 overtime hours.
    QCOMPARE(m.form().offered(F::InitOverHH, 0).last(), QString("5"));
}

void TestTariffDistribution::okGivesTheOvertimeToTheLaterZonesFirst_data()
{
    // Each case puts 25 hours in the rows, which is 5 hours of overtime. Case one: night's 3 hours
    // are taken first, then 2 from evening. Case two: night's 7 hours cover all 5.
    QTest::addColumn<QList<int>>("hours"); // initial-time rows day, evening, night
    QTest::addColumn<QList<int>>("over");  // overtime shares after OK
    QTest::newRow("night then evening") << QList<int> {20, 2, 3} << QList<int> {0, 2, 3};
    QTest::newRow("night alone") << QList<int> {18, 0, 7} << QList<int> {0, 0, 5};
}

void TestTariffDistribution::okGivesTheOvertimeToTheLaterZonesFirst()
{
    QFETCH(QList<int>, hours);
    QFETCH(QList<int>, over);
    TariffFixture fx;
    ConnectionRecord &r = fx.table.slots[0];
    SetMonthlyPlan(r, 3000, 20);
    SetBookedMonth(r, 25 * Hour, 0);
    fx.open();
    for (int row = 0; row < 3; ++row)
        typeRow(*fx.model, F::InitTMoneyHH, row, hours[row]);
    QVERIFY(fx.model->pressOk());
    for (int row = 0; row < 3; ++row)
        QCOMPARE(r.StaticTimeZoneOverTime[row + 1], double(over[row] * Hour));
    // Under rate kind 0 the holiday zone never gets overtime.
    QCOMPARE(r.StaticTimeZoneOverTime[4], 0.0);
    // 5 started hours of overtime at 10 yen a minute, on top of the monthly fee.
    QCOMPARE(r.TotalMoney, 3000.0 + 5 * 60 * 10);
}

void TestTariffDistribution::aRaisedOvertimeRowIsCutBack()
{
    // With 5 hours of overtime and 3 of them given to row 0, typing 4 in row 1 is cut to the 2
    // that are left. The working copy is updated at once: 3 hours at index 1 and 2 hours at index
    // 2.
    TariffFixture fx;
    TariffDialogModel &m = fx.openMonthlyPlan(3000, 20, 25 * Hour);
    typeRow(m, F::InitTMoneyHH, 0, 20);
    typeRow(m, F::InitTMoneyHH, 1, 5);
    m.typeText(F::InitOverHH, 0, "3");
    m.typeText(F::InitOverHH, 1, "4");
    QCOMPARE(rowText(m, F::InitOverHH, 1), QString("2:0:0"));
    QCOMPARE(fx.model->workingCopy().totals[0].RunningZoneOverTime[2], double(2 * Hour));
    QCOMPARE(fx.model->workingCopy().totals[0].RunningZoneOverTime[1], double(3 * Hour));
}

void TestTariffDistribution::anOvertimeRowNeverPushesTheSharesPastTheOvertime()
{
    // Typed included hours keep the shares, so they may exceed the smaller overtime; a row
    // that is then changed takes nothing rather than the whole overtime.
    TariffFixture fx;
    // The rows hold 20 + 2 + 3 = 25 hours, and the overtime shares get 2 + 2 = 4 of the 5 overtime
    // hours. Raising the included hours to 23 cuts overtime to 2, but the 4 hours of shares are
    // kept. Row 0 then gets 2 − 4, which the model turns into 0.
    TariffDialogModel &m = fx.openMonthlyPlan(3000, 20, 25 * Hour);
    typeRow(m, F::InitTMoneyHH, 0, 20);
    typeRow(m, F::InitTMoneyHH, 1, 2);
    typeRow(m, F::InitTMoneyHH, 2, 3);
    m.typeText(F::InitOverHH, 1, "2");
    m.typeText(F::InitOverHH, 2, "2");
    m.typeText(F::StaticRateHour, 0, "23"); // 2:00:00 of overtime
    QCOMPARE(rowText(m, F::InitOverHH, 2), QString("2:0:0"));
    m.typeText(F::InitOverHH, 0, "1");
    QCOMPARE(rowText(m, F::InitOverHH, 0), QString("0:0:0"));
    QCOMPARE(fx.model->workingCopy().totals[0].RunningZoneOverTime[1], 0.0);
}

void TestTariffDistribution::aTypedOvertimeShareSurvivesTypedIncludedHours()
{
    TariffFixture fx;
    // The same kind of edit behaves differently by source. Text typed into the included hours
    // keeps the overtime shares, while a value picked from the offered list clears them.
    TariffDialogModel &m = fx.openMonthlyPlan(3000, 20, 25 * Hour);
    typeRow(m, F::InitTMoneyHH, 0, 25);
    m.typeText(F::InitOverHH, 0, "2");
    m.typeText(F::StaticRateHour, 0, "19"); // typed: the shares stay
    QCOMPARE(m.form().text(F::InitOverHH, 0), QString("2"));
    m.pickText(F::StaticRateHour, 0, "18"); // picked: the shares are cleared
    QCOMPARE(m.form().text(F::InitOverHH, 0), QString("0"));
}

// None of these cases has overtime. Kinds 2 and 3 have no monthly plan, kind 0 has no included
// hours, and under kind 1 the 20-hour total equals the 20 included hours.
void TestTariffDistribution::noOvertimeWithoutAMonthlyPlanOrIncludedHours_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("hours");
    QTest::addColumn<int>("total");
    QTest::newRow("time rate") << 2 << "20" << 25;
    QTest::newRow("time rate, telephone separate") << 3 << "20" << 25;
    QTest::newRow("no included hours") << 0 << "" << 25;
    QTest::newRow("within the included hours") << 1 << "20" << 20;
}

void TestTariffDistribution::noOvertimeWithoutAMonthlyPlanOrIncludedHours()
{
    QFETCH(int, kind);
    QFETCH(QString, hours);
    QFETCH(int, total);
    TariffFixture fx;
    ConnectionRecord &r = fx.table.slots[0];
    SetMonthlyPlan(r, 3000, 20);
    SetMonthTime(r, 25 * Hour);
    r.StaticTimeZoneOverTime = r.RunningZoneOverTime = {0, 5 * Hour, 0, 0, 0};
    fx.open();
    TariffDialogModel &m = *fx.model;
    // The record starts with 5 hours of overtime in zone 1. After the tab is stored, every
    // overtime zone must be 0, not just hidden on screen.
    m.chooseRateKind(kind);
    m.typeText(F::StaticRateHour, 0, hours);
    m.typeText(F::InitHH, 0, QString::number(total));
    typeRow(m, F::InitTMoneyHH, 0, total);
    QVERIFY(!m.form().frameShown(TariffFrame::FrameOver));
    QVERIFY(!m.form().frameShown(TariffFrame::FrameOverTime));
    StoreTab(m, 1, false);
    for (int zone = 1; zone <= 4; ++zone)
        QCOMPARE(m.workingCopy().totals[0].RunningZoneOverTime[zone], 0.0);
}

void TestTariffDistribution::holidayTimeIsStoredOnlyWithSeparateTelephoneCharges()
{
    // Holiday time is kept only under rate kind 1. The same 4 hours are stored as 4 hours first,
    // then as 0 once kind 0 is chosen.
    TariffFixture fx;
    ConnectionRecord &r = fx.table.slots[0];
    SetMonthlyPlan(r, 3000, 50);
    r.RateKind = 1;
    SetMonthTime(r, 10 * Hour);
    fx.open();
    TariffDialogModel &m = *fx.model;
    typeRow(m, F::InitTMoneyHH, 3, 4);
    StoreTab(m, 1, false);
    QCOMPARE(m.workingCopy().totals[0].RunningZoneTime[4], double(4 * Hour));
    m.chooseRateKind(0);
    StoreTab(m, 1, false);
    QCOMPARE(m.workingCopy().totals[0].RunningZoneTime[4], 0.0);
}

void TestTariffDistribution::storingForCommitWithNoTimeRebooksTheFees()
{
    // The booked month has no time. Storing for a commit recomputes the money as the monthly fee
    // 3000 + the flat fee 500 + zone 0's fixed charge 1000 = 4500. The per-time zone charges give
    // 0, and the booked 9999 is dropped.
    TariffFixture fx;
    ConnectionRecord &r = fx.table.slots[0];
    SetMonthlyPlan(r, 3000, 20);
    r.RateKind = 1;
    r.TelephoneFixAmountMoney = 500;
    r.TelephoneMoney = {0, 1000, 10, 10, 10};
    r.TelephoneMoneyFix = {0, 1, 0, 0, 0};
    r.TelephoneKindUnit = {0, 1, 3, 3, 3};
    SetBookedMonth(r, 0, 9999);
    fx.open();
    StoreTab(*fx.model, 1, true);
    QVERIFY(!fx.model->workingCopy().entries[0].IncludedStaticRate);
    QCOMPARE(fx.model->workingCopy().totals[0].RunningTotalMoney, 3000.0 + 500 + 1000);
    QCOMPARE(fx.model->workingCopy().totals[0].RunningZoneMoney[1], 1000.0);
    QCOMPARE(fx.model->workingCopy().totals[0].RunningZoneMoney[2], 0.0);
}

void TestTariffDistribution::aTabLeftBeforeOkKeepsItsOldMoney()
{
    // Entry A gets a total of 2 hours, and then another tab is selected before OK. The committed
    // time is 2 hours, but the money stays at the 3000 that was booked. TotalTime is written as "
    // 7200" (2 × 3600, with a leading space).
    TariffFixture fx({"A", "B"});
    ConnectionRecord &a = fx.table.slots[0];
    SetMonthlyPlan(a, 3000, 1);
    SetBookedMonth(a, 0, 3000);
    fx.open();
    fx.model->typeText(F::InitHH, 0, "2");
    fx.model->switchToTab(2);
    QVERIFY(fx.model->pressOk());
    QCOMPARE(a.TotalTime, double(2 * Hour));
    QCOMPARE(a.TotalMoney, 3000.0);
    QCOMPARE(fx.stored("A", "TotalTime"), QString(" 7200"));
}

QTEST_GUILESS_MAIN(TestTariffDistribution)
#include "test_tariff_distribution.moc"
