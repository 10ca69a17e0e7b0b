// OK, Apply, the booking of the month's fixed fees and the two reset buttons, on the model.
#include "tariff_dialog_opening.h"
#include "tariff_dialog_texts.h"
#include "tariff_fixture.h"
#include "fixed_fees_reference.h"

#include "app_state.h"
#include "fake_event_pump.h"
#include "fake_prompts.h"

#include <QSignalSpy>

using F = TariffField;

namespace {

// Every expected fee row carries this stamp; okBooksOneSeparatorThenEachEntrysFees also checks the
// entry's LastAccessDateAndTime against the same text after the commit.
const QString Stamp = QStringLiteral("2026/12/13 10:00:00");

// Builds the log row one booked fee is expected to write: the used icon, the stamp, the entry
// name, a zero duration, the amount text and the remark, in that order.
LogRow feeRow(const QString &entry, const QString &amount, const QString &remark)
{
    return {LogIcon::Used, Stamp, entry, QStringLiteral("000:00:00"), amount, remark};
}

// A row with the null icon and every text empty; a commit that books a month writes one of these
// first, before any fee row.
const LogRow Separator {LogIcon::Null, {}, {}, {}, {}, {}};

} // namespace

// Runs against the dialog model without showing windows (QTEST_GUILESS_MAIN); each slot builds its
// own TariffFixture, so no state passes from one test to the next.
class TestTariffCommit : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void okWithoutChangesWritesNothing();
    void okBooksOneSeparatorThenEachEntrysFees();
    void feeRowsFollowTheRateKind_data();
    void feeRowsFollowTheRateKind();
    void rowsShowOnlyTheMoneyBooked();
    void bookedFeesAreNotBookedAgain();
    void commitNeverStampsAnEarlierMonth();
    void applyCommitsTheSelectedTabOnly();
    void applyOnAnUnchangedTabWritesNothing();
    void zoneChargeCheckKeepsTheDialogOpen_data();
    void zoneChargeCheckKeepsTheDialogOpen();
    void resetAllThenCancelChangesNothing();
    void resetAllThenOkClearsTheEntry();
    void resetTimeThenOkBooksTheFeesAgain();
    void emptiedFeesClearTheSelectedTabOnly();
    void budgetIsTheUsersAndOutlivesTheTariff_data();
    void budgetIsTheUsersAndOutlivesTheTariff();
    void typedFeeIsBookedAsRead_data();
    void typedFeeIsBookedAsRead();
    void bookedFeesCountWhicheverTabIsSelected_data();
    void bookedFeesCountWhicheverTabIsSelected();
    void openingWaitsForTheConnectionToEnd_data();
    void openingWaitsForTheConnectionToEnd();
};

// Opening an entry that has a tariff and pressing OK with nothing typed still returns true, but
// neither the store nor the log is touched.
void TestTariffCommit::okWithoutChangesWritesNothing()
{
    TariffFixture fx;
    SetMonthlyPlan(fx.table.slots[0], 3000, 10);
    fx.open();
    QVERIFY(fx.model->pressOk());
    QVERIFY(fx.wroteNothing());
}

void TestTariffCommit::okBooksOneSeparatorThenEachEntrysFees()
{
    // One OK commits both changed tabs, A and B. The log gets a single separator and then one fee
    // row per entry, in tab order. Stored numbers are read back with a leading space, as in "
    // 2500".
    TariffFixture fx({"A", "B"});
    SetMonthlyPlan(fx.table.slots[0], 2000, 10);
    SetMonthlyPlan(fx.table.slots[1], 3000, 10);
    fx.open();
    TariffDialogModel &m = *fx.model;
    m.typeText(F::StaticRateMonthMoney, 0, "2500");
    m.switchToTab(2);
    m.typeText(F::StaticRateMonthMoney, 0, "3500");
    QVERIFY(m.pressOk());
    QCOMPARE(fx.logRows(), 3);
    QCOMPARE(fx.logRow(0), Separator);
    QCOMPARE(fx.logRow(1), feeRow("A", u"￥2,500"_qs, u"従量料金"_qs));
    QCOMPARE(fx.logRow(2), feeRow("B", u"￥3,500"_qs, u"従量料金"_qs));
    QCOMPARE(fx.stored("A", "StaticRateMonthMoney"), QString(" 2500"));
    QCOMPARE(fx.stored("B", "StaticRateMonthMoney"), QString(" 3500"));
    QCOMPARE(fx.stored("B", "IncludedStaticRate"), QString("True"));
    // The commit stamps the entry with the time of booking, which marks its month as booked.
    QCOMPARE(fx.table.slots[0].LastAccessDateAndTime, QString("2026/12/13 10:00:00"));
    QVERIFY(fx.table.slots[0].IncludedStaticRate);
}

// Each row gives the rate kind, the flat fee, and the remarks and amounts of the rows expected
// after the separator. Zone n sits at index n + 1 of the zone arrays, so "zones 0 and 3" are
// indexes 1 and 4 below, holding 1000 and 800. Kind 1 books the monthly fee, the flat fee only
// when it is not 0, then the fixed zones. Kind 3 leaves out the monthly fee. Kind 2 books nothing.
void TestTariffCommit::feeRowsFollowTheRateKind_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<double>("flatFee");
    QTest::addColumn<QStringList>("remarks");
    QTest::addColumn<QStringList>("amounts");
    QTest::newRow("1, fixed zones 0 and 3")
        << 1 << 0.0 << QStringList {u"従量料金"_qs, u"固定料金"_qs, u"固定料金"_qs}
        << QStringList {u"￥3,000"_qs, u"￥1,000"_qs, u"￥800"_qs};
    QTest::newRow("1 with a flat fee")
        << 1 << 500.0
        << QStringList {u"従量料金"_qs, u"定額料金"_qs, u"固定料金"_qs, u"固定料金"_qs}
        << QStringList {u"￥3,000"_qs, u"￥500"_qs, u"￥1,000"_qs, u"￥800"_qs};
    QTest::newRow("3 with a flat fee")
        << 3 << 500.0 << QStringList {u"定額料金"_qs, u"固定料金"_qs, u"固定料金"_qs}
        << QStringList {u"￥500"_qs, u"￥1,000"_qs, u"￥800"_qs};
    QTest::newRow("2: no row") << 2 << 500.0 << QStringList {} << QStringList {};
}

// Mended: a commit stamped the time of the commit even when a clock that ran ahead had
// already opened a later month for the entry.
void TestTariffCommit::commitNeverStampsAnEarlierMonth()
{
    TariffFixture fx;
    SetMonthlyPlan(fx.table.slots[0], 2000, 10);
    // This stamp falls in the month after the commit time.
    const QString later = QStringLiteral("2027/01/01 0:30:00");
    fx.table.slots[0].LastAccessDateAndTime = later;
    fx.open();
    fx.model->typeText(F::StaticRateMonthMoney, 0, "2500");
    QVERIFY(fx.model->pressOk());
    QCOMPARE(fx.logRow(1), feeRow("A", u"￥2,500"_qs, u"従量料金"_qs));
    // The fee row is still booked, but the later stamp is kept both in memory and in the store.
    QCOMPARE(fx.table.slots[0].LastAccessDateAndTime, later);
    QCOMPARE(fx.stored("A", "LastAccessDateAndTime"), later);
}

void TestTariffCommit::feeRowsFollowTheRateKind()
{
    QFETCH(int, kind);
    QFETCH(double, flatFee);
    QFETCH(QStringList, remarks);
    QFETCH(QStringList, amounts);
    TariffFixture fx;
    ConnectionRecord &r = fx.table.slots[0];
    SetMonthlyPlan(r, 3000, 10);
    r.RateKind = kind;
    // Each charge that is not fixed is at least 10, so the zone check at OK lets the commit
    // through.
    r.NoStaticRateMoney = 10;
    r.TelephoneFixAmountMoney = flatFee;
    r.TelephoneMoney = {0, 1000, 10, 10, 800};
    r.TelephoneMoneyFix = {0, 1, 0, 0, 1};
    r.TelephoneKindUnit = {0, 0, 3, 3, 0};
    fx.open();
    // Chosen before OK so the stored StaticOverKind can be checked as " 2" for every kind.
    fx.model->chooseStaticOverKind(2);
    QVERIFY(fx.model->pressOk());
    // The separator is written even for kind 2, where the remark list is empty: logRows is 0 + 1
    // there.
    QCOMPARE(fx.logRows(), remarks.size() + 1);
    QCOMPARE(fx.logRow(0), Separator);
    for (int i = 0; i < remarks.size(); ++i)
        QCOMPARE(fx.logRow(i + 1), feeRow("A", amounts[i], remarks[i]));
    // IncludedStaticRate is set for every kind, while the stamp stays empty only for kind 2.
    QVERIFY(r.IncludedStaticRate);
    QCOMPARE(r.LastAccessDateAndTime.isEmpty(), kind == 2);
    QCOMPARE(fx.stored("A", "StaticOverKind"), QString(" 2"));
}

// Mended: a zone ticked as fixed that the tariff does not use (the weekend and holiday zone
// without a rate of its own) had a row while the month's total left its money out.
void TestTariffCommit::rowsShowOnlyTheMoneyBooked()
{
    // The fixed seed makes the 200 draws the same on every run, so a failure can be repeated by
    // its draw number.
    QRandomGenerator random(1213);
    int committed = 0;
    for (int draw = 0; draw < 200; ++draw) {
        TariffFixture fx;
        ConnectionRecord &r = fx.table.slots[0];
        RandomFixedFeeTariff(random, r);
        // Draws with a rate kind above 3 are skipped. The check at the end needs more than 100
        // commits, so the skips cannot leave the test with almost nothing to check.
        if (r.RateKind > 3)
            continue;
        // Every zone charge filled in, as the dialog asks before it commits.
        for (int zone = FirstZone; zone <= LastZone; ++zone)
            r.TelephoneMoney[zone] = r.TelephoneMoney[zone] > 0 ? r.TelephoneMoney[zone] : 10;
        r.NoStaticRateMoney = 10;
        fx.open();
        fx.model->chooseStaticOverKind(2);
        QVERIFY(fx.model->pressOk());
        ++committed;
        double rows = 0;
        // Each row after the separator is parsed by dropping the yen sign and the commas, so
        // "￥1,000" adds 1000.
        for (int row = 1; row < fx.logRows(); ++row)
            rows += fx.logRow(row).c4.remove(u'￥').remove(u',').toDouble();
        const QByteArray what = QByteArray("draw ") + QByteArray::number(draw);
        // Exact comparisons: the rows must add up to the reference fixed fees, and the committed
        // TotalMoney must equal the same sum.
        QVERIFY2(rows == ReferenceMonthFixedFees(r), what.constData());
        QVERIFY2(r.TotalMoney == rows, what.constData());
    }
    QVERIFY(committed > 100);
}

void TestTariffCommit::bookedFeesAreNotBookedAgain()
{
    // The month is already booked, so OK writes the changed over-rate but no log row, not even the
    // separator. The stored total stays 3000.
    TariffFixture fx;
    ConnectionRecord &r = fx.table.slots[0];
    SetMonthlyPlan(r, 3000, 10);
    SetBookedMonth(r, Hour, 0);
    fx.open();
    fx.model->typeText(F::StaticRateOverMoney, 0, "20");
    QVERIFY(fx.model->pressOk());
    QCOMPARE(fx.logRows(), 0);
    QCOMPARE(fx.stored("A", "StaticRateOverMoney"), QString(" 20"));
    QCOMPARE(fx.stored("A", "TotalMoney"), QString(" 3000"));
}

void TestTariffCommit::applyCommitsTheSelectedTabOnly()
{
    // Both months are booked, so Apply books no fee rows here.
    TariffFixture fx({"A", "B"});
    SetMonthlyPlan(fx.table.slots[0], 2000, 10);
    SetMonthlyPlan(fx.table.slots[1], 3000, 10);
    SetBookedMonth(fx.table.slots[0], Hour, 0);
    SetBookedMonth(fx.table.slots[1], Hour, 0);
    fx.open();
    TariffDialogModel &m = *fx.model;
    m.typeText(F::StaticRateMonthMoney, 0, "2100");
    m.switchToTab(2);
    m.typeText(F::StaticRateMonthMoney, 0, "3100");
    QVERIFY(m.applyEnabled());
    m.pressApply();
    QVERIFY(!m.applyEnabled());
    QVERIFY(!m.tabChanged(2));
    QVERIFY(m.tabChanged(1));
    QCOMPARE(fx.stored("B", "StaticRateMonthMoney"), QString(" 3100"));
    QCOMPARE(fx.stored("A", "StaticRateMonthMoney"), QString("<none>"));
    QCOMPARE(m.form().text(F::StaticRateMonthMoney), QString("3100"));
}

void TestTariffCommit::applyOnAnUnchangedTabWritesNothing()
{
    // With nothing changed, Apply writes nothing and the button stays disabled.
    TariffFixture fx;
    SetMonthlyPlan(fx.table.slots[0], 2000, 10);
    fx.open();
    fx.model->pressApply();
    QVERIFY(fx.wroteNothing());
    QVERIFY(!fx.model->applyEnabled());
}

void TestTariffCommit::zoneChargeCheckKeepsTheDialogOpen_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QStringList>("charges");
    QTest::addColumn<int>("fixedZone");
    QTest::addColumn<bool>("noHoliday");
    // A zone from 0 to 3 is where OK puts the focus and refuses. Two empty zones (the second row)
    // focus the first of them, zone 0. An empty zone ticked as fixed passes. So does an empty
    // holiday zone when noHoliday is set. Kind 2 needs no zone charge.
    QTest::addColumn<int>("focusZone"); // -1: OK goes through
    QTest::newRow("3, evening empty") << 3 << QStringList {"10", "", "10", "10"} << -1 << false << 1;
    QTest::newRow("1, day and night empty") << 1 << QStringList {"", "10", "", "10"} << -1
                                            << false << 0;
    QTest::newRow("3, fixed evening empty") << 3 << QStringList {"10", "", "10", "10"} << 1
                                            << false << -1;
    QTest::newRow("3, holiday empty") << 3 << QStringList {"10", "10", "10", ""} << -1 << false
                                      << 3;
    QTest::newRow("3, holiday empty without discount")
        << 3 << QStringList {"10", "10", "10", ""} << -1 << true << -1;
    QTest::newRow("2 needs no zone charge") << 2 << QStringList(4) << -1 << false << -1;
}

void TestTariffCommit::zoneChargeCheckKeepsTheDialogOpen()
{
    QFETCH(int, kind);
    QFETCH(QStringList, charges);
    QFETCH(int, fixedZone);
    QFETCH(bool, noHoliday);
    QFETCH(int, focusZone);
    TariffFixture fx;
    fx.open();
    TariffDialogModel &m = *fx.model;
    m.chooseRateKind(kind);
    m.typeText(F::StaticRateMonthMoney, 0, "3000");
    m.typeText(F::NoStaticRateMoney, 0, "10");
    EnterZoneCharges(m, charges, fixedZone, noHoliday);
    // Made after the charges are entered, so only a focus request raised by OK is counted.
    QSignalSpy focus(&m, &TariffDialogModel::focusRequested);
    // pressOk returns false when the check fails. The dialog stays open and writes nothing.
    QCOMPARE(m.pressOk(), focusZone < 0);
    if (focusZone < 0) {
        QCOMPARE(focus.size(), 0);
        QCOMPARE(fx.stored("A", "RateSettingFlag"), QString("True"));
    } else {
        QCOMPARE(focus.size(), 1);
        // The request's first argument names the zone charge field and the failing zone.
        QCOMPARE(focus.first().first().value<TariffFieldRef>(),
                 (TariffFieldRef {F::TelephoneMoney, focusZone}));
        QVERIFY(fx.wroteNothing());
    }
}

void TestTariffCommit::resetAllThenCancelChangesNothing()
{
    TariffFixture fx;
    ConnectionRecord &r = fx.table.slots[0];
    // Five booked hours costing 3000, so there is something for reset to clear.
    SetMonthlyPlan(r, 3000, 10);
    SetBookedMonth(r, 5 * Hour, 3000);
    const ConnectionRecord before = r;
    fx.open();
    // Reset all empties the form's monthly fee and sets the third time value to "1". It marks the
    // tab changed and enables Apply, but the record itself is not changed until a commit.
    fx.model->pressResetAll();
    QVERIFY(fx.model->applyEnabled());
    QVERIFY(fx.model->tabChanged(1));
    QVERIFY(fx.model->form().text(F::StaticRateMonthMoney).isEmpty());
    QCOMPARE(fx.model->form().text(F::TelephoneTimeValue, 2), QString("1"));
    // Cancel commits nothing: the committed fields and the store stay as they were.
    QCOMPARE(r.RateSettingFlag, before.RateSettingFlag);
    QCOMPARE(r.StaticRateMonthMoney, before.StaticRateMonthMoney);
    QCOMPARE(r.TotalTime, before.TotalTime);
    QCOMPARE(r.TotalMoney, before.TotalMoney);
    QVERIFY(fx.wroteNothing());
}

void TestTariffCommit::resetAllThenOkClearsTheEntry()
{
    TariffFixture fx;
    ConnectionRecord &r = fx.table.slots[0];
    SetMonthlyPlan(r, 3000, 10);
    r.RateKind = 2;
    r.NoStaticRateMoney = 10;
    SetBookedMonth(r, 5 * Hour, 3000);
    r.TotalBeforeMonthMoney = 4321;
    fx.open();
    fx.model->pressResetAll();
    // The rate kind shown on the form stays 2, yet the commit still stores kind 0.
    QCOMPARE(fx.model->form().rateKind(), 2); // the selected rate kind stays
    // The commit clears the tariff flag, the kind, the fee and this month's totals. It keeps
    // TotalBeforeMonthMoney (4321) and logs nothing.
    QVERIFY(fx.model->pressOk());
    QVERIFY(!r.RateSettingFlag);
    QCOMPARE(r.RateKind, 0);
    QCOMPARE(r.StaticRateMonthMoney, 0.0);
    QCOMPARE(r.TotalTime, 0.0);
    QCOMPARE(r.TotalMoney, 0.0);
    QCOMPARE(r.TotalBeforeMonthMoney, 4321.0);
    QCOMPARE(fx.stored("A", "RateSettingFlag"), QString("False"));
    QCOMPARE(fx.stored("A", "RateKind"), QString(" 0"));
    QCOMPARE(fx.logRows(), 0);
}

void TestTariffCommit::resetTimeThenOkBooksTheFeesAgain()
{
    TariffFixture fx;
    ConnectionRecord &r = fx.table.slots[0];
    // Five booked hours, all in zone 1, against the SetMonthlyPlan(r, 3000, 1) plan. With that
    // much time the over frame is shown at opening.
    SetMonthlyPlan(r, 3000, 1);
    SetBookedMonth(r, 5 * Hour, 5400);
    r.TotalTimeZoneTime = r.RunningZoneTime = {0, 5 * Hour, 0, 0, 0};
    fx.open();
    QVERIFY(fx.model->form().frameShown(TariffFrame::FrameOver));
    // Resetting the time puts the hours back to 0 and hides both over frames. The next OK then
    // books the month again as a fresh one: a separator and the 3000 fee row. The totals and the
    // zone time restart at zero, with TotalMoney at 3000.
    fx.model->pressResetTime();
    QCOMPARE(fx.model->form().text(F::InitHH), QString("0"));
    QVERIFY(!fx.model->form().frameShown(TariffFrame::FrameOver));
    QVERIFY(!fx.model->form().frameShown(TariffFrame::FrameOverTime));
    QVERIFY(fx.model->tabChanged(1));
    QVERIFY(fx.model->pressOk());
    QCOMPARE(fx.logRows(), 2);
    QCOMPARE(fx.logRow(0), Separator);
    QCOMPARE(fx.logRow(1), feeRow("A", u"￥3,000"_qs, u"従量料金"_qs));
    QCOMPARE(r.TotalTime, 0.0);
    QCOMPARE(r.TotalTimeZoneTime[1], 0.0);
    QCOMPARE(r.TotalMoney, 3000.0);
    QCOMPARE(fx.stored("A", "IncludedStaticRate"), QString("True"));
}

void TestTariffCommit::emptiedFeesClearTheSelectedTabOnly()
{
    // Both entries already had their fees included. The monthly fee is emptied on both tabs, but
    // OK clears only B, the tab in front: A keeps its flag and its StaticRateHour of 10.
    TariffFixture fx({"A", "B"});
    SetMonthlyPlan(fx.table.slots[0], 2000, 10);
    SetMonthlyPlan(fx.table.slots[1], 3000, 10);
    fx.table.slots[0].IncludedStaticRate = fx.table.slots[1].IncludedStaticRate = true;
    fx.open();
    TariffDialogModel &m = *fx.model;
    m.typeText(F::StaticRateMonthMoney, 0, "");
    m.switchToTab(2);
    m.typeText(F::StaticRateMonthMoney, 0, "");
    QVERIFY(m.pressOk());
    QVERIFY(fx.table.slots[0].RateSettingFlag);
    QCOMPARE(fx.table.slots[0].StaticRateHour, 10.0);
    QVERIFY(!fx.table.slots[1].RateSettingFlag);
    QCOMPARE(fx.table.slots[1].StaticRateHour, 0.0);
}

void TestTariffCommit::budgetIsTheUsersAndOutlivesTheTariff_data()
{
    // The budget is stored whether or not the entry has a tariff, and whether reset all or Apply
    // is used. The tariff flag survives only with a tariff and no reset.
    QTest::addColumn<bool>("hasTariff");
    QTest::addColumn<bool>("resetAll");
    QTest::addColumn<bool>("apply");
    QTest::newRow("tariff, OK") << true << false << false;
    QTest::newRow("tariff, Apply") << true << false << true;
    QTest::newRow("tariff reset, OK") << true << true << false;
    QTest::newRow("no tariff, OK") << false << false << false;
    QTest::newRow("no tariff, reset, Apply") << false << true << true;
}

void TestTariffCommit::budgetIsTheUsersAndOutlivesTheTariff()
{
    QFETCH(bool, hasTariff);
    QFETCH(bool, resetAll);
    QFETCH(bool, apply);
    TariffFixture fx({"A", "B"});
    if (hasTariff)
        SetMonthlyPlan(fx.table.slots[0], 2000, 10);
    // Entry B's budget, which must stay 700 while A's budget is edited.
    fx.table.slots[1].BudgetMoney = 700;
    fx.open();
    QCOMPARE(fx.model->form().text(F::BudgetMoney), QString());
    QVERIFY(!fx.model->form().budgetHangUpTicked());
    // A budget alone is a change of the tab.
    fx.model->typeText(F::BudgetMoney, 0, "12a");
    QVERIFY(fx.model->form().selectedInFull(F::BudgetMoney));
    QVERIFY(fx.model->tabChanged(1));
    fx.model->typeText(F::BudgetMoney, 0, "2500.5");
    fx.model->tickBudgetHangUp(true);
    // Each tab shows its own entry's budget.
    fx.model->switchToTab(2);
    QCOMPARE(fx.model->form().text(F::BudgetMoney), QString("700"));
    QVERIFY(!fx.model->form().budgetHangUpTicked());
    fx.model->switchToTab(1);
    QCOMPARE(fx.model->form().text(F::BudgetMoney), QString("2500.5"));
    QVERIFY(fx.model->form().budgetHangUpTicked());
    // Reset all leaves the budget and its hang-up tick as typed.
    if (resetAll) {
        fx.model->pressResetAll();
        QCOMPARE(fx.model->form().text(F::BudgetMoney), QString("2500.5"));
        QVERIFY(fx.model->form().budgetHangUpTicked());
    }
    if (apply)
        fx.model->pressApply();
    else
        QVERIFY(fx.model->pressOk());
    const ConnectionRecord &r = fx.table.slots[0];
    QCOMPARE(r.RateSettingFlag, hasTariff && !resetAll);
    QCOMPARE(r.BudgetMoney, 2500.5);
    QVERIFY(r.BudgetHangUp);
    QCOMPARE(fx.stored("A", "BudgetMoney"), QString(" 2500.5"));
    QCOMPARE(fx.stored("A", "BudgetHangUp"), QString("True"));
    QCOMPARE(fx.table.slots[1].BudgetMoney, 700.0);
}

void TestTariffCommit::typedFeeIsBookedAsRead_data()
{
    // Full-width digits and the full-width point are read like ASCII ones. The stored fee keeps
    // the fraction (1500.25). The fee row and the total show whole yen (1,500). A minus fee is
    // booked, stored and totalled as 0.
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("total");
    QTest::newRow("ASCII") << "2000" << u"￥2,000"_qs << " 2000" << " 2000";
    QTest::newRow("full-width") << u"２０００"_qs << u"￥2,000"_qs << " 2000" << " 2000";
    QTest::newRow("full-width fraction")
        << u"１５００．２５"_qs << u"￥1,500"_qs << " 1500.25" << " 1500";
    QTest::newRow("minus") << "-1500" << u"￥0"_qs << " 0" << " 0";
    QTest::newRow("full-width minus") << u"－１５００"_qs << u"￥0"_qs << " 0" << " 0";
}

void TestTariffCommit::typedFeeIsBookedAsRead()
{
    QFETCH(QString, typed);
    QFETCH(QString, amount);
    QFETCH(QString, stored);
    QFETCH(QString, total);
    TariffFixture fx;
    fx.open();
    TariffDialogModel &m = *fx.model;
    m.typeText(F::StaticRateMonthMoney, 0, typed);
    m.typeText(F::StaticRateHour, 0, "10");
    m.typeText(F::StaticRateOverMoney, 0, "10");
    QVERIFY(m.pressOk());
    QCOMPARE(fx.logRows(), 2);
    QCOMPARE(fx.logRow(1), feeRow("A", amount, u"従量料金"_qs));
    QCOMPARE(fx.stored("A", "StaticRateMonthMoney"), stored);
    QCOMPARE(fx.stored("A", "TotalMoney"), total);
}

void TestTariffCommit::bookedFeesCountWhicheverTabIsSelected_data()
{
    // Which tab is in front when OK is pressed: A's own tab (1) or B's (2).
    QTest::addColumn<int>("selectedAtOk");
    QTest::newRow("its own tab in front") << 1;
    QTest::newRow("another tab in front") << 2;
}

// An entry whose fees are not booked yet gets its tariff (monthly fee 2000, flat fee 500,
// a fixed day charge of 1000, 10 yen a minute elsewhere) and an hour of evening time.
void TestTariffCommit::bookedFeesCountWhicheverTabIsSelected()
{
    QFETCH(int, selectedAtOk);
    TariffFixture fx({"A", "B"});
    SetMonthlyPlan(fx.table.slots[1], 3000, 10);
    SetBookedMonth(fx.table.slots[1], Hour, 3000);
    fx.open();
    TariffDialogModel &m = *fx.model;
    m.chooseRateKind(1);
    m.typeText(F::StaticRateMonthMoney, 0, "2000");
    m.typeText(F::StaticRateHour, 0, "10");
    m.typeText(F::StaticRateOverMoney, 0, "10");
    m.typeText(F::TelephoneFixAmountMoney, 0, "500");
    // Zone 0 is fixed at 1000; the other zones cost 10.
    EnterZoneCharges(m, {"1000", "10", "10", "10"}, 0, false);
    m.typeText(F::InitHH, 0, "1");
    // Puts one hour into the time of zone 1 (index 1 of this field), the evening.
    m.typeText(F::InitTMoneyHH, 1, "1");
    if (selectedAtOk == 2) {
        // Editing B makes B a changed tab too. B's month is already booked, so it adds no rows: 4
        // rows are the separator plus A's three.
        m.switchToTab(2);
        m.typeText(F::StaticRateOverMoney, 0, "20");
    }
    QVERIFY(m.pressOk());
    QCOMPARE(fx.logRows(), 4);
    QCOMPARE(fx.logRow(1), feeRow("A", u"￥2,000"_qs, u"従量料金"_qs));
    QCOMPARE(fx.logRow(2), feeRow("A", u"￥500"_qs, u"定額料金"_qs));
    QCOMPARE(fx.logRow(3), feeRow("A", u"￥1,000"_qs, u"固定料金"_qs));
    const ConnectionRecord &a = fx.table.slots[0];
    // The fees as booked, and 60 minutes at 10 yen in the evening.
    QCOMPARE(a.TotalMoney, 2000.0 + 500 + 1000 + 600);
    // The fixed 1000 sits at index 1 (zone 0). The 60 minutes at 10 yen, 600, sit at index 2 (zone
    // 1). Total: 2000 + 500 + 1000 + 600 = 4100.
    QCOMPARE(a.TotalTimeZoneMoney[1], 1000.0);
    QCOMPARE(a.TotalTimeZoneMoney[2], 600.0);
    QCOMPARE(a.TotalTime, double(Hour));
    QCOMPARE(fx.stored("A", "TotalMoney"), QString(" 4100"));
    QVERIFY(a.IncludedStaticRate);
    // B's booked total is unchanged by its edit.
    QCOMPARE(fx.table.slots[1].TotalMoney, 3000.0);
}

void TestTariffCommit::openingWaitsForTheConnectionToEnd_data()
{
    // 0 means no connection at the start. With 1 the drop is seen before any message. With 4 and
    // OK, three messages come before the drop. With Cancel, one message, and the dialog does not
    // open.
    QTest::addColumn<int>("upForPumps"); // the line drops after this many pending-event runs
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("opens");
    QTest::addColumn<int>("messages");
    QTest::newRow("no connection") << 0 << int(PromptAnswer::Ok) << true << 0;
    QTest::newRow("hang-up seen at the first check") << 1 << int(PromptAnswer::Ok) << true << 0;
    QTest::newRow("OK until the line is down") << 4 << int(PromptAnswer::Ok) << true << 3;
    QTest::newRow("Cancel") << 4 << int(PromptAnswer::Cancel) << false << 1;
}

void TestTariffCommit::openingWaitsForTheConnectionToEnd()
{
    QFETCH(int, upForPumps);
    QFETCH(int, answer);
    QFETCH(bool, opens);
    QFETCH(int, messages);
    AppState state;
    state.table.EntryCount = 2;
    state.table.slots[1].EntryName = QStringLiteral("ISP");
    state.monitor.Connected = upForPumps > 0;
    state.monitor.CurrentSlot = 1;
    FakeEventPump pump;
    // Runs on each pump run and drops the line once the processed count reaches upForPumps.
    pump.pending = [&] {
        if (pump.processed >= upForPumps)
            state.monitor.Connected = false;
    };
    FakePrompts prompts;
    prompts.answer = PromptAnswer(answer);
    QCOMPARE(MayOpenTariffDialog(state, prompts, pump), opens);
    QCOMPARE(prompts.shown.size(), messages);
    // Every message names the current slot's entry, ISP, with the stop icon and OK and Cancel.
    for (const FakePrompts::Shown &box : prompts.shown) {
        QCOMPARE(box.text, u"只今、ﾀﾞｲﾔﾙｱｯﾌﾟ ﾈｯﾄﾜｰｸ(ISP)が起動されています。\n"
                           u"ﾀﾞｲﾔﾙｱｯﾌﾟ ﾈｯﾄﾜｰｸ(ISP) を終了して下さい。"_qs);
        QCOMPARE(box.caption, u"料金 設定"_qs);
        QCOMPARE(box.icon, PromptIcon::Stop);
        QCOMPARE(box.buttons, PromptButtons::OkCancel);
    }
}

QTEST_GUILESS_MAIN(TestTariffCommit)
#include "test_tariff_commit.moc"
