// The tariff dialog on a real X server (run under xvfb-run, 1920 x 1080 at scale 2): real key
// presses switch the tabs.
#include "tariff_fixture.h"

#include "fake_prompts.h"
#include "set_rate_dialog.h"

#include <QApplication>
#include <QProcess>
#include <QPushButton>
#include <QTabBar>

namespace {

// Presses keys as a person does, through the X server.
bool pressKeys(const QString &keys)
{
    QProcess xdotool;
    xdotool.start(QStringLiteral("xdotool"), {QStringLiteral("key"), keys});
    return xdotool.waitForFinished(10000) && xdotool.exitCode() == 0;
}

} // namespace

class TestSetRateDialogOnScreen : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QApplication::setFont(QFont(QStringLiteral("IPAPGothic"), 9));
    }

    void ctrlShiftTabAndCtrlTabSwitchTheTab()
    {
        TariffFixture fx({"A", "B", "C"});
        FakePrompts prompts;
        frmSetRate dialog(*fx.model, prompts);
        dialog.show();
        dialog.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        QCOMPARE(fx.model->selectedTab(), 1);
        QVERIFY(pressKeys(QStringLiteral("ctrl+shift+Tab")));
        QTRY_COMPARE(fx.model->selectedTab(), 3);
        QVERIFY(pressKeys(QStringLiteral("ctrl+shift+Tab")));
        QTRY_COMPARE(fx.model->selectedTab(), 2);
        QVERIFY(pressKeys(QStringLiteral("ctrl+Tab")));
        QTRY_COMPARE(fx.model->selectedTab(), 3);
        QCOMPARE(dialog.findChild<QTabBar *>("TabsConnections")->currentIndex(), 2);
    }
};

QTEST_MAIN(TestSetRateDialogOnScreen)
#include "test_set_rate_dialog_on_screen.moc"
