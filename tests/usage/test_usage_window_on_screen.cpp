// The usage window on a real X server (run under xvfb-run, 1024 x 768): with ten entries every
// chart window stays readable and the chart windows are laid out again when the window is
// resized; the lists show their figures whole.
#include "monthly_chart_window.h"
#include "sample_table.h"
#include "usage_window.h"
#include "usage_window_opener.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QMdiArea>
#include <QScrollBar>
#include <QTest>
#include <QHelpEvent>
#include <QToolTip>
#include <QTreeView>

#include <memory>

namespace {

// Each slot gets its own figures so that no two entries look alike: names count from 1, rateKind
// cycles 0 to 3, and month seconds and yen rise by 1000 per slot; slot 2, for example, gets
// rateKind 2, 125456 seconds and 12345 + 2000 = 14345 yen, with zone 3 at 26460 * 4 + 2 = 105842
// seconds and 1764 * 4 = 7056 yen.
ConnectionTable TableWith(int count)
{
    return SampleTable(count, [](int slot) {
        SampleEntry entry;
        entry.name = QStringLiteral("プロバイダ%1").arg(slot + 1);
        entry.rateKind = slot % 4;
        entry.monthlyFee = 1950;
        entry.monthSeconds = 123456 + 1000 * slot;
        entry.monthYen = 12345 + 1000 * slot;
        for (int zone = 0; zone < 4; ++zone) {
            entry.zoneSeconds[zone] = 26460 * (zone + 1) + slot;
            entry.zoneYen[zone] = 1764 * (zone + 1);
        }
        entry.lastMonthSeconds = 1234567;
        entry.lastMonthYen = 23456;
        return entry;
    });
}

// geometry() is in the coordinates of each chart window's parent, so two lists from the same
// window compare positions within the same workspace.
QList<QRect> Tiles(const MDIFormViewMoney *window, int count)
{
    QList<QRect> tiles;
    for (int slot = 0; slot < count; ++slot)
        tiles << window->chartWindow(slot)->geometry();
    return tiles;
}

} // namespace

class TestUsageWindowOnScreen : public QObject
{
    Q_OBJECT

    std::unique_ptr<QWidget> mainWindow;
    // Built in init with the shown main window as its argument; cleanup destroys it before that
    // widget.
    std::unique_ptr<UsageWindowOpener> opener;

    // Returns null when the opener shows no window or the window is never exposed, so each caller
    // stops at its QVERIFY.
    MDIFormViewMoney *open(int entries)
    {
        opener->ShowUsageWindow(TableWith(entries), QDate(2026, 12, 13));
        MDIFormViewMoney *window = opener->window();
        if (window && !QTest::qWaitForWindowExposed(window))
            return nullptr;
        return window;
    }

    // Each chart window at least 120 pixels high and as wide as its two captions, side by
    // side without overlap, and the whole set reachable by scrolling.
    static void checkReadable(const MDIFormViewMoney *window, int count)
    {
        // A failing QVERIFY in this helper returns only from the helper; the failure is still
        // recorded, but the calling test goes on.
        const QList<QRect> tiles = Tiles(window, count);
        for (int i = 0; i < count; ++i) {
            QVERIFY2(tiles[i].height() >= 120, qPrintable(QStringLiteral("window %1: %2 high").arg(i).arg(tiles[i].height())));
            // Captions are found by object name, and each must be at least as wide as its text in
            // its own font, so none is clipped.
            for (const QLabel *caption : window->chartWindow(i)->findChildren<QLabel *>("Caption"))
                QVERIFY(caption->width() >= caption->fontMetrics().horizontalAdvance(caption->text()));
            // Each pair is checked once, j above i, which makes 45 checks for ten windows.
            for (int j = i + 1; j < count; ++j)
                QVERIFY2(!tiles[i].intersects(tiles[j]), qPrintable(QStringLiteral("%1 and %2 overlap").arg(i).arg(j)));
        }
        const QMdiArea *area = window->mdiArea();
        // bottom is one past the lowest row of any tile; with a viewport 400 high and a scroll
        // maximum of 300, tiles may reach down to 700.
        int bottom = 0;
        for (const QRect &tile : tiles)
            bottom = qMax(bottom, tile.bottom() + 1);
        QVERIFY(bottom <= area->viewport()->height() + area->verticalScrollBar()->maximum());
        // Content taller than the viewport is only reachable if the scroll bar is actually shown,
        // not merely given a range.
        if (bottom > area->viewport()->height())
            QVERIFY(area->verticalScrollBar()->isVisible());
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The program's own face and size.
        QApplication::setFont(QFont(QStringLiteral("IPAPGothic"), 9));
    }

    void init()
    {
        mainWindow = std::make_unique<QWidget>();
        // The usage window is opened in relation to this widget, so its place and size are kept
        // the same in every test.
        mainWindow->setGeometry(20, 40, 564, 403);
        mainWindow->show();
        opener = std::make_unique<UsageWindowOpener>(mainWindow.get());
    }

    void cleanup()
    {
        // The usage window is closed first, then the opener, and the widget it was given goes
        // last.
        opener->closeUsageWindow();
        opener.reset();
        mainWindow.reset();
    }

    void tenChartWindowsAreLaidOutAgainOnResize()
    {
        MDIFormViewMoney *window = open(10);
        QVERIFY(window);
        // availableGeometry leaves out panels, and frameGeometry includes the title bar, so the
        // whole window with its frame must lie in the usable area.
        const QRect screen = window->screen()->availableGeometry();
        QVERIFY(screen.contains(window->frameGeometry()));
        checkReadable(window, 10);
        const QList<QRect> before = Tiles(window, 10);

        // On the 1024 x 768 screen without panels this is 1004 x 728; the new layout appears only
        // once the resize events are handled, so QTRY_VERIFY keeps processing events until the
        // tiles change.
        window->resize(screen.width() - 20, screen.height() - 40);
        QTRY_VERIFY(Tiles(window, 10) != before);
        checkReadable(window, 10);
        // The tiles fill the wider workspace.
        int right = 0;
        for (const QRect &tile : Tiles(window, 10))
            right = qMax(right, tile.right() + 1);
        // The widest tile edge must pass the tenth tile's old right edge by more than 50 pixels,
        // yet stay inside the viewport, so the wider space is used without horizontal scrolling.
        QVERIFY(right > before.last().right() + 50);
        QVERIFY(right <= window->mdiArea()->viewport()->width());

        const QList<QRect> wide = Tiles(window, 10);
        // At 700 x 560 the ten tiles no longer fit in height, so the layout must fall back to
        // vertical scrolling, which the positive scroll maximum confirms.
        window->resize(700, 560);
        QTRY_VERIFY(Tiles(window, 10) != wide);
        checkReadable(window, 10);
        QVERIFY(window->mdiArea()->verticalScrollBar()->maximum() > 0);
    }

    void threeEntriesShowTheirCaptionsOnOneLine()
    {
        MDIFormViewMoney *window = open(3);
        QVERIFY(window);
        checkReadable(window, 3);
        for (int slot = 0; slot < 3; ++slot) {
            for (const QLabel *caption : window->chartWindow(slot)->findChildren<QLabel *>("Caption"))
                QVERIFY(caption->height() < 2 * caption->fontMetrics().lineSpacing());
        }
        // Side by side, as the tiling of old.
        const QList<QRect> tiles = Tiles(window, 3);
        // Equal tops put all three tiles in one row.
        QCOMPARE(tiles[1].top(), tiles[0].top());
        QCOMPARE(tiles[2].top(), tiles[0].top());
    }

    // A name of 30 characters is cut in both lists, with its tooltip, and the window with
    // 終了 stays within the screen.
    void aLongNameKeepsTheWindowOnTheScreen()
    {
        const QString name = QStringLiteral(u"とても長い名前のダイヤルアップ接続先です東京大阪名古屋札幌市");
        // size() counts UTF-16 units; these characters each take one, so the count is the 30
        // characters.
        QCOMPARE(name.size(), 30);
        ConnectionTable table = TableWith(1);
        // Only the name is replaced, so the other figures stay those of slot 0.
        table.slots[0].EntryName = name;
        opener->ShowUsageWindow(table, QDate(2026, 12, 13));
        MDIFormViewMoney *window = opener->window();
        QVERIFY(window && QTest::qWaitForWindowExposed(window));
        const QRect screen = window->screen()->availableGeometry();
        // If the minimum size hint were wider than the screen, no placement could keep the window
        // on it.
        QVERIFY2(window->minimumSizeHint().width() <= screen.width(),
                 qPrintable(QString::number(window->minimumSizeHint().width())));
        QVERIFY2(screen.contains(window->frameGeometry()),
                 qPrintable(QStringLiteral("%1,%2 %3x%4").arg(window->frameGeometry().x())
                                .arg(window->frameGeometry().y()).arg(window->frameGeometry().width())
                                .arg(window->frameGeometry().height())));
        const auto *exit = window->findChild<QWidget *>(QStringLiteral("CommandOk"));
        // The exit button's rectangle is taken in global coordinates, since the screen geometry is
        // global.
        QVERIFY(screen.contains(QRect(exit->mapToGlobal(QPoint(0, 0)), exit->size())));
        for (const char *listName : { "ListView1", "ListView2" }) {
            auto *list = window->findChild<QTreeView *>(QLatin1String(listName));
            QVERIFY(!list->horizontalScrollBar()->isVisible());
            const QModelIndex cell = list->model()->index(0, 1);
            QCOMPARE(cell.data().toString(), name);
            // A column narrower than the name's advance means the name is shown cut.
            QVERIFY(list->columnWidth(1) < list->fontMetrics().horizontalAdvance(name));
            const QPoint at = list->visualRect(cell).center();
            // A ToolTip help event at the cell's centre stands in for hovering; the tooltip text
            // is awaited, because it may be shown only after events are processed.
            QHelpEvent hover(QEvent::ToolTip, at, list->viewport()->mapToGlobal(at));
            QApplication::sendEvent(list->viewport(), &hover);
            QTRY_COMPARE(QToolTip::text(), name);
            // Hidden so that the second list's tooltip is not mistaken for the first one's.
            QToolTip::hideText();
        }
    }

    void listsShowTheirFiguresWithoutHorizontalScrolling()
    {
        MDIFormViewMoney *window = open(10);
        QVERIFY(window);
        for (const char *name : { "ListView1", "ListView2" }) {
            const auto *list = window->findChild<QTreeView *>(QLatin1String(name));
            int width = 0;
            for (int column = 0; column < list->model()->columnCount(); ++column) {
                // Every column is at least as wide as its header asks, so no heading is cut.
                QVERIFY(list->columnWidth(column) >= list->header()->sectionSizeHint(column));
                for (int row = 0; row < list->model()->rowCount(); ++row) {
                    const QString cell = list->model()->index(row, column).data().toString();
                    // Strictly narrower than the column, so each figure has room besides its text.
                    QVERIFY2(list->fontMetrics().horizontalAdvance(cell) < list->columnWidth(column), qPrintable(cell));
                }
                width += list->columnWidth(column);
            }
            // The columns together must fit the viewport, or the lists would need horizontal
            // scrolling.
            QVERIFY2(width <= list->viewport()->width(), name);
            QVERIFY(!list->horizontalScrollBar()->isVisible());
        }
    }
};

QTEST_MAIN(TestUsageWindowOnScreen)
#include "test_usage_window_on_screen.moc"
