#include "set_rate_dialog.h"

#include "calculator_launcher.h"
#include "prompts.h"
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
#include <QSignalBlocker>
#include <QTabBar>
#include <QVBoxLayout>

namespace {

// The colour of each zone's picture label and its caption.
struct ZonePicture
{
    QColor colour;
    const char16_t *caption;
};

const ZonePicture ZonePictures[4] = {
    {QColor(0xE0, 0x00, 0x00), u"午前8時から 午後7時"},
    {QColor(0xF0, 0x80, 0x00), u"午後7時から 午後11時"},
    {QColor(0x00, 0x90, 0x00), u"午後11時から 午前8時"},
    {QColor(0x00, 0x00, 0xE0), u"土日祝日"},
};

// Background of the distribution rows, per zone.
const char *const RowColours[4] = {"#FF0000", "#FFC080", "#80FF80", "#8080FF"};

QString fieldName(TariffField field)
{
    static const char *const names[] = {
        "StaticRateMonthMoney", "StaticRateHour", "StaticRateOverMoney", "NoStaticRateMoney",
        "TelephoneFixAmountMoney", "TelephoneTimeValue", "TelephoneMoney", "InitHH", "InitMM",
        "InitSS", "InitTMoneyHH", "InitTMoneyMM", "InitTMoneySS", "InitOverHH", "InitOverMM",
        "InitOverSS"};
    return QString::fromLatin1(names[int(field)]);
}

QString frameName(TariffFrame frame)
{
    static const char *const names[] = {
        "FrameStatic", "FrameNoStatic", "FrameTelephone", "FrameHoliday",
        "FrameTelephoneRateKind", "FrameInitMoney", "FrameInitTHoliday", "FrameOver",
        "FrameOverTime", "FrameInitO"};
    return QString::fromLatin1(names[int(frame)]);
}

QButtonGroup *optionGroup(QObject *owner, QBoxLayout *layout, const QString &name,
                          const QStringList &captions)
{
    auto *group = new QButtonGroup(owner);
    for (int i = 0; i < captions.size(); ++i) {
        auto *button = new QRadioButton(captions[i]);
        button->setObjectName(name + QString::number(i));
        group->addButton(button, i);
        layout->addWidget(button);
    }
    return group;
}

// A frame whose place stays reserved while it is hidden, as on a fixed form.
void keepPlace(QWidget *widget)
{
    QSizePolicy policy = widget->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    widget->setSizePolicy(policy);
}

QLabel *colon()
{
    return new QLabel(QStringLiteral(u"："));
}

// A calculator drawn in code, for the caption-less calculator button.
QIcon calculatorIcon()
{
    QPixmap picture(24, 24);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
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
    return QIcon(picture);
}

} // namespace

frmSetRate::frmSetRate(TariffDialogModel &model, Prompts &prompts, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                          | Qt::MSWindowsFixedSizeDialogHint),
      model_(model), prompts_(prompts)
{
    setObjectName(QStringLiteral("frmSetRate"));
    setWindowTitle(TariffDialogCaption);
    setModal(true);
    build();
    connect(&model_, &TariffDialogModel::changed, this, [this] {
        refresh();
        applySelections();
    });
    connect(&model_, &TariffDialogModel::focusRequested, this, [this](TariffFieldRef field) {
        if (QWidget *target = widgetFor(field))
            target->setFocus(Qt::OtherFocusReason);
    });
    model_.load();
    // The form keeps one size: measured with every frame in place, then fixed.
    for (const auto &frame : frames_)
        frame.second->setVisible(true);
    adjustSize();
    setFixedSize(sizeHint());
    refresh();
}

void frmSetRate::build()
{
    auto *outer = new QVBoxLayout(this);
    outer->setSpacing(0);
    tabs_ = new QTabBar;
    tabs_->setObjectName(QStringLiteral("TabsConnections"));
    tabs_->setExpanding(false);
    tabs_->setDrawBase(false);
    outer->addWidget(tabs_);
    connect(tabs_, &QTabBar::currentChanged, this, [this](int index) {
        if (index >= 0)
            model_.switchToTab(index + 1);
    });

    auto *pane = new QFrame;
    pane->setFrameShape(QFrame::StyledPanel);
    auto *paneLayout = new QVBoxLayout(pane);
    content_ = new QWidget;
    auto *contentLayout = new QVBoxLayout(content_);
    contentLayout->setContentsMargins(0, 0, 0, 0);
    paneLayout->addWidget(content_);
    outer->addWidget(pane);

    auto *top = new QHBoxLayout;
    top->addWidget(buildRateKind());
    connectName_ = new QLabel;
    connectName_->setObjectName(QStringLiteral("ConnectNameInImage"));
    QFont nameFont = connectName_->font();
    nameFont.setPointSizeF(nameFont.pointSizeF() * 1.6);
    nameFont.setBold(true);
    nameFont.setUnderline(true);
    connectName_->setFont(nameFont);
    connectName_->setStyleSheet(QStringLiteral("color: navy;"));
    connectName_->setMinimumWidth(200);
    connectName_->setAlignment(Qt::AlignCenter);
    top->addWidget(connectName_, 1);
    contentLayout->addLayout(top);

    auto *charges = new QGroupBox(QStringLiteral(u"料金"));
    auto *chargesLayout = new QGridLayout(charges);
    auto *resetAll = new QPushButton(QStringLiteral(u"すべてﾘｾｯﾄ(&A)"));
    resetAll->setObjectName(QStringLiteral("CommandAllReset"));
    resetAll->setAutoDefault(false);
    connect(resetAll, &QPushButton::clicked, &model_, &TariffDialogModel::pressResetAll);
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
    auto *left = new QVBoxLayout;
    left->addLayout(buttonRow);
    left->addWidget(buildProvider());
    left->addWidget(buildInitialTime());
    left->addStretch();
    chargesLayout->addLayout(left, 0, 0);
    chargesLayout->addWidget(buildTelephone(), 0, 1, Qt::AlignTop);
    contentLayout->addWidget(charges);

    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 8, 0, 0);
    buttons->addStretch();
    ok_ = new QPushButton(QStringLiteral("OK(&O)"));
    ok_->setObjectName(QStringLiteral("cmdOK"));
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
    outer->addLayout(buttons);
    connect(ok_, &QPushButton::clicked, this, [this] {
        if (model_.pressOk())
            accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(apply_, &QPushButton::clicked, &model_, &TariffDialogModel::pressApply);
}

QWidget *frmSetRate::buildRateKind()
{
    auto *frame = new QGroupBox(QStringLiteral(u"料金形態"));
    auto *layout = new QVBoxLayout(frame);
    rateKind_ = optionGroup(this, layout, QStringLiteral("OptionRateKind"), RateKindCaptions);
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
    staticOverKind_ = optionGroup(this, overLayout, QStringLiteral("OptionStaticOverKind"), units);
    connect(staticOverKind_, &QButtonGroup::idClicked, &model_,
            &TariffDialogModel::chooseStaticOverKind);
    staticLayout->addWidget(overKind, 0, 2, 2, 1);
    addFrame(staticFrame, TariffFrame::FrameStatic);

    auto *noStaticFrame = new QGroupBox(QStringLiteral(u"非従量種別"));
    auto *noStaticLayout = new QHBoxLayout(noStaticFrame);
    noStaticLayout->addWidget(new QLabel(QStringLiteral(u"金額")));
    QLineEdit *noStaticMoney = textBox(TariffField::NoStaticRateMoney, 0, 4);
    noStaticMoney->installEventFilter(this);
    noStaticLayout->addWidget(noStaticMoney);
    noStaticKind_ = optionGroup(this, noStaticLayout, QStringLiteral("OptionNoStaticKind"), units);
    noStaticLayout->addStretch();
    connect(noStaticKind_, &QButtonGroup::idClicked, &model_,
            &TariffDialogModel::chooseNoStaticKind);
    addFrame(noStaticFrame, TariffFrame::FrameNoStatic);

    // Both plans share one place; only one of them is shown.
    grid->addWidget(staticFrame, 0, 0);
    grid->addWidget(noStaticFrame, 0, 0, Qt::AlignTop);
    return place;
}

QWidget *frmSetRate::buildTelephone()
{
    auto *frame = new QGroupBox(QStringLiteral(u"電話料金"));
    auto *layout = new QVBoxLayout(frame);
    auto *flat = new QHBoxLayout;
    flat->addWidget(new QLabel(QStringLiteral(u"割引定額料")));
    flat->addWidget(textBox(TariffField::TelephoneFixAmountMoney, 0, 4));
    flat->addStretch();
    layout->addLayout(flat);
    for (int zone = 0; zone < 3; ++zone)
        layout->addWidget(buildZoneFrame(zone));
    noHoliday_ = new QCheckBox(QStringLiteral(u"土日祝日割引なし"));
    noHoliday_->setObjectName(QStringLiteral("CheckNoHoliday"));
    connect(noHoliday_, &QCheckBox::clicked, &model_, &TariffDialogModel::tickNoHoliday);
    layout->addWidget(noHoliday_);
    QWidget *holiday = buildZoneFrame(3);
    holiday->setObjectName(QStringLiteral("FrameHoliday"));
    addFrame(holiday, TariffFrame::FrameHoliday);
    layout->addWidget(holiday);
    addFrame(frame, TariffFrame::FrameTelephone);
    return frame;
}

QWidget *frmSetRate::buildZoneFrame(int zone)
{
    auto *frame = new QFrame;
    frame->setObjectName(QStringLiteral("Frame2_%1").arg(zone));
    frame->setFrameShape(QFrame::StyledPanel);
    auto *layout = new QGridLayout(frame);
    auto *picture = new QLabel(QString::fromUtf16(ZonePictures[zone].caption));
    picture->setObjectName(QStringLiteral("ZonePicture%1").arg(zone));
    picture->setAlignment(Qt::AlignCenter);
    picture->setStyleSheet(QStringLiteral("background-color: %1; color: white; font-weight: bold;"
                                          " padding: 2px 6px;")
                               .arg(ZonePictures[zone].colour.name()));
    layout->addWidget(picture, 0, 0, 1, 3);
    layout->addWidget(new QLabel(QStringLiteral(u"金額")), 1, 0);
    layout->addWidget(textBox(TariffField::TelephoneMoney, zone, 5), 1, 1);
    auto *fix = new QCheckBox(QStringLiteral(u"固定料金"));
    fix->setObjectName(QStringLiteral("CheckFix%1").arg(zone));
    connect(fix, &QCheckBox::clicked, this, [this, zone](bool ticked) {
        model_.tickFix(zone, ticked);
    });
    fixChecks_ << fix;
    layout->addWidget(fix, 1, 2);
    auto *unitFrame = new QGroupBox(QStringLiteral(u"単位"));
    auto *unitLayout = new QHBoxLayout(unitFrame);
    unitLayout->addWidget(listBox(TariffField::TelephoneTimeValue, zone));
    QButtonGroup *group = optionGroup(this, unitLayout,
                                      QStringLiteral("OptionTelephoneKind%1_").arg(zone),
                                      {QStringLiteral(u"分"), QStringLiteral(u"秒")});
    connect(group, &QButtonGroup::idClicked, this, [this, zone](int kind) {
        model_.chooseTelephoneKind(zone, kind);
    });
    telephoneKind_ << group;
    addFrame(unitFrame, TariffFrame::FrameTelephoneRateKind, zone);
    layout->addWidget(unitFrame, 0, 3, 2, 1);
    return frame;
}

QWidget *frmSetRate::buildInitialTime()
{
    auto *frame = new QFrame;
    frame->setFrameShape(QFrame::StyledPanel);
    auto *grid = new QGridLayout(frame);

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
    overBox->setStyleSheet(QStringLiteral("background-color: white;"));
    overBox->setFrameShape(QFrame::Panel);
    overBox->setFrameShadow(QFrame::Sunken);
    auto *overBoxLayout = new QHBoxLayout(overBox);
    overBoxLayout->setContentsMargins(6, 2, 6, 2);
    for (int part = 0; part < 3; ++part) {
        if (part > 0)
            overBoxLayout->addWidget(colon());
        auto *label = new QLabel;
        label->setObjectName(QStringList {"OverHH", "OverMM", "OverSS"}[part]);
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

    QWidget *initialRows = buildDistribution(TariffField::InitTMoneyHH,
                                             QStringLiteral(u"初期経過時間配分値"));
    addFrame(initialRows, TariffFrame::FrameInitMoney);
    grid->addWidget(initialRows, 1, 0);
    QWidget *overRows = buildDistribution(TariffField::InitOverHH,
                                          QStringLiteral(u"超過時間配分値"));
    addFrame(overRows, TariffFrame::FrameOverTime);
    grid->addWidget(overRows, 1, 1, 1, 2);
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
            QComboBox *box = listBox(static_cast<TariffField>(int(hoursField) + part), row);
            box->setStyleSheet(QStringLiteral("QComboBox { background-color: %1; color: black; }")
                                   .arg(QString::fromLatin1(RowColours[row])));
            rowLayout->addWidget(box);
        }
        rowLayout->addStretch();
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
    box->setObjectName(fieldName(field) + (IsPerZone(field) ? QString::number(index) : QString()));
    box->setAlignment(Qt::AlignRight);
    box->setMaxLength(maxLength);
    box->setProperty("typedLength", maxLength);
    box->setFixedWidth(box->fontMetrics().horizontalAdvance(QString(maxLength + 2, u'0')) + 8);
    connect(box, &QLineEdit::textEdited, this, [this, field, index](const QString &text) {
        model_.typeText(field, index, text);
    });
    textBoxes_ << qMakePair(TariffFieldRef {field, index}, box);
    return box;
}

QComboBox *frmSetRate::listBox(TariffField field, int index)
{
    auto *box = new QComboBox;
    box->setObjectName(fieldName(field) + (IsPerZone(field) ? QString::number(index) : QString()));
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
        model_.pickText(field, index, box->itemText(item));
    });
    listBoxes_ << qMakePair(TariffFieldRef {field, index}, box);
    return box;
}

void frmSetRate::addFrame(QWidget *frame, TariffFrame kind, int index)
{
    if (frame->objectName().isEmpty())
        frame->setObjectName(frameName(kind)
                             + (kind == TariffFrame::FrameTelephoneRateKind
                                        || kind == TariffFrame::FrameInitO
                                    ? QString::number(index)
                                    : QString()));
    keepPlace(frame);
    frames_ << qMakePair(qMakePair(kind, index), frame);
}

void frmSetRate::refresh()
{
    {
        const QSignalBlocker block(tabs_);
        while (tabs_->count() > model_.tabCaptions().size())
            tabs_->removeTab(tabs_->count() - 1);
        for (int i = 0; i < model_.tabCaptions().size(); ++i) {
            if (i == tabs_->count())
                tabs_->addTab(model_.tabCaptions()[i]);
            else
                tabs_->setTabText(i, model_.tabCaptions()[i]);
        }
        tabs_->setCurrentIndex(model_.selectedTab() - 1);
    }
    connectName_->setText(model_.connectNameInImage());
    for (const auto &[field, box] : std::as_const(textBoxes_)) {
        const QString text = model_.text(field.field, field.index);
        if (box->text() == text)
            continue;
        const QSignalBlocker block(box);
        // The length limit is for typing; a longer stored value is shown whole, never cut.
        box->setMaxLength(qMax(box->property("typedLength").toInt(), int(text.size())));
        box->setText(text);
    }
    for (const auto &[field, box] : std::as_const(listBoxes_)) {
        const QSignalBlocker block(box);
        const QStringList offered = model_.offered(field.field, field.index);
        QStringList items;
        for (int i = 0; i < box->count(); ++i)
            items << box->itemText(i);
        const QString text = model_.text(field.field, field.index);
        if (items != offered) {
            box->clear();
            box->addItems(offered);
            box->setEditText(text);
        } else if (box->currentText() != text) {
            box->setEditText(text);
        }
    }
    const auto check = [](QAbstractButton *button, bool on) {
        const QSignalBlocker block(button);
        button->setChecked(on);
    };
    check(rateKind_->button(model_.rateKind()), true);
    check(staticOverKind_->button(model_.staticOverKind()), true);
    check(noStaticKind_->button(model_.noStaticKind()), true);
    for (int zone = 0; zone < 4; ++zone) {
        check(telephoneKind_[zone]->button(model_.telephoneKind(zone)), true);
        check(fixChecks_[zone], model_.fixTicked(zone));
    }
    check(noHoliday_, model_.noHolidayTicked());
    for (int part = 0; part < 3; ++part)
        overLabels_[part]->setText(model_.overLabel(part));
    for (const auto &[frame, widget] : std::as_const(frames_))
        widget->setVisible(model_.frameShown(frame.first, frame.second));
    content_->setEnabled(model_.editorsEnabled());
    ok_->setEnabled(model_.okEnabled());
    apply_->setEnabled(model_.applyEnabled());
}

void frmSetRate::applySelections()
{
    for (const TariffFieldRef &field : model_.takeSelections()) {
        QWidget *target = widgetFor(field);
        if (auto *box = qobject_cast<QLineEdit *>(target))
            box->selectAll();
        else if (auto *list = qobject_cast<QComboBox *>(target))
            list->lineEdit()->selectAll();
    }
}

QWidget *frmSetRate::widgetFor(TariffFieldRef field) const
{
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
    if (event->type() == QEvent::MouseButtonPress
        && watched == widgetFor({TariffField::NoStaticRateMoney}))
        model_.clickNoStaticRateMoney();
    return QDialog::eventFilter(watched, event);
}

void frmSetRate::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (QWidget *owner = parentWidget())
        move(owner->window()->frameGeometry().center() - rect().center());
}

void frmSetRate::startCalculator()
{
    if (!StartCalculator())
        prompts_.tell(NoCalculatorMessage, PromptIcon::Exclamation);
}
