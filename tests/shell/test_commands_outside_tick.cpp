// Commands and boxes that arrive while a monitor tick lets pending events run: they must not
// stop the monitor, which keeps ticking behind every prompt and dialog.
#include "close_signals.h"
#include "connection_log.h"
#include "connection_log_model.h"
#include "main_window.h"
#include "message_box_prompts.h"
#include "program_fixture.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QMessageBox>
#include <QTest>
#include <QTimer>


namespace {

const QString Entry = QStringLiteral("プロバイダA");


// Runs action once, from the next pending-event pass: with the monitor running, that is the
// pass of its next tick. Tells whether a tick was running then.
struct OnePass
{
    bool armed = true;
    bool insideTick = false;

    void arm(ProgramFixture &f, std::function<void()> action)
    {
        f.pump.onEvents = [this, &f, action] {
            if (!armed)
                return;
            armed = false;
            insideTick = f.program->monitor().tickRunning();
            action();
        };
    }
};

} // namespace

class TestCommandsOutsideTick : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void exitAskedForInsideATickEndsAfterYes_data()
    {
        addWindowTriggers();
        QTest::newRow("SIGTERM") << int(Trigger::Sigterm);
    }
    void exitAskedForInsideATickEndsAfterYes()
    {
        QFETCH(int, trigger);
        ProgramFixture f;
        f.connectAndStart(Entry);
        f.prompts.answers = {PromptAnswer::Yes};
        frmMain &window = f.program->window();
        CloseSignals closeSignals;
        bool signalInsideTick = false;
        connect(&closeSignals, &CloseSignals::closeRequested, this, [&] {
            signalInsideTick = f.program->monitor().tickRunning();
            f.program->requestClose();
        });
        OnePass pass;
        pass.arm(f, [&] { leave(window, Trigger(trigger)); });

        QTRY_VERIFY_WITH_TIMEOUT(!window.isVisible(), 10000);
        QVERIFY(pass.insideTick);
        if (Trigger(trigger) == Trigger::Sigterm)
            QVERIFY(signalInsideTick);
        QCOMPARE(f.prompts.asked.size(), 1);
        QCOMPARE(f.line.hungUp, QStringList {Entry});
        QVERIFY(!f.program->state().monitor.Connected);
        // The two minutes of the connection are in the stored totals.
        QCOMPARE(f.read(Entry, QStringLiteral("TotalTime")), QStringLiteral(" 720"));
    }

    void tariffDialogAskedForInsideATickLetsTheMonitorTick()
    {
        ProgramFixture f;
        f.addEntry(Entry, 0);
        f.load();
        f.program->start();
        OnePass pass;
        pass.arm(f, [&f] {
            f.program->window().findChild<QAction *>(QStringLiteral("mnuSetRate"))->trigger();
        });

        // Behind the open dialog a connection comes up; the dialog closes once the monitor has
        // followed it, or after three seconds.
        bool dialogSeen = false;
        bool followedWhileOpen = false;
        QElapsedTimer open;
        QTimer watch;
        connect(&watch, &QTimer::timeout, this, [&] {
            QWidget *dialog = QApplication::activeModalWidget();
            if (!dialog || dialog->objectName() != QStringLiteral("frmSetRate"))
                return;
            if (!dialogSeen) {
                dialogSeen = true;
                open.start();
                f.line.connect(Entry, 0, 0, 30);
                return;
            }
            followedWhileOpen = f.program->state().monitor.Connected;
            if (followedWhileOpen || open.elapsed() > 3000)
                dialog->close();
        });
        watch.start(50);

        QTRY_VERIFY_WITH_TIMEOUT(dialogSeen && !QApplication::activeModalWidget(), 10000);
        QVERIFY(pass.insideTick);
        QVERIFY(followedWhileOpen);
    }

    // A warning of the hang-up stands while a whole connection comes and goes behind it: that
    // connection is followed, logged and booked, and the status bar is empty after it.
    void warningAtHangUpLetsTheMonitorGoOn_data()
    {
        QTest::addColumn<bool>("settingsFails");
        QTest::newRow("settings file") << true;
        QTest::newRow("log file") << false;
    }
    void warningAtHangUpLetsTheMonitorGoOn()
    {
        QFETCH(bool, settingsFails);
        ProgramFixture f;
        MessageBoxPrompts boxes;
        const QString settingsPath = f.folder.filePath(QStringLiteral("Kavelin.ini"));
        f.store = std::make_unique<IniSettingsStore>(settingsPath, &boxes);
        f.connectAndStart(Entry, boxes);
        boxes.setGate(&f.program->gate());
        // A folder in the file's place fails the write, even for root.
        const QString failing = settingsFails ? settingsPath : f.program->log().LogFilePath();
        QFile::remove(failing);
        QVERIFY(QDir().mkdir(failing));

        enum { Waiting, SecondUp, SecondDown, Closed } step = Waiting;
        QElapsedTimer since;
        QTimer watch;
        connect(&watch, &QTimer::timeout, this, [&] {
            QMessageBox *box = shownBox();
            if (!box)
                return;
            if (step == Waiting) {
                f.line.connect(Entry, 0, 1, 0);
                step = SecondUp;
                since.start();
            } else if (step == SecondUp && since.elapsed() > 1500) {
                f.line.up = false;
                step = SecondDown;
                since.start();
            } else if (step == SecondDown && since.elapsed() > 1000) {
                box->done(QMessageBox::Ok);
                step = Closed;
            }
        });
        watch.start(50);
        f.line.up = false;

        QTRY_VERIFY_WITH_TIMEOUT(step == Closed, 15000);
        QTRY_VERIFY(!shownBox());
        QVERIFY(!f.program->state().monitor.Connected);
        QCOMPARE(f.program->log().model()->rowCount(), 2);
        // 600 s before, two minutes and then one.
        QCOMPARE(f.program->state().table.slots[0].TotalTime, 780.0);
        QCOMPARE(f.program->window().statusText()->text(), QString());
    }
};

QTEST_MAIN(TestCommandsOutsideTick)
#include "test_commands_outside_tick.moc"
