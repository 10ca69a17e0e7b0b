// The tariff dialog's widgets: they show what the model holds, and typing, picking and
// clicking reach the model.
#include "tariff_fixture.h"

#include "app_state.h"
#include "fake_event_pump.h"
#include "fake_prompts.h"
#include "open_tariff_dialog.h"
#include "set_rate_dialog.h"
#include "tariff_dialog_texts.h"

#include <QApplication>
#include <QScreen>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTimer>
#include <QToolTip>
#include <QHelpEvent>

#include <cmath>

using F = TariffField;

namespace {

// A dialog over a fixture whose entry A has a monthly plan and B a time-rate plan.
struct DialogFixture : TariffFixture
{
    // Two entries named A and B give the dialog two tabs, and every test built on this fixture
    // starts on tab A.
    DialogFixture() : TariffFixture({"A", "B"})
    {
        // The slots are filled before the dialog is built, so the dialog shows them as soon as it
        // opens; a later change needs a rebuilt dialog, as aDamagedEntryShowsWhatItHolds does.
        SetMonthlyPlan(table.slots[0], 2000, 10);
        table.slots[1].RateSettingFlag = true;
        table.slots[1].RateKind = 2;
        table.slots[1].NoStaticRateMoney = 20;
        // Only the second zone charge is set, and aLongStoredValueIsShownWhole reads it back to
        // check that all four decimals of 0.1255 appear.
        table.slots[1].TelephoneMoney = {0, 0.1255, 0, 0, 0};
        dialog = std::make_unique<frmSetRate>(*model, prompts);
        // The dialog is shown, not only built, so the focus, visibility and selection checks see a
        // live window.
        dialog->show();
    }

    // Finds a control by object name and stops the run with that name if none matches, so a
    // renamed control fails with a readable message instead of a null dereference.
    template<typename T>
    T *child(const QString &name) const
    {
        T *found = dialog->findChild<T *>(name);
        if (!found)
            qFatal("no control %s", qPrintable(name));
        return found;
    }
    // isHidden tests only whether the control itself was hidden, whereas isVisible also needs
    // every ancestor to be shown.
    bool shown(const QString &name) const { return !child<QWidget>(name)->isHidden(); }
    // Types text over what the named box or list shows, with the keyboard focus in it.
    QLineEdit *typeOver(const QString &name, const QString &text) const
    {
        // Works on plain boxes and on editable lists alike, reaching a list through its own line
        // edit.
        QWidget *control = child<QWidget>(name);
        auto *box = qobject_cast<QLineEdit *>(control);
        if (auto *list = qobject_cast<QComboBox *>(control))
            box = list->lineEdit();
        box->setFocus();
        // Selecting everything first makes the typed keys replace the shown text rather than add
        // to it, as happens when a user types over a highlighted value.
        box->selectAll();
        QTest::keyClicks(box, text);
        // Returns the box so the caller can send more keys to it, such as Tab or Return.
        return box;
    }

    // prompts is declared before dialog, so the dialog, which is constructed with it, is destroyed
    // first and prompts outlives it.
    FakePrompts prompts;
    // The dialog is held by pointer so a test can destroy it and build a new one over the same
    // model.
    std::unique_ptr<frmSetRate> dialog;
};

} // namespace

// QTest runs each private slot as a separate case, in declaration order; every case builds its own
// fixture or state.
class TestSetRateDialog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void showsWhatTheModelHolds();
    void typingReachesTheModelAndApplyFollows();
    void pickingFromAListReachesTheModel();
    void leavingATypedListKeepsItTyped();
    void enterPressesApply();
    void tabSwitchingStoresAndLoads();
    void framesFollowTheRateKind();
    void anEmptiedUnitShowsOneSelected();
    void aLongStoredValueIsShownWhole();
    void aDamagedEntryShowsWhatItHolds();
    void fullWidthDigitsAreTakenAndAMinusIsHighlighted();
    void cancelWritesNothing();
    void cancelLeavesEveryTotalAsItWas();
    void altAAppliesAndTheResetHasAKeyOfItsOwn();
    void okCommitsAndCloses();
    void zoneChargeCheckPutsTheFocusInTheEmptyBox();
    void calculatorMissingIsSaid();
    void calculatorIsStartedWhenInstalled();
    void noEntryDisablesTheEditors();
    void openerRefusesWhileConnected();
    void monitorKeepsTickingWhileTheDialogIsOpen();
    void fitsASmallScreenAroundWhatTheRateKindShows();
    void centredItStaysOnTheScreen();
    void zoneRowsAreReadableTintsAndGreyWhenDisabled();
    void resetAllLeavesOneSelectionAtMost();
    // A _data slot supplies rows, and QTest runs the test of the same name once for each row.
    void resetAllAsksFirst_data();
    void resetAllAsksFirst();
    void ctrlTabAndCtrlPageKeysSwitchTheTab_data();
    void ctrlTabAndCtrlPageKeysSwitchTheTab();
    void budgetIsEditedCommittedAndKeptByResetAll();
    void aLongEntryNameIsElided();
    void elidedTabsShowTheWholeNameAsTooltip();
};

namespace {

// The contrast ratio of two colours, as accessibility guidelines define it.
double contrast(const QColor &a, const QColor &b)
{
    // Relative luminance linearises each channel and then weights it, with green weighted most.
    const auto luminance = [](const QColor &c) {
        const auto channel = [](double v) {
            // Small channel values are scaled linearly and larger ones go through the gamma curve;
            // v = 0.5 gives ((0.5 + 0.055) / 1.055)^2.4 ≈ 0.214.
            return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
    };
    const double la = luminance(a), lb = luminance(b);
    // The larger luminance goes on top, so the ratio is at least 1 in either argument order. Black
    // on white gives 1.05 / 0.05 = 21, and mid grey (0.5 per channel) on white gives 1.05 / 0.264
    // ≈ 3.98, which is below the 4.5 the tests require.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

} // namespace

// Checks the first tab as loaded: A's monthly plan selects the first rate kind, its fee and hours
// fill their controls, and with nothing typed Apply is off while OK is on.
void TestSetRateDialog::showsWhatTheModelHolds()
{
    DialogFixture fx;
    QCOMPARE(fx.dialog->windowTitle(), u"料金 設定"_qs);
    QVERIFY(fx.dialog->isModal());
    // Equal minimum and maximum sizes keep the dialog at a fixed size.
    QCOMPARE(fx.dialog->minimumSize(), fx.dialog->maximumSize());
    auto *tabs = fx.child<QTabBar>("TabsConnections");
    QCOMPARE(tabs->count(), 2);
    QCOMPARE(tabs->tabText(1), QString("B"));
    QCOMPARE(fx.child<QLabel>("ConnectNameInImage")->text(), QString("A"));
    QVERIFY(fx.child<QRadioButton>("OptionRateKind0")->isChecked());
    QCOMPARE(fx.child<QRadioButton>("OptionRateKind1")->text(), u"従量制      （電話料金別）"_qs);
    auto *fee = fx.child<QLineEdit>("StaticRateMonthMoney");
    QCOMPARE(fee->text(), QString("2000"));
    QCOMPARE(fee->maxLength(), 5);
    QVERIFY(fee->alignment() & Qt::AlignRight);
    QCOMPARE(fx.child<QLineEdit>("StaticRateOverMoney")->maxLength(), 4);
    QCOMPARE(fx.child<QComboBox>("StaticRateHour")->currentText(), QString("10"));
    // The hours list has 51 items, and pickingFromAListReachesTheModel expects index i to show the
    // text i.
    QCOMPARE(fx.child<QComboBox>("StaticRateHour")->count(), 51);
    QCOMPARE(fx.child<QComboBox>("TelephoneTimeValue2")->currentText(), QString("1"));
    QVERIFY(fx.child<QRadioButton>("OptionStaticOverKind1")->isChecked());
    QCOMPARE(fx.child<QLabel>("ZonePicture0")->text(), u"午前8時から 午後7時"_qs);
    QCOMPARE(fx.child<QLabel>("ZonePicture3")->text(), u"土日祝日"_qs);
    QCOMPARE(fx.child<QPushButton>("CommandAllReset")->text(), u"すべてﾘｾｯﾄ(&R)"_qs);
    QCOMPARE(fx.child<QPushButton>("CommandInitReset")->text(), u"ﾘｾｯﾄ(&T)"_qs);
    QCOMPARE(fx.child<QPushButton>("cmdCancel")->text(), u"ｷｬﾝｾﾙ(&C)"_qs);
    // Apply is the default button, so Return in a box presses it, as enterPressesApply checks.
    QVERIFY(fx.child<QPushButton>("cmdApply")->isDefault());
    QVERIFY(!fx.child<QPushButton>("cmdApply")->isEnabled());
    QVERIFY(fx.child<QPushButton>("cmdOK")->isEnabled());
}

void TestSetRateDialog::typingReachesTheModelAndApplyFollows()
{
    DialogFixture fx;
    // Text that is not a number still reaches the form as typed, and all of it stays highlighted
    // so the next keystroke replaces it.
    QLineEdit *fee = fx.typeOver("StaticRateMonthMoney", "12a");
    auto *apply = fx.child<QPushButton>("cmdApply");
    QCOMPARE(fx.model->form().text(F::StaticRateMonthMoney), QString("12a"));
    QCOMPARE(fee->selectedText(), QString("12a"));
    QVERIFY(apply->isEnabled());
    // Backspace removes the whole highlighted text at once, which empties the fee and turns Apply
    // off.
    QTest::keyClick(fee, Qt::Key_Backspace);
    QVERIFY(fee->text().isEmpty());
    QVERIFY(!apply->isEnabled()); // a required field is empty
    QTest::keyClicks(fee, "2500");
    QVERIFY(apply->isEnabled());
    QTest::mouseClick(apply, Qt::LeftButton);
    // Applying commits the tab and turns Apply off again until the next change.
    QVERIFY(!apply->isEnabled());
    // The fee is stored as text with a leading space before the digits.
    QCOMPARE(fx.stored("A", "StaticRateMonthMoney"), QString(" 2500"));
}

void TestSetRateDialog::pickingFromAListReachesTheModel()
{
    DialogFixture fx;
    auto *hours = fx.child<QComboBox>("StaticRateHour");
    // setCurrentIndex alone does not emit activated, which Qt sends only for user picks, so the
    // test emits it to count as a pick from the list.
    hours->setCurrentIndex(30);
    Q_EMIT hours->activated(30);
    QCOMPARE(fx.model->form().text(F::StaticRateHour), QString("30"));
    // The pick marks tab 1, counted from 1, as changed.
    QVERIFY(fx.model->tabChanged(1));
    auto *initialHours = fx.child<QComboBox>("InitHH");
    initialHours->setCurrentIndex(5);
    Q_EMIT initialHours->activated(5);
    QCOMPARE(fx.model->form().text(F::InitHH), QString("5"));
    // Picking 5 initial hours cuts each zone row's list down to match.
    QCOMPARE(fx.child<QComboBox>("InitTMoneyHH0")->count(), 6); // rows offer 0 to 5 hours
}

void TestSetRateDialog::leavingATypedListKeepsItTyped()
{
    // Typed included hours keep the overtime shares; only a pick from the list clears them.
    DialogFixture fx;
    QApplication::setActiveWindow(fx.dialog.get());
    // Each box is typed over and then left with Tab, so every check runs after the focus has moved
    // on.
    for (const auto &[name, text] : {std::pair {"InitHH", "25"}, {"InitTMoneyHH0", "25"},
                                     {"InitOverHH0", "2"}, {"StaticRateHour", "12"}})
        QTest::keyClick(fx.typeOver(name, text), Qt::Key_Tab);
    QCOMPARE(fx.model->form().text(F::StaticRateHour), QString("12"));
    QCOMPARE(fx.child<QComboBox>("InitOverHH0")->currentText(), QString("2"));
    // The 2 typed into the first overtime row reaches the working copy as 2 * Hour, and typing 12
    // into the hours list and leaving it does not clear that value.
    QCOMPARE(fx.model->workingCopy().totals[0].RunningZoneOverTime[1], double(2 * Hour));
    // Down moves the list from 12 to 13, which counts as a pick, so the overtime row is cleared
    // back to 0.
    QTest::keyClick(fx.child<QComboBox>("StaticRateHour"), Qt::Key_Down); // picks the next
    QCOMPARE(fx.model->form().text(F::StaticRateHour), QString("13"));
    QCOMPARE(fx.child<QComboBox>("InitOverHH0")->currentText(), QString("0"));
}

void TestSetRateDialog::enterPressesApply()
{
    DialogFixture fx;
    QApplication::setActiveWindow(fx.dialog.get());
    // Return in the fee box presses Apply, storing the value without leaving the box; the hours
    // list behaves the same way, and the dialog stays open throughout.
    QTest::keyClick(fx.typeOver("StaticRateMonthMoney", "2500"), Qt::Key_Return);
    QCOMPARE(fx.stored("A", "StaticRateMonthMoney"), QString(" 2500"));
    QTest::keyClick(fx.typeOver("StaticRateHour", "15"), Qt::Key_Return);
    QCOMPARE(fx.stored("A", "StaticRateHour"), QString(" 15"));
    QVERIFY(fx.dialog->isVisible());
}

void TestSetRateDialog::tabSwitchingStoresAndLoads()
{
    DialogFixture fx;
    QLineEdit *fee = fx.typeOver("StaticRateMonthMoney", "1800");
    auto *tabs = fx.child<QTabBar>("TabsConnections");
    // Switching tabs keeps the typed 1800 in A's working copy and loads B, whose time-rate plan
    // leaves the fee box empty.
    tabs->setCurrentIndex(1);
    // selectedTab counts from 1, so bar index 1 is tab 2.
    QCOMPARE(fx.model->selectedTab(), 2);
    QCOMPARE(fx.child<QLabel>("ConnectNameInImage")->text(), QString("B"));
    QVERIFY(fx.child<QRadioButton>("OptionRateKind2")->isChecked());
    QCOMPARE(fx.child<QLineEdit>("NoStaticRateMoney")->text(), QString("20"));
    QVERIFY(fee->text().isEmpty());
    // Apply follows the shown tab: B has no change even though A holds one.
    QVERIFY(!fx.child<QPushButton>("cmdApply")->isEnabled());
    tabs->setCurrentIndex(0);
    QCOMPARE(fee->text(), QString("1800"));
    // Back on A, the box shows 1800 again, and the working copy holds it as a number.
    QCOMPARE(fx.model->workingCopy().entries[0].StaticRateMonthMoney, 1800.0);
}

void TestSetRateDialog::framesFollowTheRateKind()
{
    DialogFixture fx;
    QVERIFY(fx.shown("FrameStatic"));
    QVERIFY(!fx.shown("FrameNoStatic"));
    QVERIFY(!fx.shown("FrameTelephone"));
    // Rate kind 3 hides the monthly frame and shows the time-rate and telephone frames.
    QTest::mouseClick(fx.child<QRadioButton>("OptionRateKind3"), Qt::LeftButton);
    QCOMPARE(fx.model->form().rateKind(), 3);
    QVERIFY(!fx.shown("FrameStatic"));
    QVERIFY(fx.shown("FrameNoStatic"));
    QVERIFY(fx.shown("FrameTelephone"));
    QVERIFY(fx.shown("FrameInitTHoliday"));
    // Ticking no-holiday hides both holiday frames; ticking CheckFix1 swaps the telephone frame
    // for its other layout.
    fx.child<QCheckBox>("CheckNoHoliday")->click();
    QVERIFY(fx.model->form().noHolidayTicked());
    QVERIFY(!fx.shown("FrameHoliday"));
    QVERIFY(!fx.shown("FrameInitTHoliday"));
    fx.child<QCheckBox>("CheckFix1")->click();
    QVERIFY(!fx.shown("FrameTelephoneRateKind1"));
    QVERIFY(fx.shown("FrameTelephoneRateKind0"));
}

void TestSetRateDialog::anEmptiedUnitShowsOneSelected()
{
    DialogFixture fx;
    QTest::mouseClick(fx.child<QRadioButton>("OptionRateKind1"), Qt::LeftButton);
    auto *unit = fx.child<QComboBox>("TelephoneTimeValue0");
    unit->lineEdit()->setFocus();
    unit->lineEdit()->selectAll();
    // Deleting the whole unit leaves the box showing 1, highlighted, so the unit is not left blank
    // and the next digit replaces it.
    QTest::keyClick(unit->lineEdit(), Qt::Key_Delete);
    QCOMPARE(unit->currentText(), QString("1"));
    QCOMPARE(unit->lineEdit()->selectedText(), QString("1"));
}

void TestSetRateDialog::aLongStoredValueIsShownWhole()
{
    DialogFixture fx;
    // Bar index 1 opens B, whose stored 0.1255 must appear in full in its first charge box.
    fx.child<QTabBar>("TabsConnections")->setCurrentIndex(1);
    QCOMPARE(fx.child<QLineEdit>("TelephoneMoney0")->text(), QString("0.1255"));
}

void TestSetRateDialog::aDamagedEntryShowsWhatItHolds()
{
    DialogFixture fx;
    fx.table.slots[0].StaticRateOverMoney = -10;
    ConnectionRecord &b = fx.table.slots[1];
    // RateKind 4 and NoStaticKind 3 are each one past the last button of their group, since the
    // groups run 0 to 3 and 0 to 2.
    b.RateKind = 4;
    b.NoStaticKind = 3;
    b.TelephoneKind[2] = 2;
    // The table was changed after the fixture built its dialog, so the old dialog is destroyed and
    // a new one is built to load the changes.
    fx.dialog.reset();
    fx.dialog = std::make_unique<frmSetRate>(*fx.model, fx.prompts);
    fx.dialog->show();
    // Lists the indexes of the checked buttons in a group whose members are named prefix plus
    // index; an empty list means no button is checked.
    const auto checkedIn = [&fx](const QString &group, int count) {
        QStringList checked;
        for (int i = 0; i < count; ++i) {
            if (fx.child<QRadioButton>(group + QString::number(i))->isChecked())
                checked << QString::number(i);
        }
        return checked;
    };
    // A negative amount is shown as it stands, highlighted like any text that is not a number.
    auto *over = fx.child<QLineEdit>("StaticRateOverMoney");
    QCOMPARE(over->text(), QString("-10"));
    // The form marks the value as highlighted in full, and the box shows that highlight once focus
    // arrives by Tab.
    QVERIFY(fx.model->form().selectedInFull(F::StaticRateOverMoney));
    over->setFocus(Qt::TabFocusReason);
    // QTRY_COMPARE keeps processing events until the selection appears or a timeout fails the
    // test, since the highlight may come after the focus event.
    QTRY_COMPARE(over->selectedText(), QString("-10"));

    auto *tabs = fx.child<QTabBar>("TabsConnections");
    // Two rounds check that leaving a tab and coming back shows the same selections for both the
    // sound entry and the damaged one.
    for (int round = 0; round < 2; ++round) {
        tabs->setCurrentIndex(0);
        QCOMPARE(checkedIn("OptionRateKind", 4), QStringList {"0"});
        QCOMPARE(checkedIn("OptionTelephoneKind1_", 2), QStringList {"0"});
        // Kinds that no button stands for show no selection, and no plan.
        tabs->setCurrentIndex(1);
        QCOMPARE(checkedIn("OptionRateKind", 4), QStringList {});
        QCOMPARE(checkedIn("OptionNoStaticKind", 3), QStringList {});
        QCOMPARE(checkedIn("OptionTelephoneKind1_", 2), QStringList {});
        QCOMPARE(checkedIn("OptionTelephoneKind0_", 2), QStringList {"0"});
        QVERIFY(!fx.shown("FrameStatic"));
        QVERIFY(!fx.shown("FrameNoStatic"));
        QVERIFY(fx.shown("FrameInitMoney"));
    }
    // Clicking a real kind sets the selection: exactly that button is checked and its frame
    // returns.
    QTest::mouseClick(fx.child<QRadioButton>("OptionRateKind2"), Qt::LeftButton);
    QCOMPARE(checkedIn("OptionRateKind", 4), QStringList {"2"});
    QCOMPARE(fx.model->form().rateKind(), 2);
    QVERIFY(fx.shown("FrameNoStatic"));
    QTest::mouseClick(fx.child<QRadioButton>("OptionNoStaticKind1"), Qt::LeftButton);
    QCOMPARE(checkedIn("OptionNoStaticKind", 3), QStringList {"1"});
}

void TestSetRateDialog::fullWidthDigitsAreTakenAndAMinusIsHighlighted()
{
    DialogFixture fx;
    // What the Japanese input method commits.
    auto *fee = fx.child<QLineEdit>("StaticRateMonthMoney");
    fee->setFocus();
    fee->selectAll();
    // An input method event that carries only a commit string inserts that text at once, replacing
    // the selection.
    QInputMethodEvent committed;
    committed.setCommitString(u"２５００"_qs);
    QApplication::sendEvent(fee, &committed);
    QCOMPARE(fee->text(), u"２５００"_qs);
    QCOMPARE(fx.model->form().text(F::StaticRateMonthMoney), u"２５００"_qs);
    // The full-width digits are kept as typed and are not highlighted, unlike text that is not a
    // number.
    QVERIFY(fee->selectedText().isEmpty());
    // A minus put in front is highlighted, so the next keystroke replaces it.
    QLineEdit *over = fx.typeOver("StaticRateOverMoney", "20");
    // Home puts the cursor before 20, so the minus goes in front.
    QTest::keyClick(over, Qt::Key_Home);
    QTest::keyClick(over, '-');
    QCOMPARE(over->text(), QString("-20"));
    QCOMPARE(over->selectedText(), QString("-20"));
    auto *apply = fx.child<QPushButton>("cmdApply");
    QVERIFY(apply->isEnabled());
    QTest::mouseClick(apply, Qt::LeftButton);
    // Applying stores the full-width digits as 2500 and the negative overtime charge as 0.
    QCOMPARE(fx.stored("A", "StaticRateMonthMoney"), QString(" 2500"));
    QCOMPARE(fx.stored("A", "StaticRateOverMoney"), QString(" 0"));
}

void TestSetRateDialog::cancelWritesNothing()
{
    DialogFixture fx;
    const ConnectionRecord before = fx.table.slots[0];
    QLineEdit *fee = fx.typeOver("StaticRateMonthMoney", "9999");
    // Yes answers the reset-all question, so the reset empties the fee before Cancel is pressed.
    fx.prompts.answer = PromptAnswer::Yes;
    QTest::mouseClick(fx.child<QPushButton>("CommandAllReset"), Qt::LeftButton);
    QVERIFY(fee->text().isEmpty());
    QTest::mouseClick(fx.child<QPushButton>("cmdCancel"), Qt::LeftButton);
    QCOMPARE(fx.dialog->result(), int(QDialog::Rejected));
    QVERIFY(fx.dialog->isHidden());
    // Neither the typed fee nor the reset reaches the store or the live table.
    QVERIFY(fx.wroteNothing());
    QCOMPARE(fx.table.slots[0].StaticRateMonthMoney, before.StaticRateMonthMoney);
    QCOMPARE(fx.table.slots[0].RateSettingFlag, before.RateSettingFlag);
}

void TestSetRateDialog::cancelLeavesEveryTotalAsItWas()
{
    // A month in progress on both entries; the reset and the initial time editors of both
    // tabs are used, then the dialog is cancelled.
    TariffFixture fx({"A", "B"});
    SetFullTariff(fx.table.slots[0], 1);
    // Tab A gets a full tariff of kind 1 and a booked month, and both slots get nonzero running
    // zone totals, so any change to them shows in the comparison below.
    SetBookedMonth(fx.table.slots[0], 25 * Hour + 30 * 60, 5400);
    fx.table.slots[0].TotalTimeZoneMoney = fx.table.slots[0].RunningZoneMoney = {0, 10, 20, 30, 40};
    SetMonthlyPlan(fx.table.slots[1], 2000, 10);
    SetBookedMonth(fx.table.slots[1], 54, 2000);
    fx.table.slots[1].TotalTimeZoneTime = fx.table.slots[1].RunningZoneTime = {0, 54, 0, 0, 0};
    // A full copy of the table, taken before the dialog opens and compared slot by slot after
    // Cancel.
    const ConnectionTable before = fx.table;
    FakePrompts prompts;
    prompts.answer = PromptAnswer::Yes;
    frmSetRate dialog(*fx.model, prompts);
    dialog.show();
    const auto child = [&dialog](const QString &name) {
        QWidget *found = dialog.findChild<QWidget *>(name);
        if (!found)
            qFatal("no control %s", qPrintable(name));
        return found;
    };
    // Types over an editable list through its line edit, replacing what it shows.
    const auto typeOver = [&child](const QString &name, const QString &text) {
        auto *list = qobject_cast<QComboBox *>(child(name));
        list->lineEdit()->setFocus();
        list->lineEdit()->selectAll();
        QTest::keyClicks(list->lineEdit(), text);
    };
    QApplication::setActiveWindow(&dialog);
    QTest::mouseClick(child("CommandAllReset"), Qt::LeftButton);
    QVERIFY(fx.model->form().text(F::StaticRateMonthMoney).isEmpty());
    // Ctrl+Tab moves from tab 1 to tab 2 and later back to 1, so the editors of both tabs are
    // used.
    QTest::keyClick(&dialog, Qt::Key_Tab, Qt::ControlModifier);
    QCOMPARE(fx.model->selectedTab(), 2);
    typeOver("InitHH", "7");
    typeOver("InitTMoneyHH0", "5");
    // The initial-time reset runs between two edits on tab 2.
    QTest::mouseClick(child("CommandInitReset"), Qt::LeftButton);
    typeOver("InitMM", "3");
    QTest::keyClick(&dialog, Qt::Key_Tab, Qt::ControlModifier);
    QCOMPARE(fx.model->selectedTab(), 1);
    QTest::mouseClick(child("cmdCancel"), Qt::LeftButton);
    QVERIFY(dialog.isHidden());
    QVERIFY(fx.wroteNothing());
    for (int slot = 0; slot < 2; ++slot) {
        ConnectionRecord after = fx.table.slots[slot];
        ConnectionRecord was = before.slots[slot];
        QCOMPARE(after.RateSettingFlag, was.RateSettingFlag);
        QCOMPARE(after.IncludedStaticRate, was.IncludedStaticRate);
        QList<ZoneValues> totals, wasTotals;
        // Returns a visitor that appends to the given list. A double pair becomes one row padded
        // with zeros, and a zone-array pair adds two rows, so both kinds are compared in one list.
        const auto collect = [](QList<ZoneValues> &into) {
            return [&into](const auto &total, const auto &running) {
                // std::decay_t strips const and the reference from the generic lambda's parameter
                // type, so a double argument matches.
                if constexpr (std::is_same_v<std::decay_t<decltype(total)>, double>)
                    into << ZoneValues {total, running, 0, 0, 0};
                else
                    into << total << running;
            };
        };
        ForEachRunningCopy(after, collect(totals));
        ForEachRunningCopy(was, collect(wasTotals));
        // The count of 8 fixes how many rows ForEachRunningCopy yields, so the two lists line up
        // row by row; the message names the slot and row that differ.
        QCOMPARE(totals.size(), 8);
        for (int i = 0; i < totals.size(); ++i)
            QVERIFY2(totals[i] == wasTotals[i], qPrintable(QStringLiteral("slot %1, total %2").arg(slot).arg(i)));
    }
}

void TestSetRateDialog::altAAppliesAndTheResetHasAKeyOfItsOwn()
{
    DialogFixture fx;
    QApplication::setActiveWindow(fx.dialog.get());
    // Apply is disabled: Alt+A leaves the tab alone.
    QVERIFY(!fx.child<QPushButton>("cmdApply")->isEnabled());
    // With Apply off, Alt+A must neither apply nor reset the tab.
    QTest::keyClick(fx.dialog.get(), Qt::Key_A, Qt::AltModifier);
    // A button's key presses it and clicks it as it comes up.
    const auto pressed = [&fx] {
        const QList<QPushButton *> buttons = fx.dialog->findChildren<QPushButton *>();
        return std::any_of(buttons.cbegin(), buttons.cend(), [](QPushButton *b) { return b->isDown(); });
    };
    QTRY_VERIFY(!pressed());
    QCOMPARE(fx.model->form().text(F::StaticRateMonthMoney), QString("2000"));
    // The tab is not marked changed, so nothing was applied.
    QVERIFY(!fx.model->tabChanged(1));
    // With a change, Alt+A applies it and resets nothing.
    QTest::keyClick(fx.typeOver("StaticRateHour", "15"), Qt::Key_A, Qt::AltModifier);
    // Alt+A inside the hours box applies 15, and the fee stays at 2000, so the key resets nothing.
    QTRY_COMPARE(fx.stored("A", "StaticRateHour"), QString(" 15"));
    QCOMPARE(fx.model->form().text(F::StaticRateMonthMoney), QString("2000"));
    // すべてﾘｾｯﾄ has a key of its own, shown on the button, and ｷｬﾝｾﾙ undoes it.
    QVERIFY(fx.child<QPushButton>("CommandAllReset")->text().endsWith(u"(&R)"));
    fx.prompts.answer = PromptAnswer::Yes;
    // The reset, answered Yes, empties the fee; Alt+C then cancels the dialog.
    QTest::keyClick(fx.dialog.get(), Qt::Key_R, Qt::AltModifier);
    QTRY_VERIFY(fx.model->form().text(F::StaticRateMonthMoney).isEmpty());
    QTest::keyClick(fx.dialog.get(), Qt::Key_C, Qt::AltModifier);
    QTRY_VERIFY(fx.dialog->isHidden());
    const ConnectionRecord &a = fx.table.slots[0];
    // The live entry still holds what Alt+A applied before the reset: the plan, 15 hours, and
    // TotalMoney and RunningTotalMoney both at 2000. Cancel drops only the reset.
    QVERIFY(a.RateSettingFlag);
    QCOMPARE(a.StaticRateMonthMoney, 2000.0);
    QCOMPARE(a.StaticRateHour, 15.0);
    QCOMPARE(a.RunningTotalMoney, a.TotalMoney);
    QCOMPARE(a.TotalMoney, 2000.0);
    QCOMPARE(fx.stored("A", "RateSettingFlag"), QString("True"));
}

void TestSetRateDialog::okCommitsAndCloses()
{
    DialogFixture fx;
    fx.typeOver("StaticRateHour", "15");
    // OK applies the change and closes the dialog as Accepted.
    QTest::mouseClick(fx.child<QPushButton>("cmdOK"), Qt::LeftButton);
    QCOMPARE(fx.dialog->result(), int(QDialog::Accepted));
    QCOMPARE(fx.stored("A", "StaticRateHour"), QString(" 15"));
    QCOMPARE(fx.logRows(), 2); // a separator and the monthly fee
}

void TestSetRateDialog::zoneChargeCheckPutsTheFocusInTheEmptyBox()
{
    DialogFixture fx;
    QApplication::setActiveWindow(fx.dialog.get());
    QTest::mouseClick(fx.child<QRadioButton>("OptionRateKind1"), Qt::LeftButton);
    // Charges go into zones 0, 2 and 3 only, leaving zone 1 empty.
    for (int zone : {0, 2, 3})
        QTest::keyClicks(fx.child<QLineEdit>(QStringLiteral("TelephoneMoney%1").arg(zone)), "10");
    // OK with an empty zone charge keeps the dialog open, moves the focus into the empty box and
    // writes nothing.
    QTest::mouseClick(fx.child<QPushButton>("cmdOK"), Qt::LeftButton);
    QVERIFY(fx.dialog->isVisible());
    QCOMPARE(QApplication::focusWidget(), fx.child<QLineEdit>("TelephoneMoney1"));
    QCOMPARE(fx.store.writes, 0);
}

void TestSetRateDialog::calculatorMissingIsSaid()
{
    DialogFixture fx;
    const QByteArray path = qgetenv("PATH");
    QTemporaryDir empty;
    // A PATH holding only an empty temporary directory leaves no calculator to find; the old PATH
    // is restored right after the click, so later cases see it unchanged.
    qputenv("PATH", QFile::encodeName(empty.path()));
    QTest::mouseClick(fx.child<QPushButton>("CommandCalc"), Qt::LeftButton);
    qputenv("PATH", path);
    // The only prompt is the no-calculator message, and the dialog stays open.
    QCOMPARE(fx.prompts.texts(), QStringList {NoCalculatorMessage});
    QVERIFY(fx.dialog->isVisible());
}

void TestSetRateDialog::calculatorIsStartedWhenInstalled()
{
    DialogFixture fx;
    QTemporaryDir bin;
    const QString marker = bin.filePath("started");
    QFile script(bin.filePath("xcalc"));
    QVERIFY(script.open(QIODevice::WriteOnly));
    // Writes a shell script named xcalc that only creates the marker file, so the test can see
    // that it ran.
    script.write("#!/bin/sh\n: > '" + QFile::encodeName(marker) + "'\n");
    script.close();
    // The owner execute bit lets the script be started through the PATH lookup.
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(bin.path()));
    QTest::mouseClick(fx.child<QPushButton>("CommandCalc"), Qt::LeftButton);
    qputenv("PATH", path);
    // Polls because the started process runs on its own and may create the marker after the click
    // returns.
    QTRY_VERIFY(QFile::exists(marker));
    QVERIFY(fx.prompts.shown.isEmpty());
    QVERIFY(fx.dialog->isVisible());
}

void TestSetRateDialog::noEntryDisablesTheEditors()
{
    // An empty name list gives a table with no entries.
    TariffFixture fx(QStringList {});
    FakePrompts prompts;
    frmSetRate dialog(*fx.model, prompts);
    dialog.show();
    auto *tabs = dialog.findChild<QTabBar *>("TabsConnections");
    QCOMPARE(tabs->count(), 1);
    QCOMPARE(tabs->tabText(0), NoEntryTabCaption);
    QVERIFY(!dialog.findChild<QPushButton *>("cmdOK")->isEnabled());
    QVERIFY(!dialog.findChild<QPushButton *>("cmdApply")->isEnabled());
    QVERIFY(!dialog.findChild<QLineEdit *>("StaticRateMonthMoney")->isEnabled());
    // Only Cancel stays enabled, so the dialog can still be closed.
    QVERIFY(dialog.findChild<QPushButton *>("cmdCancel")->isEnabled());
    // The zone rows are drawn greyed, not in their bright tints.
    const QComboBox *row = dialog.findChild<QComboBox *>("InitTMoneyHH0");
    QVERIFY(!row->isEnabled());
    QVERIFY(row->palette().color(QPalette::Disabled, QPalette::Base).hsvSaturation()
            < row->palette().color(QPalette::Active, QPalette::Base).hsvSaturation());
}

void TestSetRateDialog::openerRefusesWhileConnected()
{
    QTemporaryDir folder;
    AppState state;
    state.table.EntryCount = 1;
    state.table.slots[0].EntryName = "A";
    // The monitor reports a live connection.
    state.monitor.Connected = true;
    MemorySettingsStore store;
    ConnectionLog log(folder.path());
    FakeClock clock;
    FakePrompts prompts;
    prompts.answer = PromptAnswer::Cancel;
    FakeEventPump pump;
    OpenTariffDialog(nullptr, state, store, log, clock, prompts, pump);
    // Exactly one prompt appears, under the dialog's caption, and Cancel answers it.
    QCOMPARE(prompts.shown.size(), 1);
    QCOMPARE(prompts.shown.first().caption, u"料金 設定"_qs);
}

void TestSetRateDialog::monitorKeepsTickingWhileTheDialogIsOpen()
{
    QTemporaryDir folder;
    AppState state;
    state.table.EntryCount = 1;
    state.table.slots[0].EntryName = "A";
    MemorySettingsStore store;
    ConnectionLog log(folder.path());
    FakeClock clock;
    FakePrompts prompts;
    FakeEventPump pump;
    QWidget mainWindow;
    mainWindow.resize(400, 300);
    mainWindow.show();
    int ticks = 0;
    QTimer monitor;
    connect(&monitor, &QTimer::timeout, [&] { ++ticks; });
    // A zero-interval timer fires on each pass of whatever event loop is running, so ticks counts
    // passes made while the dialog is modal.
    monitor.start(0);
    int ticksWhileOpen = -1;
    QString caption;
    // A little later the user closes the dialog with Esc.
    QTimer::singleShot(50, [&] {
        QWidget *dialog = QApplication::activeModalWidget();
        QVERIFY(dialog);
        caption = dialog->windowTitle();
        // Reading ticks while the dialog is still open shows that the timer kept running during
        // it.
        ticksWhileOpen = ticks;
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    OpenTariffDialog(&mainWindow, state, store, log, clock, prompts, pump);
    QCOMPARE(caption, u"料金 設定"_qs);
    QVERIFY(ticksWhileOpen > 0);
    // Esc closes the dialog without writing anything, and the pump counts one run.
    QCOMPARE(pump.processed, 1);
    QCOMPARE(store.writes, 0);
}

void TestSetRateDialog::fitsASmallScreenAroundWhatTheRateKindShows()
{
    QList<QSize> sizes;
    for (int kind = 0; kind < 4; ++kind) {
        // Each rate kind gets a fresh fixture and dialog, which is shown and laid out before it is
        // measured.
        TariffFixture fx({"A"});
        SetFullTariff(fx.table.slots[0], kind);
        FakePrompts prompts;
        frmSetRate dialog(*fx.model, prompts);
        dialog.show();
        QApplication::processEvents();
        // Every frame the kind can show is shown: the overtime of the monthly plans too.
        QCOMPARE(fx.model->form().frameShown(TariffFrame::FrameOverTime), kind < 2);
        sizes << dialog.frameGeometry().size();
        // The 1024 by 740 bound applies to the whole frame, title bar included, for every kind.
        QVERIFY2(sizes.last().width() <= 1024 && sizes.last().height() <= 740,
                 qPrintable(QStringLiteral("kind %1: %2 x %3").arg(kind).arg(sizes.last().width())
                                .arg(sizes.last().height())));
        QCOMPARE(dialog.minimumSize(), dialog.maximumSize());
    }
    // Without the telephone frame the dialog closes up around what is left.
    QVERIFY(sizes[0].height() < sizes[1].height() - 100);
    QVERIFY(sizes[2].height() < sizes[3].height() - 100);
    // Choosing a kind with the telephone frame makes room for it at once.
    DialogFixture fx;
    const QSize before = fx.dialog->size();
    QTest::mouseClick(fx.child<QRadioButton>("OptionRateKind1"), Qt::LeftButton);
    QApplication::processEvents();
    QVERIFY(fx.dialog->height() > before.height() + 100);
    // The telephone frame's bottom edge lies inside the dialog, so the frame is not cut off after
    // the dialog grows.
    QVERIFY(fx.child<QWidget>("FrameTelephone")->geometry().bottom() < fx.dialog->height());
}

void TestSetRateDialog::centredItStaysOnTheScreen()
{
    TariffFixture fx({"A"});
    SetFullTariff(fx.table.slots[0], 1);
    QWidget mainWindow;
    // The main window sits near the screen's top-left corner, where centring on it could push the
    // dialog past the edge.
    mainWindow.setGeometry(1, 20, 564, 403);
    mainWindow.show();
    FakePrompts prompts;
    frmSetRate dialog(*fx.model, prompts, &mainWindow);
    dialog.show();
    QApplication::processEvents();
    const QRect screen = mainWindow.screen()->availableGeometry();
    QVERIFY(dialog.frameGeometry().left() >= screen.left());
    QVERIFY(dialog.frameGeometry().top() >= screen.top());
    // On a screen with room for it, it is centred on the main window.
    if (screen.width() >= dialog.frameGeometry().width() + 100) {
        mainWindow.move(screen.center() - mainWindow.rect().center());
        // Hiding and showing the dialog again makes it place itself over the moved main window.
        dialog.hide();
        dialog.show();
        // Compares the horizontal centres after integer division by 4; for example, 510 and 513
        // both give 127.
        QCOMPARE(dialog.frameGeometry().center().x() / 4, mainWindow.frameGeometry().center().x() / 4);
    }
}

void TestSetRateDialog::zoneRowsAreReadableTintsAndGreyWhenDisabled()
{
    DialogFixture fx;
    QList<QColor> tints;
    for (int row = 0; row < 4; ++row) {
        // Each zone row has two lists, and both need readable text on their tint and a greyer base
        // when disabled.
        for (const QString &name : {QStringLiteral("InitTMoneyHH%1"), QStringLiteral("InitOverSS%1")}) {
            const QPalette colours = fx.child<QComboBox>(name.arg(row))->palette();
            const QColor base = colours.color(QPalette::Active, QPalette::Base);
            QVERIFY2(contrast(colours.color(QPalette::Active, QPalette::Text), base) >= 4.5,
                     qPrintable(name.arg(row)));
            const QColor off = colours.color(QPalette::Disabled, QPalette::Base);
            QVERIFY(off != base);
            QVERIFY(off.hsvSaturation() < base.hsvSaturation());
            // Only the first list of each row adds its tint, so tints holds one colour per row, in
            // row order.
            if (name.startsWith("InitT"))
                tints << base;
        }
        const QLabel *picture = fx.child<QLabel>(QStringLiteral("ZonePicture%1").arg(row));
        QVERIFY(contrast(picture->palette().color(QPalette::WindowText),
                         picture->palette().color(QPalette::Window)) >= 4.5);
    }
    // Each zone keeps a colour of its own: red, orange, green, blue.
    const int hues[4] = {0, 30, 120, 240};
    for (int row = 0; row < 4; ++row) {
        const int hue = tints[row].hsvHue();
        // The hue distance wraps around the colour circle: a hue of 350 against red's 0 counts as
        // min(350, 10) = 10, within the 20 allowed.
        QVERIFY2(qMin(qAbs(hue - hues[row]), 360 - qAbs(hue - hues[row])) <= 20,
                 qPrintable(QString::number(hue)));
    }
}

void TestSetRateDialog::resetAllLeavesOneSelectionAtMost()
{
    DialogFixture fx;
    QApplication::setActiveWindow(fx.dialog.get());
    QTest::mouseClick(fx.child<QRadioButton>("OptionRateKind1"), Qt::LeftButton);
    // Typing a non-number into a zone charge gives that box a full highlight before the reset.
    fx.typeOver("TelephoneMoney0", "1a");
    fx.prompts.answer = PromptAnswer::Yes;
    fx.child<QPushButton>("CommandAllReset")->click();
    QApplication::processEvents();
    // The four units show "1", which the next keystroke replaces, but no box looks focused.
    int selected = 0;
    for (const QLineEdit *box : fx.dialog->findChildren<QLineEdit *>())
        selected += box->hasSelectedText() ? 1 : 0;
    // After the reset, at most one line edit in the dialog shows a selection.
    QVERIFY(selected <= 1);
    // The form still marks unit index 2 as highlighted in full, even though no box shows the
    // focus.
    QVERIFY(fx.model->form().selectedInFull(F::TelephoneTimeValue, 2));
    // Moving into a unit box selects its "1", so typing replaces it.
    auto *unit = fx.child<QComboBox>("TelephoneTimeValue2");
    // Focus arriving by Tab brings back the highlight on the box's 1.
    unit->setFocus(Qt::TabFocusReason);
    QTRY_COMPARE(unit->lineEdit()->selectedText(), QString("1"));
    QTest::keyClicks(unit->lineEdit(), "5");
    QCOMPARE(fx.model->form().text(F::TelephoneTimeValue, 2), QString("5"));
}

void TestSetRateDialog::resetAllAsksFirst_data()
{
    QTest::addColumn<PromptAnswer>("answer");
    QTest::addColumn<bool>("reset");
    // Yes must reset the tab, and No must leave everything as it was.
    QTest::newRow("はい") << PromptAnswer::Yes << true;
    QTest::newRow("いいえ") << PromptAnswer::No << false;
}

// すべてﾘｾｯﾄ asks first, with いいえ the default, and 適用 is no default button while it asks:
// no Enter wipes the tariff and the month's totals.
void TestSetRateDialog::resetAllAsksFirst()
{
    QFETCH(PromptAnswer, answer);
    QFETCH(bool, reset);
    TariffFixture fx({"A", "B"});
    SetMonthlyPlan(fx.table.slots[0], 2000, 10);
    SetBookedMonth(fx.table.slots[0], 54, 2000);
    FakePrompts prompts;
    prompts.answer = answer;
    frmSetRate dialog(*fx.model, prompts);
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    auto *apply = dialog.findChild<QPushButton *>("cmdApply");
    bool applyWasDefault = true;
    // whileAsked runs while the question is up and records whether Apply was the default button at
    // that moment.
    prompts.whileAsked = [&] { applyWasDefault = apply->isDefault(); };
    QVERIFY(apply->isDefault());
    // Alt+R is the reset-all button's own key, sent to the dialog.
    QTest::keyClick(&dialog, Qt::Key_R, Qt::AltModifier);
    QTRY_COMPARE(prompts.shown.size(), 1);
    QCOMPARE(prompts.shown[0].text, ResetAllQuestion("A"));
    QCOMPARE(prompts.shown[0].buttons, PromptButtons::YesNoDefaultNo);
    QCOMPARE(prompts.shown[0].icon, PromptIcon::Question);
    QCOMPARE(prompts.shown[0].caption, TariffDialogCaption);
    QVERIFY(!applyWasDefault);
    // Apply is the default button again once the question has been answered.
    QVERIFY(apply->isDefault());
    QCOMPARE(fx.model->form().text(F::StaticRateMonthMoney).isEmpty(), reset);
    QCOMPARE(apply->isEnabled(), reset);
    // With Yes, the month's running total time is cleared in the working copy; with either answer,
    // nothing reaches the store.
    QCOMPARE(fx.model->workingCopy().totals[0].RunningTotalTime == 0, reset);
    QVERIFY(fx.wroteNothing());
}

void TestSetRateDialog::ctrlTabAndCtrlPageKeysSwitchTheTab_data()
{
    // Each row gives a key, its modifiers, and the tab, counted from 1, that must be shown after
    // one press from tab 1.
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("tab");
    QTest::newRow("Ctrl+Tab") << int(Qt::Key_Tab) << int(Qt::ControlModifier) << 2;
    QTest::newRow("Ctrl+PgDn") << int(Qt::Key_PageDown) << int(Qt::ControlModifier) << 2;
    // With two tabs, going back from the first wraps to the last, so every row ends on tab 2.
    QTest::newRow("Ctrl+PgUp wraps") << int(Qt::Key_PageUp) << int(Qt::ControlModifier) << 2;
    QTest::newRow("Ctrl+Shift+Tab wraps")
        << int(Qt::Key_Backtab) << int(Qt::ControlModifier | Qt::ShiftModifier) << 2;
}

void TestSetRateDialog::ctrlTabAndCtrlPageKeysSwitchTheTab()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(int, tab);
    DialogFixture fx;
    QApplication::setActiveWindow(fx.dialog.get());
    // From inside a list box, which has keys of its own.
    auto *hours = fx.child<QComboBox>("StaticRateHour");
    hours->setFocus();
    QTest::keyClick(hours, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(fx.model->selectedTab(), tab);
    // The bar index is one less than selectedTab.
    QCOMPARE(fx.child<QTabBar>("TabsConnections")->currentIndex(), tab - 1);
    // The list box did not take the keys as a pick of its own.
    QCOMPARE(fx.model->workingCopy().entries[0].StaticRateHour, 10.0);
}

void TestSetRateDialog::budgetIsEditedCommittedAndKeptByResetAll()
{
    DialogFixture fx;
    // Budget text that is not a number is kept as typed and highlighted in full, as the fee is.
    QLineEdit *budget = fx.typeOver("BudgetMoney", "3000a");
    QCOMPARE(budget->selectedText(), QString("3000a"));
    QVERIFY(fx.child<QPushButton>("cmdApply")->isEnabled());
    auto *hangUp = fx.child<QCheckBox>("CheckBudgetHangUp");
    QCOMPARE(hangUp->text(), u"予算に達したら切断する"_qs);
    hangUp->click();
    QVERIFY(fx.model->form().budgetHangUpTicked());
    QTest::mouseClick(fx.child<QPushButton>("cmdApply"), Qt::LeftButton);
    // The committed budget drops the a and is stored with a leading space, and the hang-up tick is
    // stored as True.
    QCOMPARE(fx.stored("A", "BudgetMoney"), QString(" 3000"));
    QCOMPARE(fx.stored("A", "BudgetHangUp"), QString("True"));
    fx.prompts.answer = PromptAnswer::Yes;
    fx.child<QPushButton>("CommandAllReset")->click();
    // Reset all leaves the budget box and its hang-up tick unchanged.
    QCOMPARE(budget->text(), QString("3000a"));
    QVERIFY(hangUp->isChecked());
    QTest::mouseClick(fx.child<QPushButton>("cmdOK"), Qt::LeftButton);
    // OK after the reset stores the plan as unset but keeps the budget and hang-up, both in the
    // store and in the live table.
    QCOMPARE(fx.stored("A", "RateSettingFlag"), QString("False"));
    QCOMPARE(fx.stored("A", "BudgetMoney"), QString(" 3000"));
    QCOMPARE(fx.table.slots[0].BudgetMoney, 3000.0);
    QVERIFY(fx.table.slots[0].BudgetHangUp);
}

void TestSetRateDialog::aLongEntryNameIsElided()
{
    // Repeated six times, the name is far wider than the dialog may be.
    const QString name = QStringLiteral(u"とても長い名前のダイヤルアップ接続先").repeated(6);
    TariffFixture fx({name});
    FakePrompts prompts;
    frmSetRate dialog(*fx.model, prompts);
    dialog.show();
    QApplication::processEvents();
    QVERIFY(dialog.frameGeometry().width() <= 1024);
    const auto *label = dialog.findChild<QLabel *>("ConnectNameInImage");
    QVERIFY(label->text().endsWith(u'…'));
    // The label's text, without its trailing ellipsis, is the start of the full name, and the
    // tooltip carries the whole name.
    QVERIFY(name.startsWith(label->text().chopped(1)));
    QCOMPARE(label->toolTip(), name);
}

void TestSetRateDialog::elidedTabsShowTheWholeNameAsTooltip()
{
    QStringList names;
    for (int i = 0; i < 10; ++i)
        names << QStringLiteral(u"ダイヤルアップ接続先その%1").arg(i);
    TariffFixture fx(names);
    FakePrompts prompts;
    frmSetRate dialog(*fx.model, prompts);
    dialog.show();
    // Waits until the window is exposed, so the tab rectangles have their final layout.
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto *tabs = dialog.findChild<QTabBar *>("TabsConnections");
    // Ten names do not fit: the tabs are cut.
    QVERIFY(tabs->tabRect(0).width() < tabs->fontMetrics().horizontalAdvance(names[0]));
    for (int i = 0; i < 10; ++i) {
        // Making a tab current scrolls it into view; a tab whose centre still lies outside the bar
        // is skipped.
        tabs->setCurrentIndex(i);
        const QRect tab = tabs->tabRect(i);
        if (!tabs->rect().contains(tab.center()))
            continue;
        // A tooltip help event at the tab's centre, with both local and global positions, asks the
        // bar for its tooltip as hovering would.
        QHelpEvent hover(QEvent::ToolTip, tab.center(), tabs->mapToGlobal(tab.center()));
        QApplication::sendEvent(tabs, &hover);
        QTRY_COMPARE(QToolTip::text(), names[i]);
        // Hiding the tooltip keeps the next tab's check from reading the previous text.
        QToolTip::hideText();
    }
}

// QTEST_MAIN creates the application object that widgets need and runs every test slot of the
// class.
QTEST_MAIN(TestSetRateDialog)
#include "test_set_rate_dialog.moc"
