#include "usage_window.h"

#include "bar_chart.h"
#include "caption_frame.h"
#include "mdi_tiling.h"
#include "monthly_chart_window.h"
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
#include <QTreeView>
#include <QVBoxLayout>

namespace {

const QColor ThisMonthColour(0xFF, 0x00, 0x00);
const QColor LastMonthColour(0x00, 0xFF, 0x00);

struct ZoneLegend
{
    QColor colour;
    QString label;
};

const std::array<ZoneLegend, 4> ZoneLegends { {
    { QColor(0xFF, 0x00, 0x00), QStringLiteral("午前８時～午後７時") },
    { QColor(0xC0, 0xC0, 0x00), QStringLiteral("午後７時～午後11時") },
    { QColor(0x00, 0xC0, 0x00), QStringLiteral("午後11時～午前８時") },
    { QColor(0x00, 0x00, 0xFF), QStringLiteral("土日祝日") },
} };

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

MDIFormViewMoney::MDIFormViewMoney(const ConnectionTable &table, QWidget *mainWindow)
    : QWidget(mainWindow, Qt::Window)
{
    setObjectName(QStringLiteral("MDIFormViewMoney"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("接続料金 表示"));

    area_ = new QMdiArea(this);
    // The nearest a palette comes to the system's application-workspace colour.
    area_->setBackground(palette().brush(QPalette::Dark));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(newZoneLegend());
    layout->addWidget(area_, 1);
    layout->addWidget(newMainInfo(table));

    resize(647, 538);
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
    // The panel's rows share its height by stretch, not by the lists' wish to be tall.
    view->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Ignored);
    view->header()->setStretchLastSection(false);
    view->header()->setSectionsMovable(false);
    view->header()->setMinimumSectionSize(0);
    auto *model = new UsageListModel(columns, rows, view);
    view->setModel(model);
    for (int column = 0; column < model->columnCount(); ++column)
        view->setColumnWidth(column, model->columnWidthPixels(column));
    if (model->selectedRow() >= 0)
        view->setCurrentIndex(model->index(model->selectedRow(), 0));
    return NewCaptionFrame(caption, view, this);
}

QWidget *MDIFormViewMoney::newMainInfo(const ConnectionTable &table)
{
    const QList<EntryUsage> figures = UsageFigures(table);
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
    panel->setFixedHeight(344);
    auto *grid = new QGridLayout(panel);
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
    CommandOk->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    connect(CommandOk, &QPushButton::clicked, this, &QWidget::close);
    upper->addWidget(CommandOk);

    auto *lower = new QHBoxLayout;
    lower->addWidget(newList(QStringLiteral("接続時間情報"), QStringLiteral("ListView1"), TimeListColumns(), timeRows));
    lower->addWidget(newList(QStringLiteral("今月の接続時間帯情報"), QStringLiteral("ListView2"), ZoneListColumns(), zoneRows));

    grid->addLayout(upper, 0, 0);
    grid->addLayout(lower, 1, 0);
    grid->setRowStretch(0, 3);
    grid->setRowStretch(1, 2);
    return panel;
}

void MDIFormViewMoney::centreOn(QWidget *mainWindow)
{
    QRect around;
    if (mainWindow)
        around = mainWindow->frameGeometry();
    else if (const QScreen *screen = this->screen())
        around = screen->availableGeometry();
    if (around.isValid())
        move(around.center() - rect().center());
}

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
    for (const QPointer<FormMDINow> &window : chartWindows_) {
        if (window)
            window->show();
    }
}

void MDIFormViewMoney::tileChartWindows()
{
    QList<FormMDINow *> windows;
    for (const QPointer<FormMDINow> &window : chartWindows_) {
        if (window && !window->isMinimized())
            windows.append(window);
    }
    const QList<QRect> tiles = TileSideBySide(int(windows.size()), area_->viewport()->rect());
    for (int i = 0; i < windows.size(); ++i) {
        if (windows[i]->isMaximized())
            windows[i]->showNormal();
        windows[i]->setGeometry(tiles[i]);
    }
}

FormMDINow *MDIFormViewMoney::chartWindow(int slot) const
{
    return slot >= 0 && slot < SlotCount ? chartWindows_[slot].data() : nullptr;
}

QMdiArea *MDIFormViewMoney::mdiArea() const
{
    return area_;
}

void MDIFormViewMoney::closeEvent(QCloseEvent *event)
{
    area_->closeAllSubWindows();
    event->accept();
}

void MDIFormViewMoney::keyPressEvent(QKeyEvent *event)
{
    // A plain window has no default-button handling of its own, unlike a dialog.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        CommandOk->animateClick();
        return;
    }
    QWidget::keyPressEvent(event);
}
