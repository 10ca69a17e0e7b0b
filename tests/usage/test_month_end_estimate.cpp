/*
 * Checks the month-end cost estimate against hand-worked figures. Tariffed builds one record whose
 * fees all differ, so each expected total shows which fees a rate kind adds. fixedFees covers
 * MonthFixedFees alone, and estimate covers MonthEndEstimate for one entry. The last two tests sum
 * the estimate over a table and read it back from the list column. Every record comes from
 * Tariffed, so changing its amounts means reworking each expected number.
 */
#include "month_end_estimate.h"
#include "text_forms.h"
#include "usage_figures.h"

#include <QTest>

namespace {

// Sets a monthly fee of 2000, a flat telephone fee of 300, and fixed zone charges of 500 in zone 2
// and 700 in zone 4. The other zones keep the record's defaults.
ConnectionRecord Tariffed(int rateKind)
{
    ConnectionRecord record;
    record.EntryName = QStringLiteral("dion");
    record.RateSettingFlag = true;
    record.RateKind = rateKind;
    record.StaticRateMonthMoney = 2000;
    record.TelephoneFixAmountMoney = 300;
    record.TelephoneMoneyFix[2] = 1;
    record.TelephoneMoney[2] = 500;
    record.TelephoneMoneyFix[4] = 1;
    record.TelephoneMoney[4] = 700;
    return record;
}

} // namespace

class TestMonthEndEstimate : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void fixedFees_data()
    {
        QTest::addColumn<int>("rateKind");
        QTest::addColumn<int>("noHoliday");
        QTest::addColumn<double>("fees");
        // Kind 1 adds everything: 2000 + 300 + 500 + 700 = 3500. Without the holiday rate, zone
        // 4's 700 drops out, giving 2800. Kind 3 leaves out the monthly fee: 300 + 500 + 700 =
        // 1500.
        QTest::newRow("0 monthly fee only") << 0 << 0 << 2000.0;
        QTest::newRow("1 monthly fee, flat fee, fixed zones") << 1 << 0 << 3500.0;
        QTest::newRow("1 without holiday rate: zone 4 is not charged") << 1 << 1 << 2800.0;
        QTest::newRow("2 nothing fixed") << 2 << 0 << 0.0;
        QTest::newRow("3 flat fee and fixed zones") << 3 << 0 << 1500.0;
    }
    void fixedFees()
    {
        QFETCH(int, rateKind);
        QFETCH(int, noHoliday);
        QFETCH(double, fees);
        ConnectionRecord record = Tariffed(rateKind);
        // Set after Tariffed so the same record serves rows with and without the holiday rate.
        record.TelephoneMoneyNoHoliday = noHoliday;
        QCOMPARE(MonthFixedFees(record), fees);
    }

    void estimate_data()
    {
        QTest::addColumn<int>("rateKind");
        QTest::addColumn<bool>("feesBooked");
        QTest::addColumn<double>("booked");
        QTest::addColumn<QDate>("today");
        QTest::addColumn<double>("estimate");
        // December has 31 days, February 2028 29, February 2027 28.
        QTest::newRow("time rate: 100 yen a day over ten days")
            << 2 << false << 1000.0 << QDate(2026, 12, 10) << 3100.0;
        // Every row fits booked ÷ day of month × days in month. On day 1 the whole 50 counts as
        // one day, so 50 × 31 = 1550, and on day 31 the factor is 1.
        QTest::newRow("the first day counts whole")
            << 2 << false << 50.0 << QDate(2026, 12, 1) << 1550.0;
        QTest::newRow("the last day: what was booked")
            << 2 << false << 1234.0 << QDate(2026, 12, 31) << 1234.0;
        // 290 ÷ 10 × 29 = 841 and 280 ÷ 14 × 28 = 560, so the month length comes from the given
        // date.
        QTest::newRow("leap February")
            << 2 << false << 290.0 << QDate(2028, 2, 10) << 841.0;
        QTest::newRow("common February")
            << 2 << false << 280.0 << QDate(2027, 2, 14) << 560.0;
        // With the monthly fee booked, 2600 − 2000 = 600 of use over 6 days becomes 100 × 31 =
        // 3100, and the fee is added back once. When the fee is not yet booked, the 600 is all use
        // and the same total results.
        QTest::newRow("monthly fee booked is not averaged")
            << 0 << true << 2000.0 + 600.0 << QDate(2026, 12, 6) << 2000.0 + 3100.0;
        QTest::newRow("monthly fee not yet booked is added")
            << 0 << false << 600.0 << QDate(2026, 12, 6) << 2000.0 + 3100.0;
        QTest::newRow("nothing used: the fixed fees")
            << 1 << true << 3500.0 << QDate(2026, 12, 20) << 3500.0;
        // Booked 100 is below the 3500 of fixed fees, so use is held at zero rather than going
        // negative and the estimate is just the fees.
        QTest::newRow("fees lowered after booking: no negative use")
            << 1 << true << 100.0 << QDate(2026, 12, 20) << 3500.0;
        // On the last day the estimate equals the booked 1810, even with fixed zones.
        QTest::newRow("separate telephone with fixed zones booked")
            << 3 << true << 1500.0 + 310.0 << QDate(2026, 12, 31) << 1500.0 + 310.0;
    }
    void estimate()
    {
        QFETCH(int, rateKind);
        QFETCH(bool, feesBooked);
        QFETCH(double, booked);
        QFETCH(QDate, today);
        QFETCH(double, estimate);
        ConnectionRecord record = Tariffed(rateKind);
        // Tells the estimate whether the booked amount already holds the fixed fees.
        record.IncludedStaticRate = feesBooked;
        QCOMPARE(MonthEndEstimate(record, booked, today), estimate);
    }

    void overAllEntriesSumsCommittedOrRunningTotals()
    {
        ConnectionTable table;
        table.slots[0] = Tariffed(2);
        table.slots[0].TotalMoney = 1000;
        table.slots[0].RunningTotalMoney = 10000;
        table.slots[1] = Tariffed(0);
        table.slots[1].IncludedStaticRate = true;
        table.slots[1].TotalMoney = 2000 + 100;
        table.slots[2] = Tariffed(2);
        table.slots[2].TotalMoney = 5000;
        // EntryCount 2 leaves slot 2 out, so its 5000 appears in neither sum.
        table.EntryCount = 2;
        // Slot 0: 1000 over 10 days gives 3100. Slot 1: 2100 less the 2000 fee is 100 of use,
        // giving 310 plus the fee.
        QCOMPARE(MonthEndEstimateOfAll(table, QDate(2026, 12, 10)), 3100.0 + 2000.0 + 310.0);
        table.slots[1].RunningTotalMoney = 2000 + 200;
        // With the third argument true, RunningTotalMoney is read instead: 10000 gives 31000, and
        // 2200 − 2000 = 200 gives 620, plus the fee.
        QCOMPARE(MonthEndEstimateOfAll(table, QDate(2026, 12, 10), true), 31000.0 + 2000.0 + 620.0);
    }

    void listColumnShowsTheEstimate()
    {
        ConnectionTable table;
        table.slots[0] = Tariffed(2);
        table.slots[0].TotalMoney = 1000;
        table.EntryCount = 1;
        const QStringList cells = UsageFigures(table, QDate(2026, 12, 10)).value(0).timeListCells;
        // The estimate sits in the last column of the time list. 1000 yen over 10 days of December
        // gives 3100.
        const int column = int(TimeListColumns().size()) - 1;
        QCOMPARE(TimeListColumns()[column].header, QStringLiteral("月末予測"));
        QCOMPARE(cells.value(column), FormatYen(3100));
    }
};

QTEST_GUILESS_MAIN(TestMonthEndEstimate)
#include "test_month_end_estimate.moc"
