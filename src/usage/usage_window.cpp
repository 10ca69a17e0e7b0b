/*
 * Builds the usage window from top to bottom: a strip of zone colours, a scrolling workspace of
 * per-entry chart windows, and a panel with two summary bar charts, a close button, two report
 * lists and an estimate for all entries. All of it is filled once from the table at construction.
 * Chart windows are made later by loadChartWindows, shown by showChartWindows and laid out by
 * tileChartWindows. The event filter on the workspace's viewport tiles them again on each resize,
 * and tiling_ keeps tiling's own geometry changes from re-entering it. chartWindows_ holds one
 * guarded pointer per slot, cleared when that window closes.
 */
#include "usage_window.h"

#include "bar_chart.h"
#include "caption_frame.h"
#include "mdi_tiling.h"
#include "month_end_estimate.h"
#include "monthly_chart_window.h"
#include "screen_placement.h"
#include "text_forms.h"
#include "usage_list_model.h"

#include <QChartView>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMdiArea>
#include <QPushButton>
#include <QScreen>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The height of the row of summary charts, and the rows a list shows before it scrolls.
constexpr int SummaryChartsHeight = 150;
constexpr int ListRowsShown = 5;
// What a list's frame, the panel's margins and the window's border take beside a list.
constexpr int ListSideRoom = 40;
// Chart windows never shrink below this height; the workspace scrolls instead.
constexpr int ChartWindowMinimumHeight = 120;
// The workspace shows two rows of chart windows at the default size.
constexpr int DefaultWorkspaceHeight = 2 * ChartWindowMinimumHeight + 20;

// Bars and legend squares share these two colours, so the month legend matches both summary
// charts.
const QColor ThisMonthColour(0xFF, 0x00, 0x00);
const QColor LastMonthColour(0x00, 0xFF, 0x00);

// One entry of the zone strip: its square's colour and its label.
struct ZoneLegend
{
    QColor colour;
    QString label;
};

// Indexed by zone minus one: newZoneLegend walks FirstZone to LastZone and reads ZoneLegends[zone
// - 1].
const std::array<ZoneLegend, 4> ZoneLegends { {
    { QColor(0xFF, 0x00, 0x00), QStringLiteral("午前８時～午後７時") },
    { QColor(0xC0, 0xC0, 0x00), QStringLiteral("午後７時～午後11時") },
    { QColor(0x00, 0xC0, 0x00), QStringLiteral("午後11時～午前８時") },
    { QColor(0x00, 0x00, 0xFF), QStringLiteral("土日祝日") },
} };

// An 11-by-11 framed square; its colour shows only because auto-fill paints the palette's Window
// role behind it.
QLabel *ColourSquare(const QColor &colour, const QString &name, QWidget *parent)
{
    auto *square = new QLabel(parent);
    square->setObjectName(name);
    square->setFixedSize(11, 11);
    square->setFrameShape(QFrame::Box);
    square->setAutoFillBackground(true);
    QPalette palette = square->palette();
    palette.setColor(QPalette::Window, colour);
    square->setPalette(palette);
    return square;
}

} // namespace

// Qt::Window makes it a top-level window while mainWindow still owns it; WA_DeleteOnClose deletes
// it once closed.
MDIFormViewMoney::MDIFormViewMoney(const ConnectionTable &table, const QDate &today, QWidget *mainWindow)
    : QWidget(mainWindow, Qt::Window)
{
    setObjectName(QStringLiteral("MDIFormViewMoney"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("接続料金 表示"));

    area_ = new QMdiArea(this);
    // The nearest a palette comes to the system's application-workspace colour.
    area_->setBackground(palette().brush(QPalette::Dark));
    area_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    area_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // A little over one chart window's least height, so at least one row of windows is always in
    // view.
    area_->setMinimumHeight(ChartWindowMinimumHeight + 10);
    // Resizing the window lays the chart windows out again.
    area_->viewport()->installEventFilter(this);

    // The strip and the panel keep their own heights; the stretch of 1 gives every change in the
    // window's height to the workspace.
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(newZoneLegend());
    layout->addWidget(area_, 1);
    layout->addWidget(newMainInfo(table, today));

    // At least the size of old; wider when the lists or the charts need it, never beyond the
    // screen.
    // Three chart windows side by side with their captions whole.
    const int chartWidth = FormMDINow(0, ConnectionRecord()).minimumSizeHint().width();
    const int width = qMax(sizeHint().width(), 3 * chartWidth + 2 * area_->frameWidth());
    // The height is the layout's preferred height with the workspace's preferred height swapped
    // for DefaultWorkspaceHeight, 260 pixels for two rows of 120-pixel windows; 647 by 538 is the
    // floor either way.
    QSize size(qMax(647, width), qMax(538, sizeHint().height() - area_->sizeHint().height()
                                                          + DefaultWorkspaceHeight));
    // The bound is the available area of the main window's screen, or of this window's screen when
    // there is no main window, less 8 by 32 pixels.
    if (const QScreen *screen = mainWindow ? mainWindow->screen() : this->screen())
        size = size.boundedTo(screen->availableGeometry().size() - QSize(8, 32));
    resize(size);
    // Centring needs the final size, so it follows resize.
    centreOn(mainWindow);
}

QWidget *MDIFormViewMoney::newZoneLegend()
{
    auto *strip = new QWidget(this);
    strip->setObjectName(QStringLiteral("PictureGTimeZone"));
    strip->setFixedHeight(22);
    auto *layout = new QHBoxLayout(strip);
    layout->setContentsMargins(8, 0, 8, 0);
    layout->setSpacing(4);
    // Each square and label is followed by 16 pixels of space; the stretch after the loop keeps
    // them packed to the left.
    for (int zone = FirstZone; zone <= LastZone; ++zone) {
        const ZoneLegend &legend = ZoneLegends[zone - 1];
        layout->addWidget(ColourSquare(legend.colour, QStringLiteral("ZoneSquare%1").arg(zone), strip));
        auto *label = new QLabel(legend.label, strip);
        label->setObjectName(QStringLiteral("ZoneLabel%1").arg(zone));
        layout->addWidget(label);
        layout->addSpacing(16);
    }
    layout->addStretch(1);
    return strip;
}

QGroupBox *MDIFormViewMoney::newMonthLegend()
{
    auto *box = new QGroupBox(this);
    box->setObjectName(QStringLiteral("FrameNowGNote"));
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(6, 6, 6, 6);
    // Each square sits above its label, both centred; the stretches before and after keep the two
    // entries in the box's vertical middle.
    const auto addEntry = [&](const QColor &colour, const QString &text, const QString &name) {
        layout->addWidget(ColourSquare(colour, name, box), 0, Qt::AlignHCenter);
        layout->addWidget(new QLabel(text, box), 0, Qt::AlignHCenter);
    };
    layout->addStretch(1);
    addEntry(ThisMonthColour, QStringLiteral("今月"), QStringLiteral("ThisMonthSquare"));
    layout->addSpacing(8);
    addEntry(LastMonthColour, QStringLiteral("前月"), QStringLiteral("LastMonthSquare"));
    layout->addStretch(1);
    return box;
}

// Builds a flat, read-only view that selects whole rows over a UsageListModel, sizes it, and wraps
// it in a caption frame. The model's parent is the view, so the model lives as long as the view.
QFrame *MDIFormViewMoney::newList(const QString &caption, const QString &name, const QList<ListColumn> &columns,
                                  const QList<QStringList> &rows)
{
    auto *view = new QTreeView;
    view->setObjectName(name);
    view->setRootIsDecorated(false);
    view->setItemsExpandable(false);
    view->setUniformRowHeights(true);
    view->setAllColumnsShowFocus(true);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->header()->setStretchLastSection(false);
    view->header()->setSectionsMovable(false);
    view->header()->setMinimumSectionSize(0);
    auto *model = new UsageListModel(columns, rows, view);
    view->setModel(model);
    // Every column at least as wide as its header and cells, so no figure is cut; the list
    // is as wide as its columns and shows up to ListRowsShown rows, scrolling beyond.
    int width = 0;
    for (int column = 0; column < model->columnCount(); ++column) {
        view->resizeColumnToContents(column);
        // Each column takes the larger of its contents' width and its ListColumn width.
        view->setColumnWidth(column, qMax(view->columnWidth(column), model->columnWidthPixels(column)));
        width += view->columnWidth(column);
    }
    const int frame = 2 * view->frameWidth();
    // With no rows, sizeHintForRow gives no height, so the row height comes from the font's line
    // height plus 4 pixels.
    const int rowHeight = view->sizeHintForRow(0) > 0 ? view->sizeHintForRow(0) : view->fontMetrics().height() + 4;
    // The scroll bar appears only past ListRowsShown rows, and then it takes width beside the
    // columns.
    if (model->rowCount() > ListRowsShown)
        width += view->verticalScrollBar()->sizeHint().width();
    // Long names are cut with "…" (their tooltips show them whole) so that the list, and
    // with it the window, fits the screen's width.
    if (const QScreen *screen = this->screen()) {
        // How far the list, its frame and ListSideRoom would overrun the screen. Columns of 1000,
        // a frame of 4 and a room of 40 on a 1000-pixel screen give 44.
        int excess = width + frame + ListSideRoom - screen->availableGeometry().width();
        for (int column = 0; column < model->columnCount() && excess > 0; ++column) {
            if (!model->columnElides(column))
                continue;
            // An elided column is never cut below its ListColumn width or its header's size hint.
            // With a width of 300 and a least of 200, an excess of 44 cuts it to 256; what one
            // column cannot give is taken from the next elided column.
            const int least = qMax(model->columnWidthPixels(column), view->header()->sectionSizeHint(column));
            const int cut = qMin(excess, view->columnWidth(column) - least);
            if (cut <= 0)
                continue;
            view->setColumnWidth(column, view->columnWidth(column) - cut);
            width -= cut;
            excess -= cut;
        }
    }
    view->setTextElideMode(Qt::ElideRight);
    view->setMinimumWidth(width + frame);
    // Header plus one to ListRowsShown rows: an empty list still shows one blank row, and eight
    // rows show five.
    view->setFixedHeight(view->header()->sizeHint().height() + qBound(1, int(model->rowCount()), ListRowsShown) * rowHeight
                         + frame);
    // The minimum width already holds every column, so a horizontal scroll bar is never needed.
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // An empty list gives -1 and selects nothing.
    if (model->selectedRow() >= 0)
        view->setCurrentIndex(model->index(model->selectedRow(), 0));
    return NewCaptionFrame(caption, view, this);
}

// Turns each entry's figures into four bar series and two lists of rows, all in the same entry
// order. The i-th bar of each chart and the i-th row of each list therefore belong to letters[i].
QWidget *MDIFormViewMoney::newMainInfo(const ConnectionTable &table, const QDate &today)
{
    const QList<EntryUsage> figures = UsageFigures(table, today);
    QStringList letters;
    BarSeriesValues monthMinutes { ThisMonthColour, {} }, lastMonthMinutes { LastMonthColour, {} };
    BarSeriesValues monthThousandYen { ThisMonthColour, {} }, lastMonthThousandYen { LastMonthColour, {} };
    QList<QStringList> timeRows, zoneRows;
    for (const EntryUsage &entry : figures) {
        letters << entry.letter;
        monthMinutes.values << entry.monthMinutes;
        lastMonthMinutes.values << entry.lastMonthMinutes;
        monthThousandYen.values << entry.monthThousandYen;
        lastMonthThousandYen.values << entry.lastMonthThousandYen;
        timeRows << entry.timeListCells;
        zoneRows << entry.zoneListCells;
    }

    auto *panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("PictureMainInfo"));
    // A fixed vertical policy keeps the panel at its own height; the workspace above takes the
    // rest.
    panel->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto *grid = new QVBoxLayout(panel);
    grid->setContentsMargins(4, 4, 4, 4);
    grid->setSpacing(4);

    auto *upper = new QHBoxLayout;
    upper->addWidget(newMonthLegend());
    const auto chartFrame = [&](const QString &caption, const QString &name, const BarSeriesValues &month,
                                const BarSeriesValues &lastMonth) {
        QChartView *chart = NewBarChartView(letters, { month, lastMonth }, nullptr);
        chart->setObjectName(name);
        upper->addWidget(NewCaptionFrame(caption, chart, panel), 1);
    };
    chartFrame(QStringLiteral("接続時間（単位：分）"), QStringLiteral("MSChartTime"), monthMinutes, lastMonthMinutes);
    chartFrame(QStringLiteral("接続料金（単位：千円）"), QStringLiteral("MSChartMoney"), monthThousandYen, lastMonthThousandYen);

    CommandOk = new QPushButton(QStringLiteral("終了(&X)"), panel);
    CommandOk->setObjectName(QStringLiteral("CommandOk"));
    CommandOk->setDefault(true);
    // Fixed width but expanding height, so the button fills the height of the chart row.
    CommandOk->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    // Closing runs closeEvent, which closes the chart windows as well.
    connect(CommandOk, &QPushButton::clicked, this, &QWidget::close);
    upper->addWidget(CommandOk);

    // The two lists one above the other: side by side, their figures would not fit a screen.
    auto *upperRow = new QWidget(panel);
    upperRow->setFixedHeight(SummaryChartsHeight);
    upperRow->setLayout(upper);
    upper->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(upperRow);
    grid->addWidget(newList(QStringLiteral("接続時間情報"), QStringLiteral("ListView1"), TimeListColumns(), timeRows));
    // The estimate covers every entry of table on the day today and is shown right-aligned between
    // the two lists.
    auto *estimate = new QLabel(QStringLiteral("全接続先の月末予測　%1").arg(FormatYen(MonthEndEstimateOfAll(table, today))), panel);
    estimate->setObjectName(QStringLiteral("LabelMonthEndEstimate"));
    estimate->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    grid->addWidget(estimate);
    grid->addWidget(newList(QStringLiteral("今月の接続時間帯情報"), QStringLiteral("ListView2"), ZoneListColumns(), zoneRows));
    return panel;
}

// Centres on the main window's frame, or on the available screen area when there is no main
// window. CentredOnScreen then keeps the result inside that area; when neither rectangle is valid,
// the window stays where it is.
void MDIFormViewMoney::centreOn(QWidget *mainWindow)
{
    const QScreen *screen = mainWindow ? mainWindow->screen() : this->screen();
    const QRect available = screen ? screen->availableGeometry() : QRect();
    const QRect around = mainWindow ? mainWindow->frameGeometry() : available;
    if (around.isValid())
        move(CentredOnScreen(size(), around, available));
}

// Only slots 0 to SlotsInUse() - 1 get a window. A slot whose window still exists is skipped, so a
// repeat call only fills gaps, each new window filled from its slot's record.
void MDIFormViewMoney::loadChartWindows(const ConnectionTable &table)
{
    for (int slot = 0; slot < table.SlotsInUse(); ++slot) {
        if (chartWindows_[slot])
            continue;
        auto *window = new FormMDINow(slot, table.slots[slot]);
        area_->addSubWindow(window);
        chartWindows_[slot] = window;
        // Forget a closed window at once, so a reopening loads it again.
        connect(window, &FormMDINow::closed, this, [this](int closedSlot) { chartWindows_[closedSlot] = nullptr; });
    }
}

void MDIFormViewMoney::showChartWindows()
{
    // The null check skips slots whose window is gone.
    for (const QPointer<FormMDINow> &window : chartWindows_) {
        if (window)
            window->show();
    }
}

void MDIFormViewMoney::tileChartWindows()
{
    // tiling_ stays true until return, so the workspace resizes this causes never reach
    // tileChartWindows again through eventFilter.
    const QScopedValueRollback guard(tiling_, true);
    QList<FormMDINow *> windows;
    // Every tile is at least the largest minimum size among the tiled windows and at least
    // ChartWindowMinimumHeight high. Minimized windows are left out.
    QSize minimum(0, ChartWindowMinimumHeight);
    for (const QPointer<FormMDINow> &window : chartWindows_) {
        if (window && !window->isMinimized()) {
            windows.append(window);
            minimum = minimum.expandedTo(window->minimumSizeHint());
        }
    }
    // The tiles start at the top of the workspace, scrolled or not.
    area_->verticalScrollBar()->setValue(0);
    area_->horizontalScrollBar()->setValue(0);
    // The viewport's size with no scroll bars shown.
    QRect room(QPoint(0, 0), area_->maximumViewportSize());
    QList<QRect> tiles = TileSideBySide(int(windows.size()), room, minimum);
    // Tiles taller than the workspace bring its scroll bar, which takes some of the width.
    if (!tiles.isEmpty() && TiledHeight(tiles) > room.height()) {
        room.setWidth(room.width() - area_->verticalScrollBar()->sizeHint().width());
        // Tiles again in the narrower room: a 900-wide room with a 17-pixel scroll bar tiles in
        // 883.
        tiles = TileSideBySide(int(windows.size()), room, minimum);
    }
    for (int i = 0; i < windows.size(); ++i) {
        // A maximized window is restored first so that the new geometry takes effect.
        if (windows[i]->isMaximized())
            windows[i]->showNormal();
        windows[i]->setGeometry(tiles[i]);
    }
}

bool MDIFormViewMoney::eventFilter(QObject *watched, QEvent *event)
{
    // Acts only on resizes of the workspace's viewport, while the window is shown and not already
    // tiling.
    if (watched == area_->viewport() && event->type() == QEvent::Resize && !tiling_ && isVisible()) {
        const QList<QMdiSubWindow *> children = area_->subWindowList();
        // A maximized chart window keeps the whole workspace, and tiling now would restore it.
        const bool maximized = std::any_of(children.cbegin(), children.cend(),
                                           [](const QMdiSubWindow *child) { return child->isMaximized(); });
        if (!maximized)
            tileChartWindows();
    }
    // The event is never consumed, so the viewport still handles its own resize.
    return QWidget::eventFilter(watched, event);
}

FormMDINow *MDIFormViewMoney::chartWindow(int slot) const
{
    // Slots out of range and closed windows both give null.
    return slot >= 0 && slot < SlotCount ? chartWindows_[slot].data() : nullptr;
}

QMdiArea *MDIFormViewMoney::mdiArea() const
{
    return area_;
}

void MDIFormViewMoney::closeEvent(QCloseEvent *event)
{
    // The chart windows close first; accepting the event then lets the window close and be
    // deleted.
    area_->closeAllSubWindows();
    event->accept();
}

void MDIFormViewMoney::keyPressEvent(QKeyEvent *event)
{
    // A plain window has no default-button handling of its own, unlike a dialog.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // animateClick shows the press and emits clicked, which closes the window.
        CommandOk->animateClick();
        return;
    }
    QWidget::keyPressEvent(event);
}
