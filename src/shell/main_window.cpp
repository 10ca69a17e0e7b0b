/*
 * Builds the main window's fixed-position panels, menus, status bar and log table, then binds them
 * to two models. bindStatus connects StatusModel's signals so that each change repaints only its
 * own labels, meter, status text or caption. bindLog wraps ConnectionLogModel in LogIconProxy and
 * follows the model's selected row and command-enabled state. Menu commands either call handlers
 * installed by the set*Handler methods or emit signals for the log commands. The exit button, the
 * exit menu item and the window's close all pass through the exit handler when one is set, and
 * m_leaving stops it from being asked twice once it has agreed.
 */
#include "main_window.h"

#include "connection_log_model.h"
#include "drawn_picture.h"
#include "elided_label.h"
#include "figure_label.h"
#include "fonts.h"
#include "log_icons.h"
#include "meter_view.h"
#include "status_model.h"

#include <QAction>
#include <QCloseEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTableView>
#include <QVBoxLayout>

#include <array>

namespace {

constexpr int WindowWidthTwips = 8460;
constexpr int WindowHeightTwips = 6045;
// The panels above the log list, and the list's margin at the window's sides and bottom.
constexpr int PanelsHeight = 198;
constexpr int LogListMargin = 4;

const QColor LastMonthGrey(0x40, 0x40, 0x40);

// Frames and labels are placed by absolute geometry in their parent's coordinates. The object
// names let label() and bindStatus find them again later.
QGroupBox *addFrame(QWidget *parent, const char *name, const QString &caption, const QRect &geometry)
{
    auto *frame = new QGroupBox(caption, parent);
    frame->setObjectName(QLatin1String(name));
    frame->setGeometry(geometry);
    return frame;
}

// Defaults to FigureLabel; the connection-name figure passes ElidedLabel instead. Every label is
// vertically centred whatever horizontal alignment is passed.
template <typename Label = FigureLabel>
Label *addFigure(QWidget *frame, const char *name, Qt::Alignment alignment, const QRect &geometry,
                 const QFont &font)
{
    auto *label = new Label(frame);
    label->setObjectName(QLatin1String(name));
    label->setAlignment(alignment | Qt::AlignVCenter);
    // Of fixed size, so a new text asks for no layout of its frame.
    label->move(geometry.topLeft());
    label->setFixedSize(geometry.size());
    label->setFont(font);
    // Opaque, so a changed figure repaints itself and not the frame around it.
    label->setAutoFillBackground(true);
    return label;
}

// The font of the times and charges. Digits, colons, commas and the yen sign need no shaping:
// laid out by their glyphs' own advances, a figure draws the same pixels at a fraction of
// the cost, and three of them change every second.
QFont FigureFont(int pointSize, bool bold = false)
{
    QFont font = JapaneseUiFont(pointSize, bold);
    font.setStyleStrategy(QFont::PreferNoShaping);
    return font;
}

// Captions and figures of last month's frames are drawn in dark grey (disabled ones stay greyed).
void paintLastMonth(QWidget *frame)
{
    QPalette palette = frame->palette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::WindowText, LastMonthGrey);
        palette.setColor(group, QPalette::Text, LastMonthGrey);
    }
    frame->setPalette(palette);
}

} // namespace

frmMain::frmMain(QWidget *parent)
    : QMainWindow(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                              | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("Kavelin"));
    // Opens at its own size, which is also the least; the log list takes what it grows by.
    const QSize defaultSize(WindowWidthTwips / TwipsPerPixel, WindowHeightTwips / TwipsPerPixel);
    setMinimumSize(defaultSize);
    resize(defaultSize);

    // Menus are built first because the end of the constructor disables m_logSaveAs and
    // m_logDelete, which buildMenus creates.
    buildMenus();
    auto *central = new QWidget(this);
    setCentralWidget(central);
    auto *panels = new QWidget(central);
    // The panels keep the default width and PanelsHeight whatever the window's size, so a resize
    // only grows the log list below them.
    panels->setFixedSize(defaultSize.width(), PanelsHeight);
    buildConnectionPanel(panels);
    buildTotalsPanel(panels);
    buildMeter(panels);
    // Must run before the layout is built, because the layout adds m_listView.
    buildLogList(central);
    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Aligned left, so on a wider window the fixed panels stay at the left edge instead of being
    // centred.
    layout->addWidget(panels, 0, Qt::AlignLeft);
    auto *list = new QVBoxLayout;
    list->setContentsMargins(LogListMargin, 0, LogListMargin, LogListMargin);
    list->addWidget(m_listView);
    // A stretch of 1 gives the list all the height left over beyond the panels.
    layout->addLayout(list, 1);

    m_statusText = new QLabel(this);
    m_statusText->setObjectName(QStringLiteral("sbStatusBarPanel1"));
    statusBar()->setObjectName(QStringLiteral("sbStatusBar"));
    statusBar()->setSizeGripEnabled(true);
    // A stretch of 1 lets the status text take the bar's free width, while the permanent notice
    // label stays at the right edge.
    statusBar()->addWidget(m_statusText, 1);
    m_noticeText = new QLabel(this);
    m_noticeText->setObjectName(QStringLiteral("sbStatusBarPanel2"));
    statusBar()->addPermanentWidget(m_noticeText);

    // Until a log is bound there is nothing to save or delete.
    m_logSaveAs->setEnabled(false);
    m_logDelete->setEnabled(false);
}

void frmMain::buildMenus()
{
    auto addMenu = [this](const char *name, const QString &caption) {
        QMenu *menu = menuBar()->addMenu(caption);
        menu->setObjectName(QLatin1String(name));
        return menu;
    };
    auto addCommand = [](QMenu *menu, const char *name, const QString &caption) {
        QAction *action = menu->addAction(caption);
        action->setObjectName(QLatin1String(name));
        return action;
    };

    QMenu *property = addMenu("mnuProperty", QStringLiteral("ﾌﾟﾛﾊﾟﾃｨ(&P)"));
    m_hangUp = addCommand(property, "mnuHangUp", QStringLiteral("切断(&H)"));
    property->addSeparator();
    m_exit = addCommand(property, "mnuExit", QStringLiteral("終了(&X)"));
    QMenu *view = addMenu("mnuView", QStringLiteral("表示(&V)"));
    m_usage = addCommand(view, "mnuViewGraph", QStringLiteral("使用料金(&U)"));
    QMenu *log = addMenu("mnuLog", QStringLiteral("ﾛｸﾞ(&L)"));
    m_logSaveAs = addCommand(log, "mnuLogSaveAs", QStringLiteral("名前を付けて保存(&S)"));
    log->addSeparator();
    m_logDelete = addCommand(log, "mnuLogDelete", QStringLiteral("削除(&D)"));
    QMenu *settings = addMenu("mnuSetting", QStringLiteral("設定(&S)"));
    m_rate = addCommand(settings, "mnuSetRate", QStringLiteral("料金(&R)"));
    QMenu *other = addMenu("mnuOther", QStringLiteral("その他(&O)"));
    m_about = addCommand(other, "mnuAbout", QStringLiteral("ﾊﾞｰｼﾞｮﾝ情報(&A)"));

    // These four start disabled until their set*Handler installs a handler. Exit stays enabled
    // because exitCommand works without a handler.
    for (QAction *command : {m_hangUp, m_usage, m_rate, m_about})
        command->setEnabled(false);

    connect(m_exit, &QAction::triggered, this, &frmMain::exitCommand);
    // Each lambda checks its handler again, so a command triggered while none is set does nothing.
    connect(m_hangUp, &QAction::triggered, this, [this] { if (m_hangUpHandler) m_hangUpHandler(); });
    connect(m_usage, &QAction::triggered, this, [this] { if (m_usageHandler) m_usageHandler(); });
    connect(m_rate, &QAction::triggered, this, [this] { if (m_rateHandler) m_rateHandler(); });
    connect(m_about, &QAction::triggered, this, [this] { if (m_aboutHandler) m_aboutHandler(); });
    connect(m_logSaveAs, &QAction::triggered, this, &frmMain::logSaveAsRequested);
    connect(m_logDelete, &QAction::triggered, this, &frmMain::logDeleteRequested);
}

void frmMain::buildConnectionPanel(QWidget *central)
{
    const QFont nameFont = JapaneseUiFont(9, true);
    const QFont bigFont = FigureFont(12, true);
    const QFont plainFont = FigureFont(9);
    const Qt::Alignment centred = Qt::AlignHCenter;
    const Qt::Alignment right = Qt::AlignRight;

    // These frames are placed in the panels widget that the constructor passes as central, at
    // pixel positions within it.
    QGroupBox *connect = addFrame(central, "FrameConnect", QStringLiteral("現在の接続先"), {4, 2, 168, 46});
    // A long name is cut with "…" and shown whole in its tooltip.
    m_connectName = addFigure<ElidedLabel>(connect, "ConnectName", Qt::AlignLeft, {8, 18, 152, 22},
                                           nameFont);

    QGroupBox *beforeTimes = addFrame(central, "FrameTotalBeforeConnectTimes",
                                      QStringLiteral("前月接続時間"), {4, 50, 168, 46});
    FigureLabel *beforeTimesLabel = addFigure(beforeTimes, "TotalBeforeConnectTimes", centred,
                                              {8, 18, 152, 22}, plainFont);
    QGroupBox *beforeMoney = addFrame(central, "FrameTotalBeforeConnectMoney",
                                      QStringLiteral("前月使用料金"), {4, 98, 168, 46});
    FigureLabel *beforeMoneyLabel = addFigure(beforeMoney, "TotalBeforeConnectMoney", right,
                                              {8, 18, 144, 22}, plainFont);
    paintLastMonth(beforeTimes);
    paintLastMonth(beforeMoney);

    QGroupBox *times = addFrame(central, "FrameConnectTimes", QStringLiteral("接続時間"), {176, 2, 164, 142});
    FigureLabel *timesLabel = addFigure(times, "ConnectTimes", centred, {8, 24, 148, 34}, bigFont);
    // The month-total frames are nested inside their current-connection frames, at the bottom of
    // each.
    QGroupBox *totalTimes = addFrame(times, "FrameTotalConnectTimes", QStringLiteral("月合計"), {8, 80, 148, 52});
    FigureLabel *totalTimesLabel = addFigure(totalTimes, "TotalConnectTimes", centred, {6, 20, 136, 24}, plainFont);

    QGroupBox *money = addFrame(central, "FrameConnectMoney", QStringLiteral("使用料金"), {344, 2, 164, 142});
    FigureLabel *moneyLabel = addFigure(money, "ConnectMoney", right, {8, 24, 140, 34}, bigFont);
    QGroupBox *totalMoney = addFrame(money, "FrameTotalConnectMoney", QStringLiteral("月合計"), {8, 80, 148, 52});
    FigureLabel *totalMoneyLabel = addFigure(totalMoney, "TotalConnectMoney", right, {6, 20, 128, 24}, plainFont);

    // This is the list enableFigureFrames toggles. The totals panel, the meter and the exit button
    // are not in it and stay enabled.
    m_figureWidgets = {connect, m_connectName, times, timesLabel, totalTimes, totalTimesLabel,
                       money, moneyLabel, totalMoney, totalMoneyLabel,
                       beforeTimes, beforeTimesLabel, beforeMoney, beforeMoneyLabel};
}

void frmMain::buildTotalsPanel(QWidget *central)
{
    const QFont plainFont = FigureFont(9);
    struct Total { const char *frame; const char *caption; const char *label; bool money; bool lastMonth; };
    const Total totals[] = {
        {"Frame2", "総接続時間", "AllOfTotalConnectTimes", false, false},
        {"Frame4", "総使用料金", "AllOfTotalConnectMoney", true, false},
        {"Frame3", "総前月接続時間", "AllOfTotalBeforeConnectTimes", false, true},
        {"Frame5", "総前月使用料金", "AllOfTotalBeforeConnectMoney", true, true},
    };
    // Four frames 112 wide at a 116 pitch: x runs 4, 120, 236, 352, so the last frame ends at 464,
    // just left of the exit button at 472.
    int x = 4;
    for (const Total &total : totals) {
        QGroupBox *frame = addFrame(central, total.frame, QString::fromUtf8(total.caption), {x, 148, 112, 46});
        addFigure(frame, total.label, total.money ? Qt::AlignRight : Qt::AlignHCenter,
                  {6, 18, total.money ? 96 : 100, 22}, plainFont);
        if (total.lastMonth)
            paintLastMonth(frame);
        x += 116;
    }

    m_commandExit = new QPushButton(QStringLiteral("終了(&X)"), central);
    m_commandExit->setObjectName(QStringLiteral("CommandExit"));
    m_commandExit->setGeometry(472, 156, 88, 34);
    // The button shares exitCommand with the menu's exit item, so both go through the exit
    // handler.
    connect(m_commandExit, &QPushButton::clicked, this, &frmMain::exitCommand);
}

void frmMain::buildMeter(QWidget *central)
{
    auto *frame = new QGroupBox(central);
    frame->setObjectName(QStringLiteral("FrameMeter"));
    frame->setGeometry(512, 2, 48, 142);
    m_meter = new MeterView(frame);
    m_meter->setObjectName(QStringLiteral("Image1"));
    m_meter->move(8, 10);
}

void frmMain::buildLogList(QWidget *central)
{
    // A table with fixed row heights lays out no row: selecting the newest row costs the same
    // with a hundred rows as with a million (a tree view lays out every row each time).
    m_listView = new QTableView(central);
    m_listView->setObjectName(QStringLiteral("ListView1"));
    m_listView->setShowGrid(false);
    m_listView->setWordWrap(false);
    m_listView->setCornerButtonEnabled(false);
    m_listView->setTabKeyNavigation(false);
    m_listView->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_listView->setSelectionMode(QAbstractItemView::SingleSelection);
    m_listView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_listView->setIconSize(QSize(16, 16));
    QHeaderView *rows = m_listView->verticalHeader();
    rows->hide();
    rows->setSectionResizeMode(QHeaderView::Fixed);
    // The row height is the larger of the text height and the 16-pixel icon, plus 4; for example,
    // a 14-pixel font gives 20-pixel rows.
    rows->setDefaultSectionSize(qMax(m_listView->fontMetrics().height(), 16) + 4);
    QHeaderView *columns = m_listView->horizontalHeader();
    columns->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    columns->setHighlightSections(false);
    columns->setStretchLastSection(false);
    columns->setSectionsMovable(false);
}

// Finds a descendant QLabel by object name, such as the figure labels named in the build methods,
// and returns null when none has that name.
QLabel *frmMain::label(const char *name) const
{
    return findChild<QLabel *>(QLatin1String(name));
}

void frmMain::setExitHandler(std::function<bool()> handler)
{
    m_exitHandler = std::move(handler);
}

void frmMain::setHangUpHandler(std::function<void()> handler)
{
    m_hangUpHandler = std::move(handler);
    // Hang-up needs both a handler and a live line; enableFigureFrames recomputes the same
    // condition whenever the line state changes.
    m_hangUp->setEnabled(m_hangUpHandler && m_lineUp);
}

void frmMain::setUsageHandler(std::function<void()> handler)
{
    m_usageHandler = std::move(handler);
    m_usage->setEnabled(bool(m_usageHandler));
}

void frmMain::setRateHandler(std::function<void()> handler)
{
    m_rateHandler = std::move(handler);
    m_rate->setEnabled(bool(m_rateHandler));
}

void frmMain::setAboutHandler(std::function<void()> handler)
{
    m_aboutHandler = std::move(handler);
    m_about->setEnabled(bool(m_aboutHandler));
}

void frmMain::bindStatus(StatusModel &status)
{
    // Kept for showTexts, the meter lambda and changeEvent, all of which dereference it once it is
    // set.
    m_status = &status;
    const std::pair<const char *, QString (StatusModel::*)() const> figures[] = {
        {"ConnectTimes", &StatusModel::connectTimes},
        {"TotalConnectTimes", &StatusModel::totalConnectTimes},
        {"ConnectMoney", &StatusModel::connectMoney},
        {"TotalConnectMoney", &StatusModel::totalConnectMoney},
        {"TotalBeforeConnectTimes", &StatusModel::totalBeforeConnectTimes},
        {"TotalBeforeConnectMoney", &StatusModel::totalBeforeConnectMoney},
        {"AllOfTotalConnectTimes", &StatusModel::allOfTotalConnectTimes},
        {"AllOfTotalConnectMoney", &StatusModel::allOfTotalConnectMoney},
        {"AllOfTotalBeforeConnectTimes", &StatusModel::allOfTotalBeforeConnectTimes},
        {"AllOfTotalBeforeConnectMoney", &StatusModel::allOfTotalBeforeConnectMoney},
    };
    // Rebuilt on each bind. Each name must match a FigureLabel made by the build methods,
    // otherwise the stored pointer is null.
    m_figureLabels.clear();
    for (const auto &[name, text] : figures)
        m_figureLabels.push_back({findChild<FigureLabel *>(QLatin1String(name)), text});
    // Each change of the model touches only its own widgets.
    connect(&status, &StatusModel::textsChanged, this, &frmMain::showTexts);
    connect(&status, &StatusModel::figureFramesEnabledChanged, this, &frmMain::enableFigureFrames);
    connect(&status, &StatusModel::meterChanged, this,
            [this] { m_meter->setPicture(m_status->meterPicture()); });
    connect(&status, &StatusModel::statusTextChanged, m_statusText, &QLabel::setText);
    connect(&status, &StatusModel::captionChanged, this, &QWidget::setWindowTitle);
    // The signals only report later changes, so the current state is pushed once here. The
    // minimized state goes the other way, from the window to the model.
    status.SetWindowMinimized(isMinimized());
    showTexts();
    enableFigureFrames(status.figureFramesEnabled());
    m_meter->setPicture(status.meterPicture());
    m_statusText->setText(status.statusText());
    setWindowTitle(status.caption());
}

// A label given the text it shows already stays as it is; the elided name is cut again only
// when the name changes.
void frmMain::showTexts()
{
    const StatusModel &status = *m_status;
    if (m_connectName->fullText() != status.connectName())
        m_connectName->setFullText(status.connectName());
    for (const auto &[label, text] : m_figureLabels)
        label->setFigure((status.*text)());
}

void frmMain::enableFigureFrames(bool enabled)
{
    for (QWidget *widget : std::as_const(m_figureWidgets))
        widget->setEnabled(enabled);
    // The panel is lit while a line is up: only then is there one to hang up.
    m_lineUp = enabled;
    // The same condition as in setHangUpHandler, so the order in which the handler and the line
    // state arrive does not matter.
    m_hangUp->setEnabled(m_hangUpHandler && m_lineUp);
}

int frmMain::shownMeterPicture() const
{
    return m_meter->picture();
}

void frmMain::bindLog(ConnectionLogModel &log)
{
    auto *icons = new LogIconProxy(this);
    icons->setSourceModel(&log);
    m_listView->setModel(icons);
    // Twips are rounded to the nearest pixel by adding half of TwipsPerPixel before dividing; for
    // example, 1000 twips gives (1000 + 7) / 15 = 67 pixels.
    std::array<int, 5> widths {};
    for (int column = 0; column < 5; ++column)
        widths[column] = (LogColumnWidthsTwips[column] + TwipsPerPixel / 2) / TwipsPerPixel;
    // The Japanese face here is wider than the one the widths were made for: the date column
    // grows to show a whole date and time beside its icon, at the cost of the name column.
    const int dateWidth = m_listView->fontMetrics().horizontalAdvance(QStringLiteral("0000/00/00 00:00:00"))
        + m_listView->iconSize().width() + 16;
    // The date column only ever widens, and the name column gives up exactly the pixels it gains,
    // so the total width of the columns stays the same.
    if (dateWidth > widths[0]) {
        widths[1] -= dateWidth - widths[0];
        widths[0] = dateWidth;
    }
    for (int column = 0; column < 5; ++column)
        m_listView->setColumnWidth(column, widths[column]);
    connect(&log, &ConnectionLogModel::selectedRowChanged, this, &frmMain::selectLogRow);
    auto enableCommands = [this](bool enabled) {
        m_logSaveAs->setEnabled(enabled);
        m_logDelete->setEnabled(enabled);
    };
    // From here the log commands follow the model; the call below applies the current state,
    // replacing the constructor's disabled start.
    connect(&log, &ConnectionLogModel::logCommandsEnabledChanged, this, enableCommands);
    enableCommands(log.logCommandsEnabled());
    // Applies the model's current selection, since selectedRowChanged reports only later changes.
    selectLogRow(log.selectedRow());
}

void frmMain::selectLogRow(int row)
{
    QAbstractItemModel *model = m_listView->model();
    // A row of -1, or any row past the end, clears the selection instead of selecting anything.
    if (row < 0 || row >= model->rowCount()) {
        m_listView->clearSelection();
        return;
    }
    const QModelIndex index = model->index(row, 0);
    // Sets the current index as well as the selection, so keyboard navigation starts from this
    // row; scrollTo then brings the row into view.
    m_listView->selectionModel()->setCurrentIndex(
        index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    m_listView->scrollTo(index);
}

void frmMain::exitCommand()
{
    // Once the exit handler has agreed, further requests are ignored, such as a second click while
    // the window is closing.
    if (m_leaving)
        return;
    if (m_exitHandler && !m_exitHandler())
        return;
    m_leaving = true;
    // close() raises closeEvent, which sees m_leaving and accepts without asking the handler
    // again.
    close();
}

void frmMain::closeEvent(QCloseEvent *event)
{
    // A close from the title bar asks the handler unless exitCommand already has. With no handler
    // set, the window always closes.
    if (m_leaving || !m_exitHandler || m_exitHandler()) {
        m_leaving = true;
        event->accept();
        return;
    }
    event->ignore();
}

void frmMain::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    // m_status stays null until bindStatus, so state changes before binding are not reported to
    // the model.
    if (event->type() == QEvent::WindowStateChange && m_status)
        m_status->SetWindowMinimized(isMinimized());
}

void frmMain::showNotice(const QString &text)
{
    m_noticeText->setText(text);
}
