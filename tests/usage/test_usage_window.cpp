/*
 * Drives the whole usage window through UsageWindowOpener with sample tables and inspects its
 * widgets by object name. TableWith gives each slot distinct times and yen and cycles the rate
 * kind. The helpers read chart categories, bar sets, list headers, rows and frame captions out of
 * the widget tree. Each test gets a fresh, shown main window and opener from init, and open always
 * passes the same date, so estimates are stable. The tests cover a first opening, reopening that
 * keeps or reloads windows, and closing through the exit button so the next opening shows new
 * figures.
 */
#include "monthly_chart_window.h"
#include "sample_table.h"
#include "usage_window.h"
#include "usage_window_opener.h"

#include <QApplication>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QGroupBox>
#include <QLabel>
#include <QMdiArea>
#include <QPushButton>
#include <QTest>
#include <QTreeView>

#include <memory>

namespace {

ConnectionTable TableWith(int count)
{
    // Slot n is named with n + 1 and has rate kind n % 4. This month it has 3725 + n seconds and
    // 1234 + 1000n yen; last month, 1234567 seconds and 500 yen. Every slot shares the same zone
    // figures.
    return SampleTable(count, [](int slot) {
        SampleEntry entry;
        entry.name = QStringLiteral("プロバイダ%1").arg(slot + 1);
        entry.rateKind = slot % 4;
        entry.monthSeconds = 3725 + slot;
        entry.monthYen = 1234 + 1000 * slot;
        entry.zoneSeconds = {60, 120, 180, 240};
        entry.zoneYen = {1000, 2000, 3000, 4000};
        entry.lastMonthSeconds = 1234567;
        entry.lastMonthYen = 500;
        return entry;
    });
}

QChart *ChartNamed(const QWidget *window, const QString &name)
{
    const auto *view = window->findChild<QChartView *>(name);
    // Null when no chart view of that name exists under the widget.
    return view ? view->chart() : nullptr;
}

QStringList Categories(const QChart *chart)
{
    const auto axes = chart->axes(Qt::Horizontal);
    // Only the first horizontal axis is read.
    auto *axis = axes.isEmpty() ? nullptr : qobject_cast<QBarCategoryAxis *>(axes.first());
    // A placeholder category stands in for a missing or non-category axis, so the comparison fails
    // with a readable value.
    return axis ? axis->categories() : QStringList { QStringLiteral("<no category axis>") };
}

QList<QBarSet *> BarSets(const QChart *chart)
{
    // Only the first series is read, and anything that is not a bar series gives no sets.
    auto *series = qobject_cast<QBarSeries *>(chart->series().value(0));
    return series ? series->barSets() : QList<QBarSet *> {};
}

QStringList Headers(const QTreeView *view)
{
    QStringList headers;
    for (int column = 0; column < view->model()->columnCount(); ++column)
        headers << view->model()->headerData(column, Qt::Horizontal).toString();
    return headers;
}

QStringList Row(const QTreeView *view, int row)
{
    QStringList cells;
    for (int column = 0; column < view->model()->columnCount(); ++column)
        cells << view->model()->index(row, column).data().toString();
    return cells;
}

// The captions of the frames inside a widget, in the order they were made.
QStringList FrameCaptions(const QWidget *widget)
{
    QStringList captions;
    for (const QLabel *label : widget->findChildren<QLabel *>("Caption"))
        captions << label->text();
    return captions;
}

// The caption of the frame that holds a chart or list.
QString CaptionOf(const QWidget *content)
{
    const QLabel *label = content ? content->parentWidget()->findChild<QLabel *>("Caption", Qt::FindDirectChildrenOnly) : nullptr;
    return label ? label->text() : QString();
}

QStringList Captions(const MDIFormViewMoney *window)
{
    QStringList captions;
    for (const QMdiSubWindow *child : window->mdiArea()->subWindowList(QMdiArea::CreationOrder))
        captions << child->windowTitle();
    return captions;
}

} // namespace

class TestUsageWindow : public QObject
{
    Q_OBJECT

    std::unique_ptr<QWidget> mainWindow;
    // Built on the main window in init and released before it in cleanup.
    std::unique_ptr<UsageWindowOpener> opener;

    MDIFormViewMoney *open(const ConnectionTable &table)
    {
        // Every opening uses 13 December 2026, so estimates spread use over 13 of December's 31
        // days. The return value is the opener's current window.
        opener->ShowUsageWindow(table, QDate(2026, 12, 13));
        return opener->window();
    }

private Q_SLOTS:
    void init()
    {
        mainWindow = std::make_unique<QWidget>();
        mainWindow->setGeometry(200, 150, 900, 700);
        mainWindow->show();
        // The opener is handed the main window, which windowIsCentredOnTheMainWindow later finds
        // as the usage window's parent.
        opener = std::make_unique<UsageWindowOpener>(mainWindow.get());
    }
    void cleanup()
    {
        // The opener goes first, since it was handed the main window's pointer.
        opener.reset();
        mainWindow.reset();
    }

    void opensOneChartWindowPerEntry_data()
    {
        QTest::addColumn<int>("count");
        // Zero entries still open the window, only with no sub-windows.
        QTest::newRow("none") << 0;
        QTest::newRow("one") << 1;
        QTest::newRow("four") << 4;
        QTest::newRow("ten") << 10;
    }
    void opensOneChartWindowPerEntry()
    {
        QFETCH(int, count);
        MDIFormViewMoney *window = open(TableWith(count));
        QVERIFY(window);
        QStringList names;
        QStringList expected;
        for (const QMdiSubWindow *child : window->mdiArea()->subWindowList(QMdiArea::CreationOrder)) {
            names << child->objectName();
            QVERIFY(child->isVisible());
            // Chart sub-windows have no minimise button.
            QVERIFY(!(child->windowFlags() & Qt::WindowMinimizeButtonHint));
        }
        for (int slot = 0; slot < count; ++slot) {
            // Sub-windows are named by slot number from 1 and titled with the entry name.
            expected << QStringLiteral("FormMDINow%1").arg(slot + 1);
            QCOMPARE(window->chartWindow(slot)->windowTitle(), QStringLiteral("プロバイダ%1").arg(slot + 1));
        }
        QCOMPARE(names, expected);
        // One past the last slot gives no chart window.
        QVERIFY(!window->chartWindow(count));
        // No override cursor is left set once opening returns.
        QVERIFY(!QGuiApplication::overrideCursor());
    }

    void windowIsCentredOnTheMainWindow()
    {
        MDIFormViewMoney *window = open(TableWith(3));
        QVERIFY(window->isVisible());
        QVERIFY(window->isWindow());
        QVERIFY(!window->isModal());
        QCOMPARE(window->parentWidget(), mainWindow.get());
        QCOMPARE(window->windowTitle(), QStringLiteral("接続料金 表示"));
        // The size of old at least, and on the screen.
        QVERIFY(window->width() >= 647 && window->height() >= 538);
        // The check uses frameGeometry, so the title bar must also lie within the available screen
        // area.
        const QRect screen = window->screen()->availableGeometry();
        QVERIFY(window->frameGeometry().left() >= screen.left() && window->frameGeometry().top() >= screen.top());
        // Centred within the few pixels of the window frames, where the screen leaves room.
        if (screen.contains(QRect(mainWindow->frameGeometry().center() - window->rect().center(), window->size())))
            QVERIFY((window->frameGeometry().center() - mainWindow->frameGeometry().center()).manhattanLength() <= 4);
        // The zone legend strip is 22 pixels high.
        QCOMPARE(window->findChild<QWidget *>("PictureGTimeZone")->height(), 22);
    }

    void legendsShowTheirColours()
    {
        MDIFormViewMoney *window = open(TableWith(1));
        const QList<std::pair<QString, QColor>> zones {
            { "午前８時～午後７時", QColor(0xFF0000) },
            { "午後７時～午後11時", QColor(0xC0C000) },
            { "午後11時～午前８時", QColor(0x00C000) },
            { "土日祝日", QColor(0x0000FF) },
        };
        // Legend object names count zones from 1, while the expected list is read from 0.
        for (int zone = 1; zone <= 4; ++zone) {
            QCOMPARE(window->findChild<QLabel *>(QStringLiteral("ZoneLabel%1").arg(zone))->text(), zones[zone - 1].first);
            QCOMPARE(window->findChild<QLabel *>(QStringLiteral("ZoneSquare%1").arg(zone))->palette().color(QPalette::Window),
                     zones[zone - 1].second);
        }
        const auto *legend = window->findChild<QGroupBox *>("FrameNowGNote");
        QCOMPARE(legend->findChild<QLabel *>("ThisMonthSquare")->palette().color(QPalette::Window), QColor(0xFF0000));
        QCOMPARE(legend->findChild<QLabel *>("LastMonthSquare")->palette().color(QPalette::Window), QColor(0x00FF00));
        QStringList texts;
        // Filtering out empty texts leaves only the two month captions, in creation order.
        for (const QLabel *label : legend->findChildren<QLabel *>())
            if (!label->text().isEmpty())
                texts << label->text();
        QCOMPARE(texts, (QStringList { "今月", "前月" }));
    }

    void summaryChartsShowEveryEntry()
    {
        MDIFormViewMoney *window = open(TableWith(3));
        const QWidget *mainInfo = window->findChild<QWidget *>("PictureMainInfo");
        QChart *time = ChartNamed(mainInfo, "MSChartTime");
        QChart *money = ChartNamed(mainInfo, "MSChartMoney");
        QVERIFY(time && money);
        QCOMPARE(Categories(time), (QStringList { "A", "B", "C" }));
        QCOMPARE(Categories(money), (QStringList { "A", "B", "C" }));
        const QList<QBarSet *> timeSets = BarSets(time);
        // Two bar sets, this month in red and then last month in green, with one bar per entry
        // letter.
        QCOMPARE(timeSets.size(), 2);
        QCOMPARE(timeSets[0]->color(), QColor(0xFF0000));
        QCOMPARE(timeSets[1]->color(), QColor(0x00FF00));
        // Minutes are seconds ÷ 60: slot 0 has 3725 s, slot 2 has 3727 s, and last month is
        // 1234567 s for every slot.
        QCOMPARE(timeSets[0]->at(0), 3725 / 60.0);
        QCOMPARE(timeSets[0]->at(2), 3727 / 60.0);
        QCOMPARE(timeSets[1]->at(1), 1234567 / 60.0);
        const QList<QBarSet *> moneySets = BarSets(money);
        QCOMPARE(moneySets.size(), 2);
        QCOMPARE(moneySets[0]->color(), QColor(0xFF0000));
        QCOMPARE(moneySets[1]->color(), QColor(0x00FF00));
        // Thousands of yen: 1234 gives 1.234 and 2234 gives 2.234, and last month's 500 gives 0.5.
        QCOMPARE(moneySets[0]->at(0), 1.234);
        QCOMPARE(moneySets[0]->at(1), 2.234);
        QCOMPARE(moneySets[1]->at(2), 0.5);

        // Frame captions come in creation order: the two charts, then the two lists.
        QCOMPARE(FrameCaptions(mainInfo), (QStringList { "接続時間（単位：分）", "接続料金（単位：千円）", "接続時間情報", "今月の接続時間帯情報" }));
        QCOMPARE(CaptionOf(mainInfo->findChild<QChartView *>("MSChartTime")), QStringLiteral("接続時間（単位：分）"));
        QCOMPARE(CaptionOf(mainInfo->findChild<QChartView *>("MSChartMoney")), QStringLiteral("接続料金（単位：千円）"));
        QCOMPARE(CaptionOf(window->findChild<QTreeView *>("ListView1")), QStringLiteral("接続時間情報"));
        QCOMPARE(CaptionOf(window->findChild<QTreeView *>("ListView2")), QStringLiteral("今月の接続時間帯情報"));
        const auto *exit = window->findChild<QPushButton *>("CommandOk");
        QCOMPARE(exit->text(), QStringLiteral("終了(&X)"));
        QVERIFY(exit->isDefault());
        // The exit button is the default, so Return in a list presses it, as
        // exitButtonClosesEverything checks. It is also taller than two thirds of its width.
        QVERIFY(exit->height() > 2 * exit->width() / 3);
    }

    void chartWindowsShowZones_data()
    {
        QTest::addColumn<int>("noHoliday");
        QTest::addColumn<double>("holidayMinutes");
        QTest::addColumn<double>("holidayThousandYen");
        QTest::newRow("with holiday rate") << 0 << 4.0 << 4.0;
        QTest::newRow("without holiday rate") << 1 << 0.0 << 0.0;
    }
    void chartWindowsShowZones()
    {
        QFETCH(int, noHoliday);
        QFETCH(double, holidayMinutes);
        QFETCH(double, holidayThousandYen);
        ConnectionTable table = TableWith(2);
        // Slot 1 has rate kind 1, so its holiday zone depends only on TelephoneMoneyNoHoliday.
        table.slots[1].TelephoneMoneyNoHoliday = noHoliday;
        table.slots[1].TotalTimeZoneTime[2] = 5400;
        table.slots[1].TotalTimeZoneMoney[1] = 12345;
        MDIFormViewMoney *window = open(table);
        const FormMDINow *chartWindow = window->chartWindow(1);
        QCOMPARE(chartWindow->objectName(), QStringLiteral("FormMDINow2"));
        QCOMPARE(FrameCaptions(chartWindow), (QStringList { "接続時間（単位：分）", "接続料金（単位：千円）" }));
        QCOMPARE(CaptionOf(chartWindow->findChild<QChartView *>("MSChartTime")), QStringLiteral("接続時間（単位：分）"));
        const QList<QColor> colours { QColor(0xFF0000), QColor(0xC0C032), QColor(0x00C000), QColor(0x0000FF) };
        // Each chart plots one bar per zone in a single unnamed category. Zone seconds of 60, 5400
        // and 180 give 1, 90 and 3 minutes, and zone yen of 12345, 2000 and 3000 give 12.345, 2
        // and 3 thousand. The holiday bar comes from 240 s and 4000 yen, or is zero.
        const QList<qreal> minutes { 1, 90, 3, holidayMinutes };
        const QList<qreal> thousandYen { 12.345, 2, 3, holidayThousandYen };
        // One loop checks both charts, pairing each chart name with its expected values.
        for (const auto &[name, values] : { std::pair { "MSChartTime", minutes }, std::pair { "MSChartMoney", thousandYen } }) {
            const QChart *chart = ChartNamed(chartWindow, name);
            QCOMPARE(Categories(chart), QStringList { QString() });
            const QList<QBarSet *> sets = BarSets(chart);
            QCOMPARE(sets.size(), 4);
            for (int zone = 0; zone < 4; ++zone) {
                QCOMPARE(sets[zone]->color(), colours[zone]);
                QCOMPARE(sets[zone]->count(), 1);
                QCOMPARE(sets[zone]->at(0), values[zone]);
            }
        }
    }

    void listsShowHeadersRowsAndSelection()
    {
        MDIFormViewMoney *window = open(TableWith(3));
        const auto *list1 = window->findChild<QTreeView *>("ListView1");
        const auto *list2 = window->findChild<QTreeView *>("ListView2");
        QCOMPARE(Headers(list1),
                 (QStringList { "", "接続先", "  　　　料金種別", "　従量料金", "　定額料金", "今月接続時間", "今月使用料金", "前月接続時間",
                                "前月接続料金", "月末予測" }));
        QCOMPARE(Headers(list2),
                 (QStringList { "", "接続先", "時間(8-19)", " 料金(8-19)　", "時間(19-23)", "料金(19-23)", "時間(23-8)", " 料金(23-8)　",
                                "時間(土日祝日)", "料金(土日祝日)" }));
        QCOMPARE(list1->model()->rowCount(), 3);
        QCOMPARE(list2->model()->rowCount(), 3);
        // Row 0 ends with its estimate: 1234 yen ÷ 13 days × 31 = 2942.6, shown rounded as ￥2,943.
        QCOMPARE(Row(list1, 0),
                 (QStringList { "A", "プロバイダ1", "従量制(電話料金込)", "￥0", "-", "001:02:05", "￥1,234", "342:56:07", "￥500",
                                "￥2,943" }));
        QCOMPARE(Row(list1, 2).mid(0, 5), (QStringList { "C", "プロバイダ3", "非従量(電話料金込)", "-", "-" }));
        QCOMPARE(Row(list2, 1),
                 (QStringList { "B", "プロバイダ2", "000:01:00", "￥1,000", "000:02:00", "￥2,000", "000:03:00", "￥3,000", "000:04:00",
                                "￥4,000" }));
        // Slot 2 has rate kind 2, so its holiday pair is dashed.
        QCOMPARE(Row(list2, 2).mid(8), (QStringList { "-", "-" }));
        // (1234 + 2234 + 3234) yen in 13 days of December, carried to 31 days.
        QCOMPARE(window->findChild<QLabel *>("LabelMonthEndEstimate")->text(), QStringLiteral("全接続先の月末予測　￥15,982"));

        // The widths of old at least, wider where a header or a cell needs it.
        const QList<int> widths1 { 16, 133, 120, 76, 76, 93, 86, 93, 86 };
        for (int column = 0; column < widths1.size(); ++column)
            QVERIFY(list1->columnWidth(column) >= widths1[column]);
        QVERIFY(list2->columnWidth(8) >= 93);
        // The kind column is also at least as wide as its longest label in the list's font.
        QVERIFY(list1->columnWidth(2) >= list1->fontMetrics().horizontalAdvance(QStringLiteral("従量制(電話料金込)")));
        const auto alignment = [](const QTreeView *view, int column) {
            return view->model()->headerData(column, Qt::Horizontal, Qt::TextAlignmentRole).value<Qt::Alignment>()
                 & Qt::AlignHorizontal_Mask;
        };
        QCOMPARE(alignment(list1, 5), Qt::AlignHCenter);
        QCOMPARE(alignment(list1, 6), Qt::AlignRight);
        QCOMPARE(alignment(list1, 7), Qt::AlignLeft);
        QCOMPARE(alignment(list2, 3), Qt::AlignRight);
        QCOMPARE(alignment(list2, 8), Qt::AlignHCenter);

        // In both lists the last row, 2, is the one selected.
        for (const QTreeView *list : { list1, list2 }) {
            const QModelIndexList selected = list->selectionModel()->selectedRows();
            QCOMPARE(selected.size(), 1);
            QCOMPARE(selected.first().row(), 2);
        }
    }

    void chartWindowsAreTiledSideBySide()
    {
        MDIFormViewMoney *window = open(TableWith(3));
        const QRect area = window->mdiArea()->viewport()->rect();
        // The later checks assume a viewport wider than 300.
        QVERIFY(area.width() > 300);
        // Side by side as far as the captions allow, from the top-left corner, without overlap.
        QCOMPARE(window->chartWindow(0)->geometry().topLeft(), QPoint(0, 0));
        QCOMPARE(window->chartWindow(1)->geometry().top(), 0);
        for (int slot = 0; slot < 3; ++slot) {
            const QRect tile = window->chartWindow(slot)->geometry();
            // Each tile is at least 120 high and ends inside the viewport's width.
            QVERIFY(tile.height() >= 120);
            QVERIFY(tile.right() < area.width());
            for (int other = slot + 1; other < 3; ++other)
                QVERIFY(!tile.intersects(window->chartWindow(other)->geometry()));
        }
    }

    void reopeningShowsTheSameFigures()
    {
        MDIFormViewMoney *window = open(TableWith(2));
        ConnectionTable changed = TableWith(3);
        changed.slots[0].EntryName = QStringLiteral("renamed");
        changed.slots[0].TotalTime = 7200;
        // Opening again with a changed table returns the same window and keeps its first figures:
        // two rows, the old name, and 3725 s as 001:02:05.
        QCOMPARE(open(changed), window);
        const auto *list1 = window->findChild<QTreeView *>("ListView1");
        QCOMPARE(list1->model()->rowCount(), 2);
        QCOMPARE(Row(list1, 0).mid(1, 1), QStringList { "プロバイダ1" });
        QCOMPARE(Row(list1, 0).value(5), QStringLiteral("001:02:05"));
        const QChart *time = ChartNamed(window->findChild<QWidget *>("PictureMainInfo"), "MSChartTime");
        QCOMPARE(Categories(time), (QStringList { "A", "B" }));
        QCOMPARE(BarSets(time)[0]->at(0), 3725 / 60.0);
        // Chart windows already open keep their figures; a missing one is loaded.
        QCOMPARE(Captions(window), (QStringList { "プロバイダ1", "プロバイダ2", "プロバイダ3" }));
    }

    void closedChartWindowIsLoadedAgain()
    {
        MDIFormViewMoney *window = open(TableWith(3));
        window->chartWindow(1)->close();
        // Closing a chart window clears its slot in chartWindow.
        QVERIFY(!window->chartWindow(1));
        QCOMPARE(open(TableWith(3)), window);
        QVERIFY(window->chartWindow(1));
        QVERIFY(window->chartWindow(1)->isVisible());
        // Reopening loads only the closed window, leaving three sub-windows rather than four.
        QCOMPARE(window->mdiArea()->subWindowList().size(), 3);
    }

    void exitButtonClosesEverything_data()
    {
        QTest::addColumn<bool>("byEnterKey");
        QTest::newRow("clicked") << false;
        QTest::newRow("Enter on the default button") << true;
    }
    void exitButtonClosesEverything()
    {
        QFETCH(bool, byEnterKey);
        MDIFormViewMoney *window = open(TableWith(3));
        QPointer<FormMDINow> chartWindow = window->chartWindow(0);
        QPointer<MDIFormViewMoney> guard = window;
        // Return goes to the list, not the button, so it only closes the window through the
        // default button.
        if (byEnterKey)
            QTest::keyClick(window->findChild<QTreeView *>("ListView1"), Qt::Key_Return);
        else
            QTest::mouseClick(window->findChild<QPushButton *>("CommandOk"), Qt::LeftButton);
        // Hiding and destruction may complete only after events are processed, hence QTRY. The
        // opener has already dropped the window by the time hiding is seen.
        QTRY_VERIFY(!guard || !guard->isVisible());
        QVERIFY(!opener->window());
        QTRY_VERIFY(!guard);
        // The chart windows are destroyed along with it.
        QVERIFY(!chartWindow);

        ConnectionTable changed = TableWith(3);
        changed.slots[0].TotalTime = 7200;
        MDIFormViewMoney *fresh = open(changed);
        QVERIFY(fresh);
        // Unlike a reopening while the window is open, this one shows the changed figures: 7200 s
        // as 002:00:00.
        QCOMPARE(Row(fresh->findChild<QTreeView *>("ListView1"), 0).value(5), QStringLiteral("002:00:00"));
    }

    void reopeningRightAfterClosingGivesAFreshWindow()
    {
        MDIFormViewMoney *window = open(TableWith(1));
        // closeUsageWindow clears the opener's window at once, so the next open builds a new one
        // straight away.
        opener->closeUsageWindow();
        QVERIFY(!opener->window());
        MDIFormViewMoney *fresh = open(TableWith(2));
        QVERIFY(fresh);
        QVERIFY(fresh->isVisible());
        // Two rows show the new table rather than the one-entry window that was closed.
        QCOMPARE(fresh->findChild<QTreeView *>("ListView1")->model()->rowCount(), 2);
        Q_UNUSED(window);
    }

    void noEntriesGiveEmptyChartsAndLists()
    {
        MDIFormViewMoney *window = open(TableWith(0));
        for (const char *name : { "MSChartTime", "MSChartMoney" }) {
            const QChart *chart = ChartNamed(window->findChild<QWidget *>("PictureMainInfo"), name);
            // An empty table gives charts with no categories and empty bar sets, lists with no
            // rows or selection, and no sub-windows.
            QCOMPARE(Categories(chart), QStringList {});
            for (const QBarSet *set : BarSets(chart))
                QCOMPARE(set->count(), 0);
        }
        for (const char *name : { "ListView1", "ListView2" }) {
            const auto *list = window->findChild<QTreeView *>(name);
            QCOMPARE(list->model()->rowCount(), 0);
            QVERIFY(list->selectionModel()->selectedRows().isEmpty());
        }
        QVERIFY(window->mdiArea()->subWindowList().isEmpty());
        // The empty window still renders.
        QVERIFY(!window->grab().isNull());
    }
};

QTEST_MAIN(TestUsageWindow)
#include "test_usage_window.moc"
