// The whole program: the menu command "設定(&S)" › "料金(&R)" opens the dialog, a tariff set
// there is committed, and after the program is started again on the same settings file the
// dialog shows the same tariff.
#include "app_state.h"
#include "application_event_pump.h"
#include "fake_clock.h"
#include "fake_dial_up.h"
#include "fake_prompts.h"
#include "ini_settings_store.h"
#include "program.h"
#include "set_rate_dialog.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

// Chooses the menu command and runs `use` on the dialog it opens, which is closed afterwards
// whatever happened.
void withTariffDialog(Program &program, const std::function<void(frmSetRate &)> &use)
{
    // Set only by the timer callback. It proves the dialog appeared before trigger returned.
    bool opened = false;
    // Events also run before the dialog exists (the opening check), so wait for it.
    QTimer waiter;
    // A zero timer fires on each event-loop pass, including inside the dialog's own loop. The
    // callback waits until the active modal widget is the dialog.
    QObject::connect(&waiter, &QTimer::timeout, [&] {
        auto *dialog = qobject_cast<frmSetRate *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        waiter.stop();
        opened = true;
        // If `use` returns early, for example after a failed QVERIFY inside it, the still-visible
        // dialog is rejected. This lets trigger return instead of the test hanging.
        const auto closeAnyway = qScopeGuard([dialog] {
            if (dialog->isVisible())
                dialog->reject();
        });
        use(*dialog);
    });
    // Started before trigger, so the callback can run while the menu command is still running.
    waiter.start(0);
    QAction *command = program.window().findChild<QAction *>(QStringLiteral("mnuSetRate"));
    QVERIFY(command);
    QVERIFY(command->isEnabled());
    command->trigger();
    // False if trigger returned without the timer ever seeing the dialog as the modal widget.
    QVERIFY(opened);
}

QLineEdit *editor(frmSetRate &dialog, const QString &name)
{
    // Some fields are combo boxes; their line edit is returned, otherwise a line edit of that
    // name.
    if (auto *list = dialog.findChild<QComboBox *>(name))
        return list->lineEdit();
    return dialog.findChild<QLineEdit *>(name);
}

} // namespace

class TestTariffDialogInProgram : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void aTariffSetFromTheMenuSurvivesARestart();
};

void TestTariffDialogInProgram::aTariffSetFromTheMenuSurvivesARestart()
{
    // The temporary folder is made current, so the settings file is created inside it and removed
    // with it.
    QTemporaryDir folder;
    QDir::setCurrent(folder.path());
    const QString file = folder.filePath(QStringLiteral("Kavelin.ini"));
    FakeClock clock(QDateTime(QDate(2026, 12, 14), QTime(10, 0)));
    FakeDialUp line(clock);
    line.dupNames = {QStringLiteral("ISP")};
    ApplicationEventPump pump;
    FakePrompts prompts;
    {
        IniSettingsStore store(file);
        Program program({clock, line, pump, prompts, store}, 98);
        program.LoadMainWindow();
        program.start();
        withTariffDialog(program, [](frmSetRate &dialog) {
            dialog.findChild<QRadioButton *>(QStringLiteral("OptionRateKind2"))->click();
            QTest::keyClicks(editor(dialog, QStringLiteral("NoStaticRateMoney")), "12");
            dialog.findChild<QRadioButton *>(QStringLiteral("OptionNoStaticKind1"))->click();
            // Selecting first makes "3" replace the field's text instead of adding to it.
            editor(dialog, QStringLiteral("InitHH"))->selectAll();
            QTest::keyClicks(editor(dialog, QStringLiteral("InitHH")), "3");
            QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("cmdOK")),
                              Qt::LeftButton);
            QCOMPARE(dialog.result(), int(QDialog::Accepted));
        });
        QVERIFY(program.state().table.slots[0].RateSettingFlag);
        QVERIFY(program.MeExit());
    }

    IniSettingsStore store(file);
    QCOMPARE(store.ReadSetting(KavelinApplication, "ISP", "NoStaticRateMoney", ""), QString(" 12"));
    // Three hours in seconds: 3 × 3600 = 10800.
    QCOMPARE(store.ReadSetting(KavelinApplication, "ISP", "TotalTime", ""), QString(" 10800"));
    // 180 started minutes at 12 yen.
    QCOMPARE(store.ReadSetting(KavelinApplication, "ISP", "TotalMoney", ""), QString(" 2160"));
    Program program({clock, line, pump, prompts, store}, 98);
    program.LoadMainWindow();
    program.start();
    withTariffDialog(program, [](frmSetRate &dialog) {
        QVERIFY(dialog.findChild<QRadioButton *>(QStringLiteral("OptionRateKind2"))->isChecked());
        QVERIFY(dialog.findChild<QRadioButton *>(QStringLiteral("OptionNoStaticKind1"))->isChecked());
        QCOMPARE(editor(dialog, QStringLiteral("NoStaticRateMoney"))->text(), QString("12"));
        QCOMPARE(editor(dialog, QStringLiteral("InitHH"))->text(), QString("3"));
        // The second time field shows the same 3 hours after the restart.
        QCOMPARE(editor(dialog, QStringLiteral("InitTMoneyHH2"))->text(), QString("3"));
    });
    // Neither run showed a prompt.
    QCOMPARE(prompts.shown.size(), 0);
    QVERIFY(program.MeExit());
}

QTEST_MAIN(TestTariffDialogInProgram)
#include "test_tariff_dialog_in_program.moc"
