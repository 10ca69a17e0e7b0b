// A tariff set through the dialog's controls and committed with OK is found again, the same,
// in the settings file and in a fresh dialog after the table is loaded anew from the file.
#include "connection_log.h"
#include "fake_clock.h"
#include "fake_prompts.h"
#include "ini_settings_store.h"
#include "record_store.h"
#include "set_rate_dialog.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QMap>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>

namespace {

// What every named control shows: texts, ticks and visibility, by object name.
QMap<QString, QString> shownState(const frmSetRate &dialog)
{
    // Keys are object names, so a later control with the same name replaces an earlier one; the
    // comparison in the test depends on every recorded control having a distinct, non-empty name.
    QMap<QString, QString> state;
    for (const QLineEdit *box : dialog.findChildren<QLineEdit *>()) {
        // Unnamed line edits are skipped because they would all share the empty key and overwrite
        // one another.
        if (!box->objectName().isEmpty())
            state.insert(box->objectName(), box->text());
    }
    // Combo boxes are recorded by their current text and are not filtered by name.
    for (const QComboBox *box : dialog.findChildren<QComboBox *>())
        state.insert(box->objectName(), box->currentText());
    // Only checkable buttons carry a state worth comparing, stored as "on" or "off"; plain buttons
    // such as cmdOK are ignored.
    for (const QAbstractButton *button : dialog.findChildren<QAbstractButton *>()) {
        if (button->isCheckable())
            state.insert(button->objectName(), button->isChecked() ? "on" : "off");
    }
    // Frames get a separate key with a "/shown" suffix, so a frame's visibility never collides
    // with a control's text. isHidden() reads only the widget's own hidden flag, so a frame inside
    // a hidden parent still counts as shown.
    for (const QWidget *widget : dialog.findChildren<QWidget *>()) {
        if (widget->objectName().startsWith("Frame"))
            state.insert(widget->objectName() + "/shown", widget->isHidden() ? "no" : "yes");
    }
    return state;
}

// Finds the control by object name. An editable combo box is typed into through its line edit.
// Selecting everything first makes the typed keys replace the old text instead of adding to it.
void type(frmSetRate &dialog, const QString &name, const QString &text)
{
    QWidget *control = dialog.findChild<QWidget *>(name);
    QVERIFY2(control, qPrintable(name));
    QLineEdit *box = qobject_cast<QLineEdit *>(control);
    // A combo box that is not editable has no line edit, so box is null and the QVERIFY below
    // fails.
    if (auto *list = qobject_cast<QComboBox *>(control))
        box = list->lineEdit();
    QVERIFY(box);
    box->selectAll();
    QTest::keyClicks(box, text);
}

// QAbstractButton::click() toggles a checkable button and emits its signals, as a mouse click
// would.
void click(frmSetRate &dialog, const QString &name)
{
    auto *button = dialog.findChild<QAbstractButton *>(name);
    QVERIFY2(button, qPrintable(name));
    button->click();
}

} // namespace

// Runs the real dialog against an ini file in a temporary folder, so both the widgets and the file
// format are part of the check.
class TestTariffDialogRoundTrip : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void aCommittedTariffComesBackTheSame();
};

// Edits the second entry through the widgets and commits with OK, recording what every control
// shows. It then rebuilds the table from the file alone, opens a new dialog and requires every
// control to show the same thing.
void TestTariffDialogRoundTrip::aCommittedTariffComesBackTheSame()
{
    // The temporary folder, and the settings file and connection log inside it, are removed when
    // the test ends.
    QTemporaryDir folder;
    const QString file = folder.filePath("Kavelin.ini");
    FakeClock clock(QDateTime(QDate(2026, 12, 13), QTime(10, 0)));
    FakePrompts prompts;
    ConnectionLog log(folder.path());
    // The first name has non-ASCII characters and is never edited, so the reload also checks that
    // such a name survives a write and a read.
    const QStringList names {u"ぷらら/接続"_qs, "ISP B"};
    QMap<QString, QString> committed;
    {
        // This inner scope ends the first store, table, model and dialog before the file is opened
        // again, so the reload sees only what reached the file.
        IniSettingsStore store(file);
        ConnectionTable table;
        table.EntryCount = 2;
        for (int i = 0; i < 2; ++i) {
            table.slots[i].EntryName = names[i];
            // Entry names are stored under keys " 0" and " 1", with a leading space, in the
            // Environments section.
            store.WriteSetting(KavelinApplication, "Environments", " " + QString::number(i),
                               names[i]);
        }
        TariffDialogModel model(table, store, log, clock);
        frmSetRate dialog(model, prompts);
        dialog.show();
        // Tab index 1 shows slot 1 ("ISP B"); slot 0 is left untouched and is checked at the end.
        dialog.findChild<QTabBar *>("TabsConnections")->setCurrentIndex(1);
        // Rate kind 1 is a monthly plan with separate telephone charges, so both the monthly
        // fields and the zone charge fields below are in use.
        click(dialog, "OptionRateKind1");
        type(dialog, "StaticRateMonthMoney", "2000");
        type(dialog, "StaticRateHour", "20");
        type(dialog, "StaticRateOverMoney", "10");
        click(dialog, "OptionStaticOverKind1");
        type(dialog, "TelephoneFixAmountMoney", "800");
        type(dialog, "TelephoneMoney0", "10");
        type(dialog, "TelephoneTimeValue0", "3");
        // The charge for zone 1 is stored at TelephoneMoney[2]; the record's zone arrays start at
        // index 1.
        type(dialog, "TelephoneMoney1", "0.5");
        click(dialog, "OptionTelephoneKind1_1");
        type(dialog, "TelephoneTimeValue1", "45");
        type(dialog, "TelephoneMoney2", "1800");
        // Ticking the fixed-charge box for zone 2 makes 1800 a fixed charge; it comes back as
        // TelephoneMoneyFix[3] == 1.
        click(dialog, "CheckFix2");
        type(dialog, "TelephoneMoney3", "8");
        // The total is 25:30:00, which is checked after the reload as 25.5 × 3600 seconds.
        type(dialog, "InitHH", "25");
        type(dialog, "InitMM", "30");
        type(dialog, "InitSS", "0");
        // The day, evening and night rows hold 15 + 6 + 3 = 24 hours. The holiday row is left
        // empty so that OK fills it with the remaining 1:30, as the checks below expect.
        type(dialog, "InitTMoneyHH0", "15");
        type(dialog, "InitTMoneyHH1", "6");
        type(dialog, "InitTMoneyHH2", "3");
        click(dialog, "cmdOK");
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        // Taken after OK, so the snapshot also includes the rows that OK filled in.
        committed = shownState(dialog);
        QCOMPARE(committed.value("InitTMoneyHH3"), QString("1")); // OK completed the rows
        QCOMPARE(committed.value("InitTMoneyMM3"), QString("30"));
    }

    // As at the next start: names, then the table, from the file alone.
    IniSettingsStore store(file);
    ConnectionTable table;
    // EntryCount is set by hand after the names are read, so LoadConnectionTable loads both slots.
    ReadEntryNames(table, store);
    table.EntryCount = 2;
    LoadConnectionTable(table, store);
    const ConnectionRecord &record = table.slots[1];
    QCOMPARE(record.EntryName, QString("ISP B"));
    QVERIFY(record.RateSettingFlag);
    QCOMPARE(record.RateKind, 1);
    // Zone 1 values sit at index 2 and zone 2 values at index 3.
    QCOMPARE(record.TelephoneMoney[2], 0.5);
    QCOMPARE(record.TelephoneKind[2], 1);
    QCOMPARE(record.TelephoneKindUnit[2], 45.0);
    QCOMPARE(record.TelephoneMoneyFix[3], 1);
    QCOMPARE(record.TotalTime, 25.5 * 3600);
    // Index 4 is the holiday zone; it holds the 1:30 that OK added.
    QCOMPARE(record.TotalTimeZoneTime[4], 1.5 * 3600);
    QVERIFY(record.IncludedStaticRate);
    // Slot 0 was never edited, so it must still have no tariff.
    QVERIFY(!table.slots[0].RateSettingFlag);

    TariffDialogModel model(table, store, log, clock);
    frmSetRate dialog(model, prompts);
    dialog.show();
    // Selects the same tab as before, so the widgets show slot 1 again.
    dialog.findChild<QTabBar *>("TabsConnections")->setCurrentIndex(1);
    const QMap<QString, QString> reloaded = shownState(dialog);
    // Comparing the key lists first catches a control or frame that was lost or added. The loop
    // then names any control whose text differs.
    QCOMPARE(reloaded.keys(), committed.keys());
    for (const QString &control : committed.keys())
        QVERIFY2(reloaded[control] == committed[control],
                 qPrintable(control + ": " + reloaded[control] + " != " + committed[control]));
}

QTEST_MAIN(TestTariffDialogRoundTrip)
#include "test_tariff_dialog_round_trip.moc"
