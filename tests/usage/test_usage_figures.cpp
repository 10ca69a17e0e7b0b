/*
 * Checks how one connection table is turned into list cells and chart figures, and how chart
 * windows are tiled. TableOf fills slots in order and sets EntryCount, and Entry gives zone n n ×
 * 600 seconds and n × 100 yen so every zone cell is predictable. All figures are taken on one
 * fixed day. UsageFigures returns one EntryUsage per slot in use, holding time-list cells,
 * zone-list cells and chart values. UsageListModel shows those cells under a column list, and
 * TileSideBySide with TiledHeight lays out windows in a 600 by 300 area.
 */
#include "mdi_tiling.h"
#include "text_forms.h"
#include "usage_figures.h"
#include "usage_list_model.h"

#include <QTest>

namespace {

// A fixed date keeps the month-end estimates in the cells independent of when the tests run.
const QDate Today(2026, 12, 13);

ConnectionTable TableOf(const QList<ConnectionRecord> &records)
{
    ConnectionTable table;
    // Records go into slots from 0 upwards. Slots at or past EntryCount are not read, as
    // onlySlotsInUse checks.
    for (int slot = 0; slot < records.size(); ++slot)
        table.slots[slot] = records[slot];
    table.EntryCount = int(records.size());
    return table;
}

ConnectionRecord Entry(const QString &name, int rateKind, int noHoliday = 0)
{
    ConnectionRecord record;
    record.EntryName = name;
    record.RateSettingFlag = true;
    record.RateKind = rateKind;
    record.TelephoneMoneyNoHoliday = noHoliday;
    record.StaticRateMonthMoney = 2000;
    record.TelephoneFixAmountMoney = 1200;
    // Zone 1 gets 600 s (10 minutes) and 100 yen, and zone 4 gets 2400 s (40 minutes) and 400 yen.
    for (int zone = FirstZone; zone <= LastZone; ++zone) {
        record.TotalTimeZoneTime[zone] = 600 * zone;
        record.TotalTimeZoneMoney[zone] = 100 * zone;
    }
    return record;
}

} // namespace

class TestUsageFigures : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void timesInListAndChart_data()
    {
        QTest::addColumn<double>("thisMonth");
        QTest::addColumn<double>("lastMonth");
        QTest::addColumn<QString>("thisMonthCell");
        QTest::addColumn<QString>("lastMonthCell");
        QTest::addColumn<double>("thisMonthMinutes");
        QTest::addColumn<double>("lastMonthMinutes");
        // 3725 s is 1 h 2 min 5 s. Hours take three digits, so 1234567 s shows as 342:56:07 rather
        // than wrapping at a day.
        QTest::newRow("an hour and a bit") << 3725.0 << 0.0 << "001:02:05" << "000:00:00" << 3725 / 60.0 << 0.0;
        QTest::newRow("over a hundred hours last month") << 0.0 << 1234567.0 << "000:00:00" << "342:56:07" << 0.0 << 1234567 / 60.0;
        QTest::newRow("half minutes keep their fraction") << 90.0 << 30.0 << "000:01:30" << "000:00:30" << 1.5 << 0.5;
        // Seconds are rounded before both the cell and the minutes: 89.6 becomes 90, which gives
        // 000:01:30 and 1.5 minutes rather than 1.4933.
        QTest::newRow("a fraction of a second is rounded first") << 89.6 << 0.4 << "000:01:30" << "000:00:00" << 1.5 << 0.0;
    }
    void timesInListAndChart()
    {
        QFETCH(double, thisMonth);
        QFETCH(double, lastMonth);
        ConnectionRecord record = Entry(QStringLiteral("dion"), 0);
        record.TotalTime = thisMonth;
        record.TotalBeforeMonthTime = lastMonth;
        const EntryUsage usage = UsageFigures(TableOf({ record }), Today).value(0);
        QFETCH(QString, thisMonthCell);
        QFETCH(QString, lastMonthCell);
        QFETCH(double, thisMonthMinutes);
        QFETCH(double, lastMonthMinutes);
        // Cells 5 and 7 hold this month's and last month's time.
        QCOMPARE(usage.timeListCells.value(5), thisMonthCell);
        QCOMPARE(usage.timeListCells.value(7), lastMonthCell);
        QCOMPARE(usage.monthMinutes, thisMonthMinutes);
        QCOMPARE(usage.lastMonthMinutes, lastMonthMinutes);
    }

    void aboutSixtyTwoMinutes()
    {
        ConnectionRecord record = Entry(QStringLiteral("dion"), 0);
        record.TotalTime = 3725;
        // 3725 ÷ 60 = 62.083… is kept unrounded in monthMinutes, so ×100 rounds to 6208.
        QCOMPARE(qRound(UsageFigures(TableOf({ record }), Today)[0].monthMinutes * 100), 6208);
    }

    void moneyInThousands()
    {
        ConnectionRecord record = Entry(QStringLiteral("dion"), 3);
        record.TotalMoney = 1234;
        record.TotalBeforeMonthMoney = 12345.5;
        const EntryUsage usage = UsageFigures(TableOf({ record }), Today)[0];
        // Thousands are the yen divided by 1000 with no rounding, so 12345.5 gives 12.3455. Cells
        // 6 and 8 keep the full yen through FormatYen.
        QCOMPARE(usage.monthThousandYen, 1.234);
        QCOMPARE(usage.lastMonthThousandYen, 12.3455);
        QCOMPARE(usage.timeListCells.value(6), FormatYen(1234));
        QCOMPARE(usage.timeListCells.value(8), FormatYen(12345.5));
    }

    void rateKindCells_data()
    {
        QTest::addColumn<int>("rateKind");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("monthlyFee");
        QTest::addColumn<QString>("fixedTelephone");
        // The monthly fee shows only for kinds 0 and 1, and the flat telephone fee only for kinds
        // 1 and 3. The others show a dash.
        QTest::newRow("0 monthly, telephone included") << 0 << "従量制(電話料金込)" << FormatYen(2000) << "-";
        QTest::newRow("1 monthly, telephone separate") << 1 << "従量制(電話料金別)" << FormatYen(2000) << FormatYen(1200);
        QTest::newRow("2 time rate, telephone included") << 2 << "非従量(電話料金込)" << "-" << "-";
        QTest::newRow("3 time rate, telephone separate") << 3 << "非従量(電話料金別)" << "-" << FormatYen(1200);
    }
    void rateKindCells()
    {
        QFETCH(int, rateKind);
        QFETCH(QString, label);
        QFETCH(QString, monthlyFee);
        QFETCH(QString, fixedTelephone);
        const ConnectionRecord record = Entry(QStringLiteral("dion"), rateKind);
        const QStringList cells = UsageFigures(TableOf({ record }), Today)[0].timeListCells;
        QCOMPARE(cells.size(), TimeListColumns().size());
        // The first five cells are letter, name, kind label, monthly fee and flat telephone fee.
        QCOMPARE(cells.mid(0, 5), (QStringList { "A", "dion", label, monthlyFee, fixedTelephone }));
    }

    void holidayColumns_data()
    {
        QTest::addColumn<int>("rateKind");
        QTest::addColumn<int>("noHoliday");
        QTest::addColumn<bool>("holidayShown");
        QTest::newRow("kind 0") << 0 << 0 << false;
        QTest::newRow("kind 2") << 2 << 0 << false;
        // The holiday pair shows only for kinds 1 and 3, and only when TelephoneMoneyNoHoliday is
        // 0.
        QTest::newRow("kind 1") << 1 << 0 << true;
        QTest::newRow("kind 3") << 3 << 0 << true;
        QTest::newRow("kind 1 without holiday rate") << 1 << 1 << false;
        QTest::newRow("kind 3 without holiday rate") << 3 << 1 << false;
    }
    void holidayColumns()
    {
        QFETCH(int, rateKind);
        QFETCH(int, noHoliday);
        QFETCH(bool, holidayShown);
        const ConnectionRecord record = Entry(QStringLiteral("dion"), rateKind, noHoliday);
        const QStringList cells = UsageFigures(TableOf({ record }), Today)[0].zoneListCells;
        QCOMPARE(cells.size(), ZoneListColumns().size());
        // Zones 1 to 3 always appear as time and yen pairs after the letter and name. Only the
        // last two cells depend on the holiday rule.
        QCOMPARE(cells.mid(0, 8), (QStringList { "A", "dion", "000:10:00", FormatYen(100), "000:20:00", FormatYen(200), "000:30:00", FormatYen(300) }));
        const QStringList holiday = holidayShown ? QStringList { "000:40:00", FormatYen(400) } : QStringList { "-", "-" };
        QCOMPARE(cells.mid(8), holiday);
    }

    void zoneChartValues()
    {
        ConnectionRecord record = Entry(QStringLiteral("so-net"), 1);
        // Changing one zone's time and another zone's money checks that each zone is converted on
        // its own: 5400 s gives 90 minutes and 12345 yen gives 12.345.
        record.TotalTimeZoneTime[2] = 5400;
        record.TotalTimeZoneMoney[1] = 12345;
        const ZoneChartFigures figures = ZoneChartFiguresFor(record);
        QCOMPARE(figures.caption, QStringLiteral("so-net"));
        QCOMPARE(figures.minutes[2], 90.0);
        QCOMPARE(figures.thousandYen[1], 12.345);
        // Untouched zones keep Entry's values: zone 3's 1800 s gives 30 minutes, and zone 4's 2400
        // s and 400 yen give 40 and 0.4.
        QCOMPARE(figures.minutes[3], 30.0);
        QCOMPARE(figures.minutes[4], 40.0);
        QCOMPARE(figures.thousandYen[4], 0.4);
    }

    void zoneChartHoliday_data()
    {
        QTest::addColumn<int>("rateKind");
        QTest::addColumn<int>("noHoliday");
        QTest::addColumn<double>("holidayMinutes");
        QTest::addColumn<double>("holidayThousandYen");
        // The chart zeroes the holiday zone only when there is no holiday rate. Kinds 0 and 2,
        // whose list shows dashes, still plot the stored 40 minutes and 0.4 thousand yen.
        QTest::newRow("no holiday rate plots 0") << 3 << 1 << 0.0 << 0.0;
        QTest::newRow("telephone included plots what is stored") << 0 << 0 << 40.0 << 0.4;
        QTest::newRow("time rate included plots what is stored") << 2 << 0 << 40.0 << 0.4;
    }
    void zoneChartHoliday()
    {
        QFETCH(int, rateKind);
        QFETCH(int, noHoliday);
        QFETCH(double, holidayMinutes);
        QFETCH(double, holidayThousandYen);
        const ZoneChartFigures figures = ZoneChartFiguresFor(Entry(QStringLiteral("dion"), rateKind, noHoliday));
        QCOMPARE(figures.minutes[4], holidayMinutes);
        QCOMPARE(figures.thousandYen[4], holidayThousandYen);
        // Zone 1 stays at 10 minutes in every row, so only zone 4 follows the holiday rule.
        QCOMPARE(figures.minutes[1], 10.0);
    }

    void lettersFollowSlots()
    {
        QList<ConnectionRecord> records;
        // slot % 4 cycles through all four rate kinds, so lettering is checked across kinds.
        for (int slot = 0; slot < SlotCount; ++slot)
            records.append(Entry(QStringLiteral("entry %1").arg(slot), slot % 4));
        const QList<EntryUsage> figures = UsageFigures(TableOf(records), Today);
        QStringList letters;
        for (int slot = 0; slot < figures.size(); ++slot) {
            letters << figures[slot].letter;
            QCOMPARE(figures[slot].timeListCells.value(0), figures[slot].letter);
            QCOMPARE(figures[slot].zoneListCells.value(1), QStringLiteral("entry %1").arg(slot));
        }
        // Letters follow the slot index, with A for slot 0. The expected list has one letter for
        // each of the ten slots filled here.
        QCOMPARE(letters, (QStringList { "A", "B", "C", "D", "E", "F", "G", "H", "I", "J" }));
    }

    void onlySlotsInUse()
    {
        ConnectionTable table = TableOf({ Entry("a", 0), Entry("b", 1), Entry("c", 2) });
        // A record left in slot 3, past EntryCount 3, yields no figures, and EntryCount 0 yields
        // none at all.
        table.slots[3] = Entry("stale", 1);
        QCOMPARE(UsageFigures(table, Today).size(), 3);
        table.EntryCount = 0;
        QVERIFY(UsageFigures(table, Today).isEmpty());
    }

    void listModelShowsColumnsAndRows()
    {
        const QList<EntryUsage> figures = UsageFigures(TableOf({ Entry("a", 0), Entry("b", 1) }), Today);
        UsageListModel model(TimeListColumns(), { figures[0].timeListCells, figures[1].timeListCells });
        // Ten columns, the size of the time list, and one row per list of cells.
        QCOMPARE(model.columnCount(), 10);
        QCOMPARE(model.rowCount(), 2);
        QCOMPARE(model.headerData(2, Qt::Horizontal).toString(), QStringLiteral("  　　　料金種別"));
        // Column 0, the letter column, has an empty header.
        QCOMPARE(model.headerData(0, Qt::Horizontal).toString(), QString());
        QCOMPARE(model.data(model.index(1, 1)).toString(), QStringLiteral("b"));
        // Money cells align right, while the this-month time header is centred.
        QCOMPARE(model.data(model.index(1, 3), Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
        QCOMPARE(model.headerData(5, Qt::Horizontal, Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
        QCOMPARE(model.columnWidthPixels(1), 2000 / 15);
        // The selected row is the last row, or -1 when there are no rows.
        QCOMPARE(model.selectedRow(), 1);
        QCOMPARE(UsageListModel(ZoneListColumns(), {}).selectedRow(), -1);
    }

    void tiling_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QSize>("minimum");
        QTest::addColumn<QList<QRect>>("tiles");
        QTest::newRow("none") << 0 << QSize() << QList<QRect> {};
        // Columns share the width evenly and the tiles of a column share its height. With five
        // tiles, the first column gets two tiles of 150 and the last gets three of 100.
        QTest::newRow("one fills the area") << 1 << QSize() << QList<QRect> { { 0, 0, 600, 300 } };
        QTest::newRow("three side by side")
            << 3 << QSize() << QList<QRect> { { 0, 0, 200, 300 }, { 200, 0, 200, 300 }, { 400, 0, 200, 300 } };
        QTest::newRow("five: two columns, the last takes three")
            << 5 << QSize() << QList<QRect> { { 0, 0, 300, 150 }, { 0, 150, 300, 150 }, { 300, 0, 300, 100 }, { 300, 100, 300, 100 }, { 300, 200, 300, 100 } };
        QTest::newRow("a minimum that fits changes nothing")
            << 3 << QSize(200, 120) << QList<QRect> { { 0, 0, 200, 300 }, { 200, 0, 200, 300 }, { 400, 0, 200, 300 } };
        // 600 ÷ 3 = 200 is under the minimum width of 250, so two columns of 300 are used and the
        // last takes the extra tile.
        QTest::newRow("too narrow for three columns: two, the last takes two")
            << 3 << QSize(250, 120) << QList<QRect> { { 0, 0, 300, 300 }, { 300, 0, 300, 150 }, { 300, 150, 300, 150 } };
        // Three tiles of 100 are under the minimum height of 120, so each gets 120 and the column
        // ends at 360, past the 300 of the area.
        QTest::newRow("five too low: the tiles reach below the area")
            << 5 << QSize(100, 120)
            << QList<QRect> { { 0, 0, 300, 150 }, { 0, 150, 300, 150 }, { 300, 0, 300, 120 }, { 300, 120, 300, 120 }, { 300, 240, 300, 120 } };
        // A minimum wider than the area gives one column at the minimum width of 700, with the
        // height still shared.
        QTest::newRow("wider than the area: one column of its width")
            << 2 << QSize(700, 120) << QList<QRect> { { 0, 0, 700, 150 }, { 0, 150, 700, 150 } };
    }
    void tiling()
    {
        QFETCH(int, count);
        QFETCH(QSize, minimum);
        QFETCH(QList<QRect>, tiles);
        QCOMPARE(TileSideBySide(count, QRect(0, 0, 600, 300), minimum), tiles);
    }

    void tiledHeightIsTheLowestTile()
    {
        QCOMPARE(TiledHeight({}), 0);
        // The height runs to the lower edge of the lowest tile, 240 + 120 = 360, not
        // QRect::bottom()'s 359. An empty list gives 0.
        QCOMPARE(TiledHeight(TileSideBySide(5, QRect(0, 0, 600, 300), QSize(100, 120))), 360);
        QCOMPARE(TiledHeight(TileSideBySide(3, QRect(0, 0, 600, 300))), 300);
    }
};

QTEST_GUILESS_MAIN(TestUsageFigures)
#include "test_usage_figures.moc"
