// The tariff dialog's tabs, working copy and field rules, on the model alone.
#include "tariff_dialog_texts.h"
#include "tariff_fixture.h"

using F = TariffField;

// Checks the model's field rules, its tab switching and its working copy, without widgets or a
// real settings file.
class TestTariffFields : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void neverSetEntryOpensWithDefaults();
    void storedTariffIsShown();
    void typedTextIsHighlightedButStoredAsItsLeadingNumber();
    void zoneChargeRule_data();
    void zoneChargeRule();
    void emptiedUnitBecomesOne();
    void emptiedTimeRateChargeIsNotReported();
    void applyFollowsRequiredFields_data();
    void applyFollowsRequiredFields();
    void everyZoneUnitReportsItsChange_data();
    void everyZoneUnitReportsItsChange();
    void framesFollowRateKindAndHiddenValuesAreStored();
    void fixedChargeHidesTheUnitFrame();
    void tabSwitchStoresAndLoads();
    void tabTenStandsForSlotNine();
    void eachChangeIsToldForTheFieldsItTouches();
    void leavingAnEmptiedTabClearsAnEntryWithoutTariff();
    void leavingAnEmptiedTabKeepsAnEntryWithTariff();
    void noEntryShowsOneExplainedTabAndAllowsNothing();
    void amountsAreNeverNegativeAndFullWidthIsRead_data();
    void amountsAreNeverNegativeAndFullWidthIsRead();
    void fullWidthTimesAndUnitsAreRead();
    void storedNegativeAmountIsShownAsItStands();
    void storedKindsOutOfRangeSelectNothingAndAreKept();
};

// A single entry "A" with no tariff. Only the monthly frame is shown, and Apply is disabled.
// Totals offer hours up to 100, minutes give 60 choices, and included hours go up to 50.
void TestTariffFields::neverSetEntryOpensWithDefaults()
{
    TariffFixture fx;
    fx.open();
    TariffDialogModel &m = *fx.model;
    QCOMPARE(m.tabCaptions(), QStringList {"A"});
    QCOMPARE(m.connectNameInImage(), QString("A"));
    for (F field : {F::StaticRateMonthMoney, F::StaticRateHour, F::StaticRateOverMoney,
                    F::NoStaticRateMoney, F::TelephoneFixAmountMoney, F::InitHH, F::InitMM,
                    F::InitSS})
        QVERIFY(m.form().text(field).isEmpty());
    QCOMPARE(m.form().rateKind(), 0);
    QCOMPARE(m.form().staticOverKind(), 0); // "秒"
    QCOMPARE(m.form().noStaticKind(), 0);   // "秒"
    for (int z = 0; z < 4; ++z) {
        QCOMPARE(m.form().telephoneKind(z), 0); // "分"
        QCOMPARE(m.form().text(F::TelephoneTimeValue, z), QString("1"));
        QVERIFY(m.form().text(F::TelephoneMoney, z).isEmpty());
        QVERIFY(!m.form().fixTicked(z));
        QVERIFY(m.form().frameShown(TariffFrame::FrameTelephoneRateKind, z));
        QVERIFY(m.form().text(F::InitTMoneyHH, z).isEmpty());
        // With no total typed, each initial row offers the same hour list as the total.
        QCOMPARE(m.form().offered(F::InitTMoneyHH, z), m.form().offered(F::InitHH));
        QCOMPARE(m.form().offered(F::InitTMoneyMM, z).size(), 60);
    }
    QVERIFY(!m.form().noHolidayTicked());
    QVERIFY(m.form().frameShown(TariffFrame::FrameStatic));
    QVERIFY(!m.form().frameShown(TariffFrame::FrameNoStatic));
    QVERIFY(!m.form().frameShown(TariffFrame::FrameTelephone));
    QVERIFY(!m.form().frameShown(TariffFrame::FrameOver));
    QVERIFY(!m.form().frameShown(TariffFrame::FrameOverTime));
    QVERIFY(!m.applyEnabled());
    QVERIFY(!m.tabChanged(1));
    QCOMPARE(m.form().offered(F::InitHH).last(), QString("100"));
    QCOMPARE(m.form().offered(F::StaticRateHour).last(), QString("50"));
}

void TestTariffFields::storedTariffIsShown()
{
    TariffFixture fx;
    ConnectionRecord &r = fx.table.slots[0];
    // Starts from a full kind-1 tariff and changes some values. Zone 1 gets a stored unit of 0,
    // zone 3 has its no-holiday flag set, and the time is 25:30:07.
    SetFullTariff(r, 1);
    r.StaticRateMonthMoney = 0;
    r.StaticOverKind = 2;
    r.TelephoneKindUnit[2] = 0;
    r.TelephoneMoneyNoHoliday = 1;
    SetMonthTime(r, 25 * Hour + 30 * 60 + 7);
    fx.open();
    TariffDialogModel &m = *fx.model;
    QVERIFY(m.form().text(F::StaticRateMonthMoney).isEmpty()); // a fee of 0 shows empty
    QCOMPARE(m.form().text(F::StaticRateHour), QString("20"));
    QCOMPARE(m.form().staticOverKind(), 2);
    QCOMPARE(m.form().text(F::TelephoneMoney, 2), QString("0.5"));
    QCOMPARE(m.form().text(F::TelephoneTimeValue, 0), QString("3"));
    QCOMPARE(m.form().text(F::TelephoneTimeValue, 1), QString("1")); // a stored unit of 0 shows 1
    QCOMPARE(m.form().telephoneKind(3), 1);
    QCOMPARE(m.form().telephoneKind(0), 0);
    QVERIFY(m.form().fixTicked(2));
    // Zone 2 has a fixed charge, so its unit frame is hidden.
    QVERIFY(!m.form().frameShown(TariffFrame::FrameTelephoneRateKind, 2));
    QVERIFY(m.form().noHolidayTicked());
    // The no-holiday tick hides both the holiday charge frame and the holiday time row.
    QVERIFY(!m.form().frameShown(TariffFrame::FrameHoliday));
    QVERIFY(!m.form().frameShown(TariffFrame::FrameInitTHoliday));
    QVERIFY(m.form().frameShown(TariffFrame::FrameTelephone));
    QCOMPARE(m.form().text(F::InitHH), QString("25"));
    QCOMPARE(m.form().text(F::InitMM), QString("30"));
    QCOMPARE(m.form().text(F::InitSS), QString("7"));
    QVERIFY(!m.applyEnabled());
    QVERIFY(!m.tabChanged(1));
    // Leaving the tab stores the empty fee as 0 again.
    StoreTab(m, 1, false);
    QCOMPARE(m.workingCopy().entries[0].StaticRateMonthMoney, 0.0);
    QVERIFY(m.workingCopy().entries[0].RateSettingFlag);
}

void TestTariffFields::typedTextIsHighlightedButStoredAsItsLeadingNumber()
{
    TariffFixture fx;
    fx.open();
    TariffDialogModel &m = *fx.model;
    // The first call drains any selections pending from opening the tab, so the later check sees
    // only the one made by typing.
    m.takeSelections();
    m.typeText(F::StaticRateMonthMoney, 0, "12a");
    QCOMPARE(m.form().text(F::StaticRateMonthMoney), QString("12a"));
    QVERIFY(m.form().selectedInFull(F::StaticRateMonthMoney));
    QCOMPARE(m.takeSelections(), (QList<TariffFieldRef> {{F::StaticRateMonthMoney, 0}}));
    QVERIFY(m.tabChanged(1));
    StoreTab(m, 1, false);
    // The highlighted text "12a" is stored as its leading number, 12.
    QCOMPARE(m.workingCopy().entries[0].StaticRateMonthMoney, 12.0);
    QVERIFY(m.workingCopy().entries[0].RateSettingFlag);
    m.typeText(F::StaticRateMonthMoney, 0, "1200");
    QVERIFY(!m.form().selectedInFull(F::StaticRateMonthMoney));
}

void TestTariffFields::zoneChargeRule_data()
{
    // A zone charge may hold digits with at most one point; a point alone or a trailing point is
    // accepted. Two points, letters, or an empty text are highlighted. In every case the text is
    // shown exactly as typed.
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("selected");
    QTest::newRow("fraction") << "0.5" << false;
    QTest::newRow("trailing point") << "10." << false;
    QTest::newRow("point alone") << "." << false;
    QTest::newRow("two points") << "1.2." << true;
    QTest::newRow("letter") << "1a" << true;
    QTest::newRow("empty") << "" << true;
    QTest::newRow("whole") << "20" << false;
}

void TestTariffFields::zoneChargeRule()
{
    QFETCH(QString, typed);
    QFETCH(bool, selected);
    TariffFixture fx;
    fx.open();
    fx.model->typeText(F::TelephoneMoney, 2, typed);
    QCOMPARE(fx.model->form().text(F::TelephoneMoney, 2), typed);
    QCOMPARE(fx.model->form().selectedInFull(F::TelephoneMoney, 2), selected);
    QVERIFY(fx.model->tabChanged(1));
}

void TestTariffFields::emptiedUnitBecomesOne()
{
    TariffFixture fx;
    fx.open();
    fx.model->typeText(F::TelephoneTimeValue, 1, "");
    QCOMPARE(fx.model->form().text(F::TelephoneTimeValue, 1), QString("1"));
    QVERIFY(fx.model->form().selectedInFull(F::TelephoneTimeValue, 1));
    QVERIFY(fx.model->tabChanged(1));
    fx.model->typeText(F::TelephoneTimeValue, 1, "x");
    QCOMPARE(fx.model->form().text(F::TelephoneTimeValue, 1), QString("1"));
}

void TestTariffFields::emptiedTimeRateChargeIsNotReported()
{
    TariffFixture fx;
    fx.open();
    fx.model->typeText(F::NoStaticRateMoney, 0, "");
    QVERIFY(!fx.model->tabChanged(1));
    QVERIFY(!fx.model->applyEnabled());
    fx.model->typeText(F::NoStaticRateMoney, 0, "5");
    QVERIFY(fx.model->tabChanged(1));
}

void TestTariffFields::applyFollowsRequiredFields_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QStringList>("provider"); // monthly fee, hours, overage, time-rate charge
    QTest::addColumn<QStringList>("charges");  // zone charges 0 to 3
    QTest::addColumn<int>("fixedZone");        // -1 none
    QTest::addColumn<bool>("noHoliday");
    QTest::addColumn<bool>("apply");
    const QStringList monthly {"3000", "20", "10", ""};
    const QStringList timeRate {"", "", "", "10"};
    const QStringList all {"10", "10", "10", "10"};
    // QStringList(4) is four empty strings, so no zone charge is entered.
    QTest::newRow("0 complete") << 0 << monthly << QStringList(4) << -1 << false << true;
    QTest::newRow("0 no hours") << 0 << QStringList {"3000", "", "10", ""} << QStringList(4)
                                << -1 << false << false;
    QTest::newRow("0 only a time rate") << 0 << timeRate << QStringList(4) << -1 << false << false;
    QTest::newRow("2 complete") << 2 << timeRate << QStringList(4) << -1 << false << true;
    QTest::newRow("2 only monthly") << 2 << monthly << QStringList(4) << -1 << false << false;
    QTest::newRow("1 complete") << 1 << monthly << all << -1 << false << true;
    QTest::newRow("1 no holiday charge") << 1 << monthly << QStringList {"10", "10", "10", ""}
                                         << -1 << false << false;
    QTest::newRow("1 no holiday charge, no discount")
        << 1 << monthly << QStringList {"10", "10", "10", ""} << -1 << true << true;
    QTest::newRow("1 fixed zone 2 without charge")
        << 1 << monthly << QStringList {"10", "10", "", "10"} << 2 << false << false;
    QTest::newRow("1 fixed zone 2 with charge") << 1 << monthly << all << 2 << false << true;
    QTest::newRow("3 complete") << 3 << timeRate << all << -1 << false << true;
    QTest::newRow("3 no day charge") << 3 << timeRate << QStringList {"", "10", "10", "10"}
                                     << -1 << false << false;
}

void TestTariffFields::applyFollowsRequiredFields()
{
    QFETCH(int, kind);
    QFETCH(QStringList, provider);
    QFETCH(QStringList, charges);
    QFETCH(int, fixedZone);
    QFETCH(bool, noHoliday);
    QFETCH(bool, apply);
    TariffFixture fx;
    fx.open();
    TariffDialogModel &m = *fx.model;
    m.chooseRateKind(kind);
    const F providerFields[] = {F::StaticRateMonthMoney, F::StaticRateHour,
                                F::StaticRateOverMoney, F::NoStaticRateMoney};
    for (int i = 0; i < 4; ++i)
        m.typeText(providerFields[i], 0, provider[i]);
    EnterZoneCharges(m, charges, fixedZone, noHoliday);
    // A last change reports the tab with every field in place.
    m.chooseStaticOverKind(1);
    QCOMPARE(m.applyEnabled(), apply);
    QVERIFY(m.tabChanged(1));
}

void TestTariffFields::everyZoneUnitReportsItsChange_data()
{
    QTest::addColumn<int>("zone");
    for (int zone = 0; zone < 4; ++zone)
        QTest::addRow("zone %d", zone) << zone;
}

void TestTariffFields::everyZoneUnitReportsItsChange()
{
    QFETCH(int, zone);
    TariffFixture fx;
    SetMonthlyPlan(fx.table.slots[0], 2000, 10);
    fx.open();
    fx.model->chooseTelephoneKind(zone, 1);
    QVERIFY(fx.model->tabChanged(1));
    StoreTab(*fx.model, 1, false);
    QCOMPARE(fx.model->workingCopy().entries[0].TelephoneKind[zone + 1], 1);
}

void TestTariffFields::framesFollowRateKindAndHiddenValuesAreStored()
{
    TariffFixture fx;
    fx.open();
    TariffDialogModel &m = *fx.model;
    m.chooseRateKind(1);
    m.typeText(F::StaticRateMonthMoney, 0, "3000");
    m.typeText(F::TelephoneMoney, 0, "10");
    QVERIFY(m.form().frameShown(TariffFrame::FrameStatic));
    QVERIFY(m.form().frameShown(TariffFrame::FrameTelephone));
    QVERIFY(m.form().frameShown(TariffFrame::FrameInitTHoliday));
    m.chooseRateKind(2);
    QVERIFY(!m.form().frameShown(TariffFrame::FrameStatic));
    QVERIFY(m.form().frameShown(TariffFrame::FrameNoStatic));
    QVERIFY(!m.form().frameShown(TariffFrame::FrameTelephone));
    QVERIFY(!m.form().frameShown(TariffFrame::FrameInitTHoliday));
    QVERIFY(m.form().frameShown(TariffFrame::FrameInitMoney));
    QCOMPARE(m.form().text(F::StaticRateMonthMoney), QString("3000"));
    StoreTab(m, 1, false);
    QCOMPARE(m.workingCopy().entries[0].StaticRateMonthMoney, 3000.0);
    QCOMPARE(m.workingCopy().entries[0].TelephoneMoney[1], 10.0);
    QCOMPARE(m.workingCopy().entries[0].RateKind, 2);
}

void TestTariffFields::fixedChargeHidesTheUnitFrame()
{
    TariffFixture fx;
    fx.open();
    fx.model->chooseRateKind(3);
    fx.model->tickFix(1, true);
    QVERIFY(!fx.model->form().frameShown(TariffFrame::FrameTelephoneRateKind, 1));
    QVERIFY(fx.model->form().frameShown(TariffFrame::FrameTelephoneRateKind, 0));
    fx.model->tickFix(1, false);
    QVERIFY(fx.model->form().frameShown(TariffFrame::FrameTelephoneRateKind, 1));
}

void TestTariffFields::tabSwitchStoresAndLoads()
{
    TariffFixture fx({"A", "B"});
    SetMonthlyPlan(fx.table.slots[1], 2000, 10);
    fx.open();
    TariffDialogModel &m = *fx.model;
    QCOMPARE(m.tabCaptions(), (QStringList {"A", "B"}));
    m.chooseRateKind(0);
    m.typeText(F::StaticRateMonthMoney, 0, "1500");
    m.typeText(F::StaticRateHour, 0, "5");
    m.typeText(F::StaticRateOverMoney, 0, "10");
    QVERIFY(m.applyEnabled());
    m.switchToTab(2);
    QCOMPARE(m.selectedTab(), 2);
    QCOMPARE(m.connectNameInImage(), QString("B"));
    QCOMPARE(m.workingCopy().entries[0].StaticRateMonthMoney, 1500.0);
    QCOMPARE(m.form().text(F::StaticRateMonthMoney), QString("2000"));
    QVERIFY(!m.applyEnabled());
    QVERIFY(!m.tabChanged(2));
    m.switchToTab(1);
    QCOMPARE(m.form().text(F::StaticRateMonthMoney), QString("1500"));
    QVERIFY(!m.applyEnabled()); // disabled after every switch
    QVERIFY(m.tabChanged(1));  // yet OK still commits it
    QCOMPARE(fx.store.writes, 0);
}

void TestTariffFields::eachChangeIsToldForTheFieldsItTouches()
{
    // The widgets follow what the form tells; a field it does not name keeps its text.
    TariffFixture fx;
    TariffDialogModel &m = fx.openMonthlyPlan(2000, 10, 0);
    QList<TariffFieldRef> told;
    int frameChanges = 0;
    // Collects each field the form reports, in order, to compare against the fields the edit
    // should touch.
    connect(&m.form(), &TariffForm::fieldChanged, this, [&told](TariffFieldRef field) { told << field; });
    connect(&m.form(), &TariffForm::framesChanged, this, [&frameChanges] { ++frameChanges; });
    m.typeText(F::StaticRateMonthMoney, 0, "2500");
    m.typeText(F::TelephoneMoney, 2, "5");
    // Each typed field is reported once, and no frame change is reported.
    QCOMPARE(told, (QList<TariffFieldRef> {{F::StaticRateMonthMoney, 0}, {F::TelephoneMoney, 2}}));
    QCOMPARE(frameChanges, 0);

    // A new total of 3 hours: the total and the initial rows, which offer up to it; no
    // overtime within the included 10 hours.
    told.clear();
    m.typeText(F::InitHH, 0, "3");
    QCOMPARE(told.first(), (TariffFieldRef {F::InitHH, 0}));
    for (int row = 0; row < 4; ++row) {
        for (F part : {F::InitTMoneyHH, F::InitTMoneyMM, F::InitTMoneySS})
            QVERIFY(told.contains(TariffFieldRef {part, row}));
    }
    for (const TariffFieldRef &field : told.mid(1))
        QVERIFY(field.field >= F::InitTMoneyHH && field.field <= F::InitTMoneySS);
    QCOMPARE(m.form().offered(F::InitTMoneyHH, 0).last(), QString("3"));
}

void TestTariffFields::tabTenStandsForSlotNine()
{
    QStringList names;
    for (int i = 0; i < SlotCount; ++i)
        names << QStringLiteral("E%1").arg(i);
    TariffFixture fx(names);
    SetMonthlyPlan(fx.table.slots[9], 1900, 9);
    fx.open();
    QCOMPARE(fx.model->tabCaptions().size(), 10);
    fx.model->switchToTab(10);
    QCOMPARE(fx.model->connectNameInImage(), QString("E9"));
    QCOMPARE(fx.model->form().text(F::StaticRateMonthMoney), QString("1900"));
}

// A has no tariff but has 700 of running money. Included hours and a total alone do not make a
// complete plan. Leaving the tab therefore drops them and also zeroes the running time and money.
void TestTariffFields::leavingAnEmptiedTabClearsAnEntryWithoutTariff()
{
    TariffFixture fx({"A", "B"});
    fx.table.slots[0].RunningTotalMoney = 700;
    fx.open();
    fx.model->typeText(F::StaticRateHour, 0, "5");
    fx.model->typeText(F::InitHH, 0, "3");
    fx.model->switchToTab(2);
    const TariffEntry &tariff = fx.model->workingCopy().entries[0];
    QVERIFY(!tariff.RateSettingFlag);
    QCOMPARE(tariff.StaticRateHour, 0.0);
    QCOMPARE(fx.model->workingCopy().totals[0].RunningTotalTime, 0.0);
    QCOMPARE(fx.model->workingCopy().totals[0].RunningTotalMoney, 0.0);
}

// A already has a tariff, so emptying the fee and leaving keeps the entry: the fee is stored as 0
// and the included hours are kept.
void TestTariffFields::leavingAnEmptiedTabKeepsAnEntryWithTariff()
{
    TariffFixture fx({"A", "B"});
    SetMonthlyPlan(fx.table.slots[0], 2000, 10);
    fx.open();
    fx.model->typeText(F::StaticRateMonthMoney, 0, "");
    fx.model->switchToTab(2);
    const TariffEntry &tariff = fx.model->workingCopy().entries[0];
    QVERIFY(tariff.RateSettingFlag);
    QCOMPARE(tariff.StaticRateMonthMoney, 0.0);
    QCOMPARE(tariff.StaticRateHour, 10.0);
}

void TestTariffFields::noEntryShowsOneExplainedTabAndAllowsNothing()
{
    TariffFixture fx(QStringList {});
    fx.open();
    QCOMPARE(fx.model->tabCaptions(), QStringList {NoEntryTabCaption});
    QVERIFY(!fx.model->okEnabled());
    QVERIFY(!fx.model->editorsEnabled());
    QVERIFY(!fx.model->applyEnabled());
    QVERIFY(!fx.model->pressOk());
    QVERIFY(fx.wroteNothing());
}

namespace {

// The working copy's value of a typed field.
double storedValue(const TariffEntry &tariff, F field, int zone)
{
    // Zone fields are read at zone + 1 to match the record's arrays.
    switch (field) {
    case F::StaticRateMonthMoney: return tariff.StaticRateMonthMoney;
    case F::StaticRateHour: return tariff.StaticRateHour;
    case F::StaticRateOverMoney: return tariff.StaticRateOverMoney;
    case F::NoStaticRateMoney: return tariff.NoStaticRateMoney;
    case F::TelephoneFixAmountMoney: return tariff.TelephoneFixAmountMoney;
    case F::TelephoneMoney: return tariff.TelephoneMoney[zone + 1];
    case F::TelephoneTimeValue: return tariff.TelephoneKindUnit[zone + 1];
    // qFatal aborts, so the switch needs no return after it.
    default: qFatal("not a tariff field");
    }
}

} // namespace

void TestTariffFields::amountsAreNeverNegativeAndFullWidthIsRead_data()
{
    // Any minus sign, whether ASCII, after a blank or full-width, is highlighted and stored as 0,
    // while a plus is accepted. Full-width digits, points and ideographic blanks are read as
    // ASCII. Trailing junk is highlighted, but the leading number is still stored, as in 12 from
    // "１２ａ" or 1.2 from "１．２．".
    QTest::addColumn<F>("field");
    QTest::addColumn<int>("zone");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("selected");
    QTest::addColumn<double>("stored");
    const F fee = F::StaticRateMonthMoney;
    QTest::newRow("fee") << fee << 0 << "1500" << false << 1500.0;
    QTest::newRow("fee with a minus") << fee << 0 << "-1500" << true << 0.0;
    QTest::newRow("fee with a minus after a blank") << fee << 0 << " -15" << true << 0.0;
    QTest::newRow("fee with a plus") << fee << 0 << "+15" << false << 15.0;
    QTest::newRow("full-width fee") << fee << 0 << u"２０００"_qs << false << 2000.0;
    QTest::newRow("full-width fee, ideographic blanks") << fee << 0 << u"\u3000２０\u3000"_qs
                                                        << false << 20.0;
    QTest::newRow("full-width minus") << fee << 0 << u"－１５００"_qs << true << 0.0;
    QTest::newRow("full-width letter after") << fee << 0 << u"１２ａ"_qs << true << 12.0;
    QTest::newRow("over-time charge, minus") << F::StaticRateOverMoney << 0 << "-10" << true
                                             << 0.0;
    QTest::newRow("time-rate charge, full-width")
        << F::NoStaticRateMoney << 0 << u"３０"_qs << false << 30.0;
    QTest::newRow("time-rate charge, minus") << F::NoStaticRateMoney << 0 << "-5" << true << 0.0;
    QTest::newRow("flat fee, minus") << F::TelephoneFixAmountMoney << 0 << "-800" << true << 0.0;
    QTest::newRow("included hours, minus") << F::StaticRateHour << 0 << "-5" << true << 0.0;
    QTest::newRow("included hours, full-width") << F::StaticRateHour << 0 << u"１５"_qs << false
                                                << 15.0;
    QTest::newRow("zone charge, full-width fraction")
        << F::TelephoneMoney << 1 << u"１．５"_qs << false << 1.5;
    QTest::newRow("zone charge, full-width trailing point")
        << F::TelephoneMoney << 2 << u"１０．"_qs << false << 10.0;
    QTest::newRow("zone charge, two full-width points")
        << F::TelephoneMoney << 2 << u"１．２．"_qs << true << 1.2;
    QTest::newRow("zone charge, minus") << F::TelephoneMoney << 3 << "-0.5" << true << 0.0;
}

void TestTariffFields::amountsAreNeverNegativeAndFullWidthIsRead()
{
    QFETCH(F, field);
    QFETCH(int, zone);
    QFETCH(QString, typed);
    QFETCH(bool, selected);
    QFETCH(double, stored);
    TariffFixture fx;
    // A monthly plan is set so the entry counts as having a tariff when the tab is stored.
    SetMonthlyPlan(fx.table.slots[0], 2000, 10);
    fx.open();
    TariffDialogModel &m = *fx.model;
    m.typeText(field, zone, typed);
    // The text is shown as typed even when it is refused, and only the highlight marks it.
    QCOMPARE(m.form().text(field, zone), typed);
    QCOMPARE(m.form().selectedInFull(field, zone), selected);
    StoreTab(m, 1, false);
    QCOMPARE(storedValue(m.workingCopy().entries[0], field, zone), stored);
}

void TestTariffFields::fullWidthTimesAndUnitsAreRead()
{
    TariffFixture fx;
    // A full-width 12 is read as a 12-hour total, so the rows offer up to 12. A full-width 5 in
    // row 0 against 10 included hours puts 2 hours over.
    TariffDialogModel &m = fx.openMonthlyPlan(2000, 10, 0);
    m.typeText(F::InitHH, 0, u"１２"_qs);
    QCOMPARE(m.form().text(F::InitHH), u"１２"_qs);
    QVERIFY(!m.form().selectedInFull(F::InitHH));
    QCOMPARE(m.form().offered(F::InitTMoneyHH, 0).last(), QString("12"));
    m.typeText(F::InitTMoneyHH, 0, u"５"_qs);
    QCOMPARE(m.form().frameShown(TariffFrame::FrameOver), true); // 2 hours over the 10 included
    QCOMPARE(m.form().overLabel(0), QString("2"));
    m.typeText(F::TelephoneTimeValue, 1, u"３"_qs);
    QCOMPARE(m.form().text(F::TelephoneTimeValue, 1), u"３"_qs);
    // A unit is never negative either: a minus gives the first offered unit.
    m.typeText(F::TelephoneTimeValue, 2, "-3");
    QCOMPARE(m.form().text(F::TelephoneTimeValue, 2), QString("1"));
    QVERIFY(m.form().selectedInFull(F::TelephoneTimeValue, 2));
    // The refused minutes become "0", which counts as a change of the total and clears the 5-hour
    // row. This is why index 1 is 0 after storing.
    m.typeText(F::InitMM, 0, "-5");
    QCOMPARE(m.form().text(F::InitMM), QString("0"));
    StoreTab(m, 1, false);
    QCOMPARE(fx.model->workingCopy().totals[0].RunningTotalTime, double(12 * Hour));
    QCOMPARE(fx.model->workingCopy().totals[0].RunningZoneTime[1], 0.0); // the total changed after the row
    QCOMPARE(storedValue(m.workingCopy().entries[0], F::TelephoneTimeValue, 1), 3.0);
    QCOMPARE(storedValue(m.workingCopy().entries[0], F::TelephoneTimeValue, 2), 1.0);
}

void TestTariffFields::storedNegativeAmountIsShownAsItStands()
{
    TariffFixture fx;
    ConnectionRecord &r = fx.table.slots[0];
    SetFullTariff(r, 3);
    r.StaticRateMonthMoney = -1500;
    r.NoStaticRateMoney = -2.5;
    r.TelephoneMoney[2] = -0.5;
    fx.open();
    TariffDialogModel &m = *fx.model;
    QCOMPARE(m.form().text(F::StaticRateMonthMoney), QString("-1500"));
    QCOMPARE(m.form().text(F::NoStaticRateMoney), QString("-2.5"));
    QCOMPARE(m.form().text(F::TelephoneMoney, 1), QString("-0.5"));
    // Shown, and highlighted like any text that is not a number.
    QVERIFY(m.form().selectedInFull(F::StaticRateMonthMoney));
    // Form zone 1 is TelephoneMoney[2], the value set to −0.5; zone 0 keeps its normal charge.
    QVERIFY(m.form().selectedInFull(F::TelephoneMoney, 1));
    QVERIFY(!m.form().selectedInFull(F::TelephoneMoney, 0));
    QVERIFY(!m.tabChanged(1));
}

void TestTariffFields::storedKindsOutOfRangeSelectNothingAndAreKept()
{
    TariffFixture fx({"A", "B"});
    ConnectionRecord &r = fx.table.slots[0];
    SetFullTariff(r, 1);
    r.RateKind = 4;
    r.StaticOverKind = 3;
    r.NoStaticKind = 7;
    r.TelephoneKind[3] = 2;
    r.IncludedStaticRate = true;
    fx.open();
    TariffDialogModel &m = *fx.model;
    QCOMPARE(m.form().rateKind(), 4);
    QCOMPARE(m.form().staticOverKind(), 3);
    QCOMPARE(m.form().noStaticKind(), 7);
    // Form zone 2 shows TelephoneKind[3].
    QCOMPARE(m.form().telephoneKind(2), 2);
    // No plan is shown for a kind the dialog does not know; the initial time still is.
    QVERIFY(!m.form().frameShown(TariffFrame::FrameStatic));
    QVERIFY(!m.form().frameShown(TariffFrame::FrameNoStatic));
    QVERIFY(!m.form().frameShown(TariffFrame::FrameTelephone));
    QVERIFY(!m.form().frameShown(TariffFrame::FrameOver));
    QVERIFY(m.form().frameShown(TariffFrame::FrameInitMoney));
    QCOMPARE(m.form().text(F::StaticRateMonthMoney), QString("2000"));

    // Another change stores the kinds as they were read.
    m.typeText(F::TelephoneFixAmountMoney, 0, "900");
    // The round trip stores the tab and loads it again, which must not reset the unknown kind.
    m.switchToTab(2);
    m.switchToTab(1);
    QCOMPARE(m.form().rateKind(), 4);
    QVERIFY(m.pressOk());
    QCOMPARE(r.RateKind, 4);
    QCOMPARE(r.StaticOverKind, 3);
    QCOMPARE(r.NoStaticKind, 7);
    QCOMPARE(r.TelephoneKind[3], 2);
    QCOMPARE(r.TelephoneFixAmountMoney, 900.0);
    QCOMPARE(fx.stored("A", "RateKind"), QString(" 4"));
    QCOMPARE(fx.stored("A", "TelephoneKind 3"), QString(" 2"));
    QCOMPARE(r.TotalMoney, 0.0); // charges nothing

    // Picking a kind replaces it.
    fx.open();
    m.chooseRateKind(1);
    QVERIFY(m.form().frameShown(TariffFrame::FrameStatic));
    QVERIFY(m.form().frameShown(TariffFrame::FrameTelephone));
    m.chooseStaticOverKind(1);
    m.chooseTelephoneKind(2, 1);
    QVERIFY(m.pressOk());
    QCOMPARE(r.RateKind, 1);
    QCOMPARE(r.StaticOverKind, 1);
    // No-static kind was never picked, so it keeps the out-of-range 7 while the picked kinds are
    // replaced.
    QCOMPARE(r.NoStaticKind, 7);
    QCOMPARE(r.TelephoneKind[3], 1);
}

QTEST_GUILESS_MAIN(TestTariffFields)
#include "test_tariff_fields.moc"
