// The tariff dialog on a real X server (run under xvfb-run, 1920 x 1080 at scale 2): real key
// presses switch the tabs, and the buttons stay on the screen whatever the rate kind shows.
#include "tariff_fixture.h"

#include "fake_prompts.h"
#include "set_rate_dialog.h"

#include <QApplication>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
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

    void theButtonsStayOnTheScreen_data()
    {
        QTest::addColumn<int>("kind");
        for (int kind = 0; kind < 4; ++kind)
            QTest::addRow("kind %d", kind) << kind;
    }

    // The kinds with the telephone charges are taller than this screen at scale 2: the form
    // scrolls, and OK, ｷｬﾝｾﾙ and 適用 can still be clicked.
    void theButtonsStayOnTheScreen()
    {
        QFETCH(int, kind);
        TariffFixture fx({"A"});
        SetFullTariff(fx.table.slots[0], kind);
        QWidget mainWindow;
        mainWindow.resize(564, 403);
        mainWindow.show();
        QVERIFY(QTest::qWaitForWindowExposed(&mainWindow));
        FakePrompts prompts;
        frmSetRate dialog(*fx.model, prompts, &mainWindow);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        const QRect screen = dialog.screen()->availableGeometry();
        QVERIFY2(screen.contains(dialog.frameGeometry()),
                 qPrintable(QStringLiteral("dialog %1 x %2 at %3, %4 on a screen of %5 x %6")
                                .arg(dialog.frameGeometry().width()).arg(dialog.frameGeometry().height())
                                .arg(dialog.frameGeometry().x()).arg(dialog.frameGeometry().y())
                                .arg(screen.width()).arg(screen.height())));
        for (const char *name : {"cmdOK", "cmdCancel", "cmdApply"}) {
            auto *button = dialog.findChild<QPushButton *>(name);
            QVERIFY(button && button->isVisible());
            const QRect global(button->mapToGlobal(QPoint(0, 0)), button->size());
            QVERIFY2(screen.contains(global), name);
        }
        // Nothing of the form is cut off at the right, and what lies below can be scrolled to.
        auto *area = dialog.findChild<QScrollArea *>();
        QVERIFY(area);
        QVERIFY(area->widget()->width() <= area->viewport()->width());
        QVERIFY(area->widget()->height() <= area->viewport()->height()
                || area->verticalScrollBar()->isVisible());
        QCOMPARE(dialog.minimumSize(), dialog.maximumSize());
    }
};

QTEST_MAIN(TestSetRateDialogOnScreen)
#include "test_set_rate_dialog_on_screen.moc"
