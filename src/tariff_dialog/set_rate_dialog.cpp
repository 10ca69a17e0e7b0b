/*
 * Builds the tariff dialog's widgets and keeps them a view of TariffDialogModel and its
 * TariffForm. The constructor builds every box and records it under its TariffFieldRef, and every
 * hideable part under its frame kind and index. It connects the form's and model's change signals
 * to the show methods, loads the model, and shows everything once. User actions go the other way:
 * each box, option and button forwards typing, picks and clicks to the model. The show methods
 * write back under signal blockers. arrangeCharges lays the charge frames out two ways, depending
 * on whether the telephone frame is shown.
 */
#include "set_rate_dialog.h"

#include "calculator_launcher.h"
#include "drawn_picture.h"
#include "elided_label.h"
#include "prompts.h"
#include "screen_placement.h"
#include "tariff_dialog_texts.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTimer>
#include <QVBoxLayout>

#include <functional>

namespace {

// Each zone's colour: the picture label's background behind white text, and a light tint of
// it behind the black digits of the zone's distribution rows.
struct ZoneColours
{
    QColor picture;
    QColor tint;
    const char16_t *caption;
};

// Indexed by zone 0–3, which is also the distribution row; the last entry is the weekend and
// holiday zone.
const ZoneColours Zones[4] = {
    {QColor(0xC8, 0x00, 0x00), QColor(0xFF, 0xD6, 0xD6), u"午前8時から 午後7時"},
    {QColor(0xB0, 0x50, 0x00), QColor(0xFF, 0xE2, 0xC2), u"午後7時から 午後11時"},
    {QColor(0x00, 0x70, 0x00), QColor(0xD2, 0xF2, 0xD2), u"午後11時から 午前8時"},
    {QColor(0x00, 0x00, 0xD0), QColor(0xDC, 0xDC, 0xFF), u"土日祝日"},
};

// A disabled row or zone picture keeps a hint of its zone's colour in the dialog's grey.
QColor greyed(const QColor &colour, const QColor &grey)
{
    // A quarter of the colour and three quarters of the grey per channel. For example, a red of
    // 200 over a grey of 240 gives (200 + 720) / 4 = 230.
    return QColor((colour.red() + 3 * grey.red()) / 4, (colour.green() + 3 * grey.green()) / 4,
                  (colour.blue() + 3 * grey.blue()) / 4);
}

// A distribution row's box in its zone's tint, greyed when disabled.
void tintRow(QComboBox *box, const QColor &tint)
{
    QPalette colours = box->palette();
    // Only the active and inactive groups get the tint; the disabled group gets the greyed tint
    // below.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        colours.setColor(group, QPalette::Base, tint);
        colours.setColor(group, QPalette::Button, tint);
        colours.setColor(group, QPalette::Text, Qt::black);
        colours.setColor(group, QPalette::ButtonText, Qt::black);
    }
    // The disabled tint is mixed against the palette's disabled window colour, so it stays close
    // to the dialog's grey.
    const QColor off = greyed(tint, colours.color(QPalette::Disabled, QPalette::Window));
    colours.setColor(QPalette::Disabled, QPalette::Base, off);
    colours.setColor(QPalette::Disabled, QPalette::Button, off);
    box->setPalette(colours);
}

QString fieldName(TariffField field)
{
    static const char *const names[] = {
        "StaticRateMonthMoney", "StaticRateHour", "StaticRateOverMoney", "NoStaticRateMoney",
        "TelephoneFixAmountMoney", "TelephoneTimeValue", "TelephoneMoney", "InitHH", "InitMM",
        "InitSS", "InitTMoneyHH", "InitTMoneyMM", "InitTMoneySS", "InitOverHH", "InitOverMM",
        "InitOverSS", "BudgetMoney"};
    // Indexed by the enum's value, so this list must follow TariffField's order; the boxes' object
    // names are built from it.
    return QString::fromLatin1(names[int(field)]);
}

QString frameName(TariffFrame frame)
{
    static const char *const names[] = {
        "FrameStatic", "FrameNoStatic", "FrameTelephone", "FrameHoliday",
        "FrameTelephoneRateKind", "FrameInitMoney", "FrameInitTHoliday", "FrameOver",
        "FrameOverTime", "FrameInitO"};
    // The same rule for TariffFrame: the order must match the enum, and the names become the
    // frames' object names.
    return QString::fromLatin1(names[int(frame)]);
}

QButtonGroup *optionGroup(QObject *owner, const QString &name, const QStringList &captions,
                          const std::function<void(QWidget *, int)> &place)
{
    // Each button's id is its caption's index; idClicked reports that id, and showChoices finds
    // the button with button(id).
    auto *group = new QButtonGroup(owner);
    for (int i = 0; i < captions.size(); ++i) {
        auto *button = new QRadioButton(captions[i]);
        // The object name ends in the id, for example "OptionRateKind0".
        button->setObjectName(name + QString::number(i));
        group->addButton(button, i);
        place(button, i);
    }
    return group;
}

QButtonGroup *optionGroup(QObject *owner, QBoxLayout *layout, const QString &name,
                          const QStringList &captions)
{
    // Adds the buttons one after another to a box layout.
    return optionGroup(owner, name, captions,
                       [layout](QWidget *button, int) { layout->addWidget(button); });
}

// A frame whose place stays reserved while it is hidden, as on a fixed form.
void keepPlace(QWidget *widget, bool keep = true)
{
    QSizePolicy policy = widget->sizePolicy();
    // With the flag set, the layout keeps the widget's room while it is hidden; clearing it lets
    // the neighbours close up.
    policy.setRetainSizeWhenHidden(keep);
    widget->setSizePolicy(policy);
}

QLabel *colon()
{
    return new QLabel(QStringLiteral(u"："));
}

// A calculator drawn in code, for the caption-less calculator button.
QIcon calculatorIcon()
{
    // Drawn at 24×24: a body, a green display, and three rows of three keys.
    return DrawnIcon(QSize(24, 24), [](QPainter &painter) {
        painter.setPen(QColor(0x30, 0x30, 0x30));
        painter.setBrush(QColor(0xD8, 0xD8, 0xD0));
        painter.drawRoundedRect(QRectF(3.5, 1.5, 17, 21), 2, 2);
        painter.setBrush(QColor(0xA8, 0xC8, 0xA0));
        painter.drawRect(QRectF(6.5, 4.5, 11, 5));
        painter.setBrush(QColor(0x50, 0x50, 0x50));
        painter.setPen(Qt::NoPen);
        for (int row = 0; row < 3; ++row) {
            for (int column = 0; column < 3; ++column)
                painter.drawRect(QRectF(6.5 + 4 * column, 11.5 + 3.5 * row, 3, 2.5));
        }
    });
}

// The room between the form and OK, ｷｬﾝｾﾙ and 適用.
constexpr int ButtonRowGap = 8;

// A scroll area as large as its form, up to a height the dialog allows; it follows the form
// as the rate kind shows and hides frames.
class FittingScrollArea : public QScrollArea
{
public:
    FittingScrollArea(QWidget *form, std::function<int()> maximumHeight)
        : maximumHeight(std::move(maximumHeight))
    {
        // Only vertical scrolling; the width always follows the form.
        setFrameShape(QFrame::StyledPanel);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // The form is resized with the viewport, so a scroll bar appears only when the height is
        // capped.
        setWidgetResizable(true);
        setWidget(form);
        // The form's layout reports its new size to the form itself; a hidden viewport would
        // not pass it on.
        form->installEventFilter(this);
    }

    QSize sizeHint() const override
    {
        // The height is the form plus twice the frame, capped at the dialog's allowance, with a
        // floor of 200 on that cap. A scroll bar's width is added only when the cap cuts the form.
        // For example, a form 900 high, a frame of 1 and an allowance of 700 give a height of 700
        // plus room for the bar.
        const QSize form = widget()->sizeHint();
        const int frame = 2 * frameWidth();
        const int height = qMin(form.height() + frame, qMax(200, maximumHeight()));
        const int scrollBar = height < form.height() + frame ? verticalScrollBar()->sizeHint().width() : 0;
        return {form.width() + frame + scrollBar, height};
    }
    // Never less than the hint, so the fixed-size dialog cannot squeeze the area.
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // A layout request on the form means its size hint changed; updateGeometry passes that on
        // to the dialog's layout.
        if (watched == widget() && event->type() == QEvent::LayoutRequest) {
            updateGeometry();
            // At once, so the dialog has its new size when the events of the change are done.
            if (QLayout *outer = parentWidget() ? parentWidget()->layout() : nullptr)
                outer->activate();
        }
        // Every event, handled or not, goes on to QScrollArea's own filter.
        return QScrollArea::eventFilter(watched, event);
    }

private:
    std::function<int()> maximumHeight;
};

} // namespace

// A title and a close button only, with the fixed-size hint, as the dialog sizes itself to its
// contents.
frmSetRate::frmSetRate(TariffDialogModel &model, Prompts &prompts, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                          | Qt::MSWindowsFixedSizeDialogHint),
      model_(model), prompts_(prompts)
{
    setObjectName(QStringLiteral("frmSetRate"));
    setWindowTitle(TariffDialogCaption);
    setModal(true);
    build();
    const TariffForm &form = model_.form();
    // Each form signal names what changed, and only that part of the dialog is shown again.
    connect(&form, &TariffForm::fieldChanged, this, &frmSetRate::showField);
    connect(&form, &TariffForm::choicesChanged, this, &frmSetRate::showChoices);
    connect(&form, &TariffForm::framesChanged, this, &frmSetRate::showFrames);
    connect(&form, &TariffForm::overtimeChanged, this, &frmSetRate::showOvertime);
    connect(&model_, &TariffDialogModel::tabsChanged, this, &frmSetRate::showTabs);
    connect(&model_, &TariffDialogModel::buttonsChanged, this, &frmSetRate::showButtons);
    connect(&model_, &TariffDialogModel::settled, this, &frmSetRate::applySelections);
    // A request for a field that has no box is ignored.
    connect(&model_, &TariffDialogModel::focusRequested, this, [this](TariffFieldRef field) {
        if (QWidget *target = widgetFor(field))
            target->setFocus(Qt::OtherFocusReason);
    });
    // Loaded after the connections, so changes made by the load reach the show methods; refresh
    // then shows every box once, whatever the load signalled.
    model_.load();
    refresh();
}

void frmSetRate::build()
{
    auto *outer = new QVBoxLayout(this);
    outer->setSpacing(0);
    // The dialog keeps the size of what the selected rate kind shows, and follows it.
    outer->setSizeConstraint(QLayout::SetFixedSize);
    outer->addWidget(buildTabs());
    auto *pane = new QWidget;
    auto *paneLayout = new QVBoxLayout(pane);
    // The pane scrolls, while the tabs above and the buttons below stay outside it.
    outer->addWidget(buildScrollArea(pane));
    // content_ holds the heading and the charges; showButtons enables or disables it as a whole.
    content_ = new QWidget;
    auto *contentLayout = new QVBoxLayout(content_);
    contentLayout->setContentsMargins(0, 0, 0, 0);
    paneLayout->addWidget(content_);
    contentLayout->addLayout(buildHeading());
    contentLayout->addWidget(buildCharges());
    outer->addLayout(buildButtons());
}

QTabBar *frmSetRate::buildTabs()
{
    tabs_ = new QTabBar;
    tabs_->setObjectName(QStringLiteral("TabsConnections"));
    tabs_->setExpanding(false);
    tabs_->setDrawBase(false);
    tabs_->setUsesScrollButtons(true);
    // Long entry names must not widen the dialog beyond the screen: their tabs scroll.
    tabs_->setElideMode(Qt::ElideRight);
    // Ignored width, so the tab bar never sets the dialog's width.
    tabs_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    // The model counts tabs from 1. An index of -1, reported when the bar has no tab, is ignored.
    connect(tabs_, &QTabBar::currentChanged, this, [this](int index) {
        if (index >= 0)
            model_.switchToTab(index + 1);
    });
    // The step wraps around. For example, with 3 tabs, index 0 and step -1 give (0 − 1 + 3) % 3 =
    // 2. With fewer than two tabs nothing happens.
    const auto switchTab = [this](int step) {
        const int count = tabs_->count();
        if (count > 1)
            tabs_->setCurrentIndex((tabs_->currentIndex() + step + count) % count);
    };
    for (const auto &[keys, step] : {std::pair {QKeySequence(Qt::CTRL | Qt::Key_Tab), 1},
                                     std::pair {QKeySequence(Qt::CTRL | Qt::Key_PageDown), 1},
                                     std::pair {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab), -1},
                                     // An X server's Shift+Tab arrives as Backtab, its Shift
                                     // taken by the key.
                                     std::pair {QKeySequence(Qt::CTRL | Qt::Key_Backtab), -1},
                                     std::pair {QKeySequence(Qt::CTRL | Qt::Key_PageUp), -1}}) {
        // Owned by the dialog, so the keys work from any of its boxes.
        auto *shortcut = new QShortcut(keys, this);
        connect(shortcut, &QShortcut::activated, this, [switchTab, step] { switchTab(step); });
    }
    return tabs_;
}

QWidget *frmSetRate::buildScrollArea(QWidget *pane)
{
    // Taller than the screen (kinds with the telephone frame at scale 2), the form scrolls,
    // so OK, ｷｬﾝｾﾙ and 適用 stay in sight.
    return new FittingScrollArea(pane, [this] {
        // Before the buttons exist, or with no screen, the height is not limited.
        const QScreen *screen = this->screen();
        if (!screen || !ok_)
            return QWIDGETSIZE_MAX;
        // Room for a title bar even before the window manager has framed the dialog.
        const int titleBar = qMax(frameGeometry().height() - geometry().height(), 40);
        const QMargins margins = layout()->contentsMargins();
        // What the screen leaves after the title bar, the layout's margins, the tab bar, the gap
        // and the button row.
        return screen->availableGeometry().height() - titleBar - margins.top() - margins.bottom()
               - tabs_->sizeHint().height() - ButtonRowGap - ok_->sizeHint().height();
    });
}

QLayout *frmSetRate::buildHeading()
{
    auto *top = new QHBoxLayout;
    top->addWidget(buildRateKind());
    connectName_ = new ElidedLabel;
    connectName_->setObjectName(QStringLiteral("ConnectNameInImage"));
    QFont nameFont = connectName_->font();
    // The name is shown 1.6 times the dialog's font size, bold and underlined.
    nameFont.setPointSizeF(nameFont.pointSizeF() * 1.6);
    nameFont.setBold(true);
    nameFont.setUnderline(true);
    connectName_->setFont(nameFont);
    connectName_->setStyleSheet(QStringLiteral("color: navy;"));
    connectName_->setMinimumWidth(160);
    // A long name must not widen the dialog beyond the screen: it is cut with "…".
    connectName_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    connectName_->setAlignment(Qt::AlignCenter);
    top->addWidget(connectName_, 1);
    return top;
}

QWidget *frmSetRate::buildCharges()
{
    auto *charges = new QGroupBox(QStringLiteral(u"料金"));
    // charges_ is filled, and filled again, by arrangeCharges.
    charges_ = new QVBoxLayout(charges);
    provider_ = new QWidget;
    auto *left = new QVBoxLayout(provider_);
    left->setContentsMargins(0, 0, 0, 0);
    left->addLayout(buildChargeButtons());
    left->addWidget(buildProvider());
    budget_ = buildBudget();
    telephone_ = buildTelephone();
    initialTime_ = buildInitialTime();
    // The frame owns the parts while a rate kind leaves one of them out of its rows.
    for (QWidget *part : {provider_, budget_, telephone_, initialTime_})
        part->setParent(charges);
    return charges;
}

QLayout *frmSetRate::buildChargeButtons()
{
    auto *resetAll = new QPushButton(QStringLiteral(u"すべてﾘｾｯﾄ(&R)"));
    resetAll->setObjectName(QStringLiteral("CommandAllReset"));
    // No auto-default, so Enter in a box never resets everything.
    resetAll->setAutoDefault(false);
    connect(resetAll, &QPushButton::clicked, this, &frmSetRate::askResetAll);
    auto *calc = new QPushButton;
    calc->setObjectName(QStringLiteral("CommandCalc"));
    calc->setIcon(calculatorIcon());
    calc->setIconSize(QSize(24, 24));
    calc->setAutoDefault(false);
    calc->setToolTip(QStringLiteral(u"電卓"));
    connect(calc, &QPushButton::clicked, this, &frmSetRate::startCalculator);
    auto *buttonRow = new QHBoxLayout;
    buttonRow->addWidget(resetAll);
    buttonRow->addWidget(calc);
    buttonRow->addStretch();
    return buttonRow;
}

void frmSetRate::askResetAll()
{
    // An Enter that reaches the dialog while the question stands must not apply anything.
    apply_->setDefault(false);
    const PromptAnswer answer = prompts_.ask(ResetAllQuestion(model_.connectNameInImage()),
                                             PromptIcon::Question, PromptButtons::YesNoDefaultNo,
                                             TariffDialogCaption);
    // The default comes back whatever the answer was.
    apply_->setDefault(true);
    // Only Yes resets; No and a closed prompt leave everything as it is.
    if (answer == PromptAnswer::Yes)
        model_.pressResetAll();
}

QLayout *frmSetRate::buildButtons()
{
    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, ButtonRowGap, 0, 0);
    buttons->addStretch();
    ok_ = new QPushButton(QStringLiteral("OK(&O)"));
    ok_->setObjectName(QStringLiteral("cmdOK"));
    // OK and ｷｬﾝｾﾙ take no auto-default, so 適用 stays the only button Enter presses.
    ok_->setAutoDefault(false);
    auto *cancel = new QPushButton(QStringLiteral(u"ｷｬﾝｾﾙ(&C)"));
    cancel->setObjectName(QStringLiteral("cmdCancel"));
    cancel->setAutoDefault(false);
    apply_ = new QPushButton(QStringLiteral(u"適用(&A)"));
    apply_->setObjectName(QStringLiteral("cmdApply"));
    apply_->setDefault(true);
    buttons->addWidget(ok_);
    buttons->addWidget(cancel);
    buttons->addWidget(apply_);
    // OK closes the dialog only when the model's pressOk succeeds; otherwise the dialog stays
    // open.
    connect(ok_, &QPushButton::clicked, this, [this] {
        if (model_.pressOk())
            accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Apply goes straight to the model and leaves the dialog open.
    connect(apply_, &QPushButton::clicked, &model_, &TariffDialogModel::pressApply);
    return buttons;
}

QWidget *frmSetRate::buildRateKind()
{
    auto *frame = new QGroupBox(QStringLiteral(u"料金形態"));
    auto *layout = new QGridLayout(frame);
    // Two by two: monthly plans in the first row, time-rate plans in the second.
    rateKind_ = optionGroup(this, QStringLiteral("OptionRateKind"), RateKindCaptions,
                            [layout](QWidget *button, int kind) {
                                // The id picks the cell: row id / 2, column id % 2. For example,
                                // kind 3 lands in row 1, column 1.
                                layout->addWidget(button, kind / 2, kind % 2);
                            });
    // idClicked fires only on clicks; the checks made by showChoices do not report back to the
    // model.
    connect(rateKind_, &QButtonGroup::idClicked, &model_, &TariffDialogModel::chooseRateKind);
    return frame;
}

QWidget *frmSetRate::buildProvider()
{
    const QStringList units {QStringLiteral(u"秒"), QStringLiteral(u"分"), QStringLiteral(u"時")};
    auto *place = new QWidget;
    auto *grid = new QGridLayout(place);
    grid->setContentsMargins(0, 0, 0, 0);

    auto *staticFrame = new QGroupBox(QStringLiteral(u"従量制"));
    auto *staticLayout = new QGridLayout(staticFrame);
    staticLayout->addWidget(new QLabel(QStringLiteral(u"月額")), 0, 0);
    staticLayout->addWidget(textBox(TariffField::StaticRateMonthMoney, 0, 5), 0, 1);
    staticLayout->addWidget(new QLabel(QStringLiteral(u"従量時間")), 1, 0);
    staticLayout->addWidget(listBox(TariffField::StaticRateHour, 0), 1, 1);
    auto *overKind = new QGroupBox(QStringLiteral(u"超過種別"));
    overKind->setObjectName(QStringLiteral("FrameOverKind"));
    auto *overLayout = new QHBoxLayout(overKind);
    overLayout->addWidget(new QLabel(QStringLiteral(u"超過額")));
    overLayout->addWidget(textBox(TariffField::StaticRateOverMoney, 0, 4));
    // Ids 0, 1 and 2 stand for 秒, 分 and 時, in the order of units.
    staticOverKind_ = optionGroup(this, overLayout, QStringLiteral("OptionStaticOverKind"), units);
    connect(staticOverKind_, &QButtonGroup::idClicked, &model_,
            &TariffDialogModel::chooseStaticOverKind);
    overLayout->addStretch();
    staticLayout->addWidget(overKind, 2, 0, 1, 3);
    staticLayout->setColumnStretch(2, 1);
    addFrame(staticFrame, TariffFrame::FrameStatic);

    auto *noStaticFrame = new QGroupBox(QStringLiteral(u"非従量種別"));
    auto *noStaticLayout = new QHBoxLayout(noStaticFrame);
    noStaticLayout->addWidget(new QLabel(QStringLiteral(u"金額")));
    QLineEdit *noStaticMoney = textBox(TariffField::NoStaticRateMoney, 0, 4);
    // The dialog's eventFilter reports a mouse press on this box to the model.
    noStaticMoney->installEventFilter(this);
    noStaticLayout->addWidget(noStaticMoney);
    noStaticKind_ = optionGroup(this, noStaticLayout, QStringLiteral("OptionNoStaticKind"), units);
    noStaticLayout->addStretch();
    connect(noStaticKind_, &QButtonGroup::idClicked, &model_,
            &TariffDialogModel::chooseNoStaticKind);
    addFrame(noStaticFrame, TariffFrame::FrameNoStatic);

    // Both plans share one place; only one of them is shown.
    grid->addWidget(staticFrame, 0, 0);
    // Aligned to the top, so the smaller frame sits where the larger one starts.
    grid->addWidget(noStaticFrame, 0, 0, Qt::AlignTop);
    return place;
}

QWidget *frmSetRate::buildBudget()
{
    auto *frame = new QGroupBox(QStringLiteral(u"予算"));
    frame->setObjectName(QStringLiteral("FrameBudget"));
    auto *layout = new QGridLayout(frame);
    layout->addWidget(new QLabel(QStringLiteral(u"月額")), 0, 0);
    layout->addWidget(textBox(TariffField::BudgetMoney, 0, 7), 0, 1);
    layout->addWidget(new QLabel(QStringLiteral(u"円")), 0, 2);
    budgetHangUp_ = new QCheckBox(QStringLiteral(u"予算に達したら切断する"));
    budgetHangUp_->setObjectName(QStringLiteral("CheckBudgetHangUp"));
    // clicked fires only on user action, so showChoices' checks are not reported back.
    connect(budgetHangUp_, &QCheckBox::clicked, &model_, &TariffDialogModel::tickBudgetHangUp);
    layout->addWidget(budgetHangUp_, 1, 0, 1, 4);
    layout->setColumnStretch(3, 1);
    return frame;
}

QWidget *frmSetRate::buildTelephone()
{
    auto *frame = new QGroupBox(QStringLiteral(u"電話料金"));
    auto *layout = new QVBoxLayout(frame);
    layout->setSpacing(4);
    auto *flat = new QHBoxLayout;
    flat->addWidget(new QLabel(QStringLiteral(u"割引定額料")));
    flat->addWidget(textBox(TariffField::TelephoneFixAmountMoney, 0, 4));
    flat->addStretch();
    layout->addLayout(flat);
    // Zones 0–2 come first; the holiday zone comes after the no-holiday box.
    for (int zone = 0; zone < 3; ++zone)
        layout->addWidget(buildZoneFrame(zone));
    noHoliday_ = new QCheckBox(QStringLiteral(u"土日祝日割引なし"));
    noHoliday_->setObjectName(QStringLiteral("CheckNoHoliday"));
    connect(noHoliday_, &QCheckBox::clicked, &model_, &TariffDialogModel::tickNoHoliday);
    layout->addWidget(noHoliday_);
    QWidget *holiday = buildZoneFrame(3);
    // Renamed before addFrame, which only names frames that have no name yet.
    holiday->setObjectName(QStringLiteral("FrameHoliday"));
    addFrame(holiday, TariffFrame::FrameHoliday);
    layout->addWidget(holiday);
    // Shown for the rate kinds with separate telephone charges only; the others close up.
    addFrame(frame, TariffFrame::FrameTelephone);
    return frame;
}

QWidget *frmSetRate::buildZoneFrame(int zone)
{
    auto *frame = new QFrame;
    // Named by zone, for example "Frame2_2".
    frame->setObjectName(QStringLiteral("Frame2_%1").arg(zone));
    frame->setFrameShape(QFrame::StyledPanel);
    auto *layout = new QHBoxLayout(frame);
    layout->setContentsMargins(4, 3, 4, 3);
    auto *picture = new QLabel(QString::fromUtf16(Zones[zone].caption));
    picture->setObjectName(QStringLiteral("ZonePicture%1").arg(zone));
    picture->setAlignment(Qt::AlignCenter);
    picture->setAutoFillBackground(true);
    QPalette colours = picture->palette();
    colours.setColor(QPalette::Window, Zones[zone].picture);
    colours.setColor(QPalette::WindowText, Qt::white);
    // The disabled background mixes the zone's colour with the disabled button grey.
    colours.setColor(QPalette::Disabled, QPalette::Window,
                     greyed(Zones[zone].picture, colours.color(QPalette::Disabled, QPalette::Button)));
    picture->setPalette(colours);
    QFont bold = picture->font();
    bold.setBold(true);
    picture->setFont(bold);
    // One width for the four pictures, so the boxes of the zones line up.
    int widest = 0;
    // The widest of the four captions, in bold, sets every picture's width, plus 16 pixels of
    // room.
    for (const ZoneColours &colour : Zones)
        widest = qMax(widest, QFontMetrics(bold).horizontalAdvance(QString::fromUtf16(colour.caption)));
    picture->setFixedWidth(widest + 16);
    layout->addWidget(picture);
    layout->addWidget(new QLabel(QStringLiteral(u"金額")));
    layout->addWidget(textBox(TariffField::TelephoneMoney, zone, 5));
    auto *fix = new QCheckBox(QStringLiteral(u"固定料金"));
    fix->setObjectName(QStringLiteral("CheckFix%1").arg(zone));
    connect(fix, &QCheckBox::clicked, this, [this, zone](bool ticked) {
        model_.tickFix(zone, ticked);
    });
    // Appended in zone order, so fixChecks_[zone] and telephoneKind_[zone] match; showChoices
    // reads all four zones.
    fixChecks_ << fix;
    layout->addWidget(fix);
    auto *unitFrame = new QFrame;
    unitFrame->setFrameShape(QFrame::StyledPanel);
    auto *unitLayout = new QHBoxLayout(unitFrame);
    unitLayout->setContentsMargins(4, 0, 4, 0);
    unitLayout->addWidget(new QLabel(QStringLiteral(u"単位")));
    unitLayout->addWidget(listBox(TariffField::TelephoneTimeValue, zone));
    // Ids 0 and 1 stand for 分 and 秒.
    QButtonGroup *group = optionGroup(this, unitLayout,
                                      QStringLiteral("OptionTelephoneKind%1_").arg(zone),
                                      {QStringLiteral(u"分"), QStringLiteral(u"秒")});
    connect(group, &QButtonGroup::idClicked, this, [this, zone](int kind) {
        model_.chooseTelephoneKind(zone, kind);
    });
    telephoneKind_ << group;
    // Each zone's unit frame is a separate indexed frame, so the form can show or hide it per
    // zone.
    addFrame(unitFrame, TariffFrame::FrameTelephoneRateKind, zone);
    layout->addWidget(unitFrame);
    return frame;
}

QWidget *frmSetRate::buildInitialTime()
{
    auto *frame = new QWidget;
    auto *grid = new QGridLayout(frame);
    grid->setContentsMargins(0, 0, 0, 0);

    auto *initial = new QGroupBox(QStringLiteral(u"初期経過時間"));
    auto *initialLayout = new QHBoxLayout(initial);
    initialLayout->addWidget(listBox(TariffField::InitHH, 0));
    initialLayout->addWidget(colon());
    initialLayout->addWidget(listBox(TariffField::InitMM, 0));
    initialLayout->addWidget(colon());
    initialLayout->addWidget(listBox(TariffField::InitSS, 0));
    grid->addWidget(initial, 0, 0);

    auto *over = new QGroupBox(QStringLiteral(u"超過時間"));
    auto *overLayout = new QHBoxLayout(over);
    auto *overBox = new QFrame;
    overBox->setAutoFillBackground(true);
    overBox->setBackgroundRole(QPalette::Base);
    overBox->setFrameShape(QFrame::Panel);
    overBox->setFrameShadow(QFrame::Sunken);
    auto *overBoxLayout = new QHBoxLayout(overBox);
    overBoxLayout->setContentsMargins(6, 2, 6, 2);
    // The labels go in as hours, minutes and seconds, the part order showOvertime uses.
    for (int part = 0; part < 3; ++part) {
        if (part > 0)
            overBoxLayout->addWidget(colon());
        auto *label = new QLabel;
        // Object names OverHH, OverMM and OverSS.
        label->setObjectName(QStringList {"OverHH", "OverMM", "OverSS"}[part]);
        label->setForegroundRole(QPalette::Text);
        // Wide enough for three digits, so a changing figure does not move its neighbours.
        label->setMinimumWidth(label->fontMetrics().horizontalAdvance(QStringLiteral("000")));
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        overLabels_ << label;
        overBoxLayout->addWidget(label);
    }
    overLayout->addWidget(overBox);
    overLayout->addStretch();
    addFrame(over, TariffFrame::FrameOver);
    grid->addWidget(over, 0, 1);

    auto *reset = new QPushButton(QStringLiteral(u"ﾘｾｯﾄ(&T)"));
    reset->setObjectName(QStringLiteral("CommandInitReset"));
    reset->setAutoDefault(false);
    connect(reset, &QPushButton::clicked, &model_, &TariffDialogModel::pressResetTime);
    grid->addWidget(reset, 0, 2, Qt::AlignTop | Qt::AlignRight);

    // The initial and overtime distributions are built the same way, from their hours field on.
    QWidget *initialRows = buildDistribution(TariffField::InitTMoneyHH,
                                             QStringLiteral(u"初期経過時間配分値"));
    addFrame(initialRows, TariffFrame::FrameInitMoney);
    grid->addWidget(initialRows, 1, 0);
    QWidget *overRows = buildDistribution(TariffField::InitOverHH,
                                          QStringLiteral(u"超過時間配分値"));
    addFrame(overRows, TariffFrame::FrameOverTime);
    grid->addWidget(overRows, 1, 1, 1, 2);
    grid->setColumnStretch(3, 1);
    return frame;
}

QWidget *frmSetRate::buildDistribution(TariffField hoursField, const QString &caption)
{
    auto *frame = new QGroupBox(caption);
    auto *layout = new QVBoxLayout(frame);
    for (int row = 0; row < 4; ++row) {
        auto *unit = new QWidget;
        auto *rowLayout = new QHBoxLayout(unit);
        rowLayout->setContentsMargins(0, 0, 0, 0);
        for (int part = 0; part < 3; ++part) {
            if (part > 0)
                rowLayout->addWidget(colon());
            // Minutes and seconds are found as the hours field + 1 and + 2, so the three fields
            // must follow each other in TariffField, as they do in fieldName's list.
            QComboBox *box = listBox(static_cast<TariffField>(int(hoursField) + part), row);
            // Every row takes its zone's tint, by row index.
            tintRow(box, Zones[row].tint);
            rowLayout->addWidget(box);
        }
        rowLayout->addStretch();
        // Every overtime row is its own FrameInitO frame; among the initial rows only the holiday
        // row 3 is a frame.
        if (hoursField == TariffField::InitOverHH)
            addFrame(unit, TariffFrame::FrameInitO, row);
        else if (row == 3)
            addFrame(unit, TariffFrame::FrameInitTHoliday);
        layout->addWidget(unit);
    }
    return frame;
}

QLineEdit *frmSetRate::textBox(TariffField field, int index, int maxLength)
{
    auto *box = new QLineEdit;
    // Per-zone fields get their index appended, for example "TelephoneMoney2"; other fields keep
    // the bare name.
    box->setObjectName(fieldName(field) + (IsPerZone(field) ? QString::number(index) : QString()));
    box->setAlignment(Qt::AlignRight);
    box->setMaxLength(maxLength);
    // The typing limit is remembered, as showText may raise setMaxLength for a longer stored
    // value.
    box->setProperty("typedLength", maxLength);
    // Wide enough for two more digits than the limit, plus 8 pixels, so the width does not follow
    // the text.
    box->setFixedWidth(box->fontMetrics().horizontalAdvance(QString(maxLength + 2, u'0')) + 8);
    // textEdited fires only when the user types, not on setText, so showing a value is not
    // reported back.
    connect(box, &QLineEdit::textEdited, this, [this, field, index](const QString &text) {
        model_.typeText(field, index, text);
    });
    textBoxes_ << qMakePair(TariffFieldRef {field, index}, box);
    selectOnFocus(box, {field, index});
    return box;
}

QComboBox *frmSetRate::listBox(TariffField field, int index)
{
    auto *box = new QComboBox;
    box->setObjectName(fieldName(field) + (IsPerZone(field) ? QString::number(index) : QString()));
    // Editable but never adding items and with no completer: what is typed stays plain text for
    // the model to judge.
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    box->setCompleter(nullptr);
    box->setMaxVisibleItems(15);
    box->setMinimumContentsLength(3);
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    connect(box->lineEdit(), &QLineEdit::textEdited, this, [this, field, index](const QString &text) {
        model_.typeText(field, index, text);
    });
    connect(box, &QComboBox::activated, this, [this, field, index, box](int item) {
        // Leaving a typed text activates its item too; the typing was reported already, and
        // must not count as a pick (a picked StaticRateHour clears the overtime shares).
        if (box->lineEdit()->isModified())
            return;
        // A real pick sends the item's text, not its index, to the model.
        model_.pickText(field, index, box->itemText(item));
    });
    listBoxes_ << qMakePair(TariffFieldRef {field, index}, box);
    selectOnFocus(box, {field, index});
    return box;
}

void frmSetRate::addFrame(QWidget *frame, TariffFrame kind, int index)
{
    // An existing name is kept. Indexed kinds get their index appended, for example "FrameInitO2";
    // the others get the bare kind name.
    if (frame->objectName().isEmpty())
        frame->setObjectName(frameName(kind)
                             + (kind == TariffFrame::FrameTelephoneRateKind
                                        || kind == TariffFrame::FrameInitO
                                    ? QString::number(index)
                                    : QString()));
    // The frames of the rate kinds close up when hidden, so the dialog fits what is shown;
    // the others keep their place, so typing never moves the boxes.
    if (kind != TariffFrame::FrameStatic && kind != TariffFrame::FrameNoStatic
        && kind != TariffFrame::FrameTelephone)
        keepPlace(frame);
    // A kind can appear more than once, once per index, so showFrames asks the form about each
    // pair.
    frames_ << qMakePair(qMakePair(kind, index), frame);
}

void frmSetRate::arrangeCharges(bool telephone)
{
    // The layout is rebuilt only when the telephone choice changes; the first call always builds
    // it.
    if (arrangedForTelephone_ && *arrangedForTelephone_ == telephone)
        return;
    arrangedForTelephone_ = telephone;
    // The rows are made afresh; the frames move into them.
    while (QLayoutItem *item = charges_->takeAt(0)) {
        if (QLayout *row = item->layout()) {
            while (QLayoutItem *inner = row->takeAt(0)) {
                if (QLayout *column = inner->layout()) {
                    while (QLayoutItem *cell = column->takeAt(0))
                        delete cell;
                }
                delete inner;
            }
        }
        delete item;
    }
    const auto newRow = [this] {
        auto *row = new QHBoxLayout;
        charges_->addLayout(row);
        return row;
    };
    // With telephone charges: the plan beside the telephone frame, the times beside the
    // budget. Without: the plan over the budget, beside the times.
    QHBoxLayout *upper = newRow();
    if (telephone) {
        // With telephone charges, each part is top-aligned in its row, so frames of different
        // heights start level.
        upper->addWidget(provider_, 0, Qt::AlignTop);
        upper->addWidget(telephone_, 0, Qt::AlignTop);
        QHBoxLayout *lower = newRow();
        lower->addWidget(initialTime_, 0, Qt::AlignTop);
        lower->addWidget(budget_, 0, Qt::AlignTop);
        lower->addStretch();
    } else {
        auto *plan = new QVBoxLayout;
        plan->addWidget(provider_);
        plan->addWidget(budget_);
        plan->addStretch();
        upper->addLayout(plan);
        upper->addWidget(initialTime_, 0, Qt::AlignTop);
    }
    // A closing stretch keeps the parts packed to the left.
    upper->addStretch();
}

void frmSetRate::refresh()
{
    // Everything is shown in one go; showChoices also calls showFrames.
    showTabs();
    for (const auto &[field, box] : std::as_const(textBoxes_))
        showText(box, field);
    for (const auto &[field, box] : std::as_const(listBoxes_))
        showList(box, field);
    showChoices();
    showOvertime();
    showButtons();
}

void frmSetRate::showTabs()
{
    {
        // Blocked, so removing, adding and selecting tabs does not call switchToTab back.
        const QSignalBlocker block(tabs_);
        // Extra tabs are removed from the end, then each caption renames an existing tab or adds
        // one.
        while (tabs_->count() > model_.tabCaptions().size())
            tabs_->removeTab(tabs_->count() - 1);
        for (int i = 0; i < model_.tabCaptions().size(); ++i) {
            if (i == tabs_->count())
                tabs_->addTab(model_.tabCaptions()[i]);
            else
                tabs_->setTabText(i, model_.tabCaptions()[i]);
            // A long name is cut on its tab; the tooltip shows it whole.
            tabs_->setTabToolTip(i, model_.tabCaptions()[i]);
        }
        // The model's tab number, counted from 1, becomes the bar's index, counted from 0.
        tabs_->setCurrentIndex(model_.selectedTab() - 1);
    }
    connectName_->setFullText(model_.connectNameInImage());
}

void frmSetRate::showField(TariffFieldRef field)
{
    QWidget *target = widgetFor(field);
    if (auto *list = qobject_cast<QComboBox *>(target))
        showList(list, field);
    else if (auto *box = qobject_cast<QLineEdit *>(target))
        showText(box, field);
}

void frmSetRate::showText(QLineEdit *box, TariffFieldRef field)
{
    const QString text = model_.form().text(field.field, field.index);
    // An unchanged text is not set again, so the model's echo of typed text leaves the cursor
    // where it is.
    if (box->text() == text)
        return;
    const QSignalBlocker block(box);
    // The length limit is for typing; a longer stored value is shown whole, never cut.
    box->setMaxLength(qMax(box->property("typedLength").toInt(), int(text.size())));
    box->setText(text);
}

void frmSetRate::showList(QComboBox *box, TariffFieldRef field)
{
    // Blocked for the whole rewrite, so the box's own signals do not reach their connections.
    const QSignalBlocker block(box);
    const QStringList offered = model_.form().offered(field.field, field.index);
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
        items << box->itemText(i);
    const QString text = model_.form().text(field.field, field.index);
    // The items are replaced only when the offered list differs; clearing also clears the edit
    // text, so the text is set again.
    if (items != offered) {
        box->clear();
        box->addItems(offered);
        box->setEditText(text);
    } else if (box->currentText() != text) {
        box->setEditText(text);
    }
}

void frmSetRate::showChoices()
{
    const TariffForm &form = model_.form();
    const auto check = [](QAbstractButton *button, bool on) {
        // A stored kind the dialog does not offer has no button.
        if (!button)
            return;
        const QSignalBlocker block(button);
        button->setChecked(on);
    };
    // A stored kind that no button stands for shows none selected.
    const auto select = [&check](QButtonGroup *group, int kind) {
        // An exclusive group refuses to uncheck its checked button, so exclusivity is lifted while
        // it is unchecked and then restored.
        if (QAbstractButton *button = group->button(kind)) {
            check(button, true);
        } else if (QAbstractButton *checked = group->checkedButton()) {
            group->setExclusive(false);
            check(checked, false);
            group->setExclusive(true);
        }
    };
    select(rateKind_, form.rateKind());
    select(staticOverKind_, form.staticOverKind());
    select(noStaticKind_, form.noStaticKind());
    // The four zones' unit choices and fixed-charge boxes.
    for (int zone = 0; zone < 4; ++zone) {
        select(telephoneKind_[zone], form.telephoneKind(zone));
        check(fixChecks_[zone], form.fixTicked(zone));
    }
    check(noHoliday_, form.noHolidayTicked());
    check(budgetHangUp_, form.budgetHangUpTicked());
    // The rate kind decides which frames keep their place.
    showFrames();
}

void frmSetRate::showFrames()
{
    const TariffForm &form = model_.form();
    // The rows are arranged first, so each frame is already placed when its visibility is set.
    arrangeCharges(form.frameShown(TariffFrame::FrameTelephone));
    for (const auto &[frame, widget] : std::as_const(frames_)) {
        // The overtime comes and goes while the hours are typed, for monthly plans only.
        if (frame.first == TariffFrame::FrameOver || frame.first == TariffFrame::FrameOverTime)
            keepPlace(widget, form.rateKind() == 0 || form.rateKind() == 1);
        // Every frame follows the form's rule for its kind and index.
        widget->setVisible(form.frameShown(frame.first, frame.second));
    }
}

void frmSetRate::showOvertime()
{
    // The three parts come from the form as text, in the order hours, minutes, seconds.
    for (int part = 0; part < 3; ++part)
        overLabels_[part]->setText(model_.form().overLabel(part));
}

void frmSetRate::showButtons()
{
    // Disabling content_ leaves the tabs and the button row usable.
    content_->setEnabled(model_.editorsEnabled());
    ok_->setEnabled(model_.okEnabled());
    apply_->setEnabled(model_.applyEnabled());
}

QLineEdit *frmSetRate::editorFor(TariffFieldRef field) const
{
    QWidget *target = widgetFor(field);
    // A list box's selection is made in its line edit.
    if (auto *list = qobject_cast<QComboBox *>(target))
        return list->lineEdit();
    return qobject_cast<QLineEdit *>(target);
}

void frmSetRate::applySelections()
{
    // Only the focused box shows its selection; another one is selected when it gets the
    // focus, so the dialog never looks as if several boxes had it.
    for (const TariffFieldRef &field : model_.takeSelections()) {
        QLineEdit *box = editorFor(field);
        const QWidget *focus = focusWidget();
        // The focus may rest on the combo box or on its line edit, whose parent is the combo box;
        // either counts as this box having it.
        if (box && focus && (focus == box || focus == box->parentWidget()))
            box->selectAll();
    }
}

void frmSetRate::selectOnFocus(QWidget *control, TariffFieldRef field)
{
    // The field and its index are packed into a QPoint property (x the field, y the index), which
    // eventFilter reads back.
    const QPoint ref(int(field.field), field.index);
    QList<QWidget *> watched {control};
    // For a list box both the box and its line edit are watched, as the focus can land on either.
    if (auto *list = qobject_cast<QComboBox *>(control))
        watched << list->lineEdit();
    for (QWidget *widget : watched) {
        widget->installEventFilter(this);
        widget->setProperty("fieldRef", ref);
    }
}

QWidget *frmSetRate::widgetFor(TariffFieldRef field) const
{
    // Text boxes are searched first, then list boxes; a field with no box gives nullptr.
    for (const auto &[ref, box] : textBoxes_) {
        if (ref == field)
            return box;
    }
    for (const auto &[ref, box] : listBoxes_) {
        if (ref == field)
            return box;
    }
    return nullptr;
}

bool frmSetRate::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn) {
        const QPoint ref = watched->property("fieldRef").toPoint();
        auto *box = qobject_cast<QLineEdit *>(watched);
        if (auto *list = qobject_cast<QComboBox *>(watched))
            box = list->lineEdit();
        // When the form wants the whole text selected, selectAll is deferred to the event loop, so
        // it runs after the focus change has been handled.
        if (box && model_.form().selectedInFull(static_cast<TariffField>(ref.x()), ref.y()))
            QTimer::singleShot(0, box, &QLineEdit::selectAll);
    }
    // A press on the no-plan amount box is reported to the model; the event still goes on.
    if (event->type() == QEvent::MouseButtonPress
        && watched == widgetFor({TariffField::NoStaticRateMoney}))
        model_.clickNoStaticRateMoney();
    // Events are never eaten here; the base class sees them all.
    return QDialog::eventFilter(watched, event);
}

void frmSetRate::showEvent(QShowEvent *event)
{
    // The base class runs first, so the frame geometry is known before placing.
    QDialog::showEvent(event);
    // Centred on the main window, but never partly off the screen.
    if (QWidget *owner = parentWidget()) {
        const QWidget *main = owner->window();
        const QScreen *screen = main->screen();
        const QPoint frameOffset = frameGeometry().topLeft() - pos();
        // The placement works on the dialog's frame and the main window's frame, with an empty
        // rectangle when the main window has no screen.
        const QPoint corner = CentredOnScreen(frameGeometry().size(), main->frameGeometry(),
                                              screen ? screen->availableGeometry() : QRect());
        // move works in widget positions, so the frame's offset is taken back off the corner.
        move(corner - frameOffset);
    }
}

void frmSetRate::startCalculator()
{
    // The message covers both cases: no calculator found, and one that failed to start.
    if (!StartCalculator())
        prompts_.tell(NoCalculatorMessage, PromptIcon::Exclamation);
}
