/*
 * Tests how BudgetWarnings presents budget events from BudgetGuard: non-modal message boxes, a
 * status-bar note and a countdown dialog before hanging up, or desktop notifications when a
 * notification service owns its D-Bus name. main starts a private dbus-daemon before QApplication,
 * so every session connection in the process reaches that daemon. FakeNotificationService
 * registers on this bus and records each Notify and CloseNotification call. Rig wires AppState, a
 * FakeDialUp, BudgetGuard and BudgetWarnings for slot 0 with a ￥100 budget, and tickWith sets the
 * total and advances the tick time before each guard check.
 */
#include "app_state.h"
#include "budget_guard.h"
#include "budget_warnings.h"
#include "fake_clock.h"
#include "fake_dial_up.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <cstdio>
#include <cstdlib>

namespace {

// A session bus of the test's own (Debian's dbus-daemon) that starts no service on demand, so
// that no notification service of the machine answers, and one answers only where a test
// starts it.
class PrivateSessionBus
{
public:
    // Writes a bus configuration that listens on a socket in the temporary folder and lets any
    // connection own names, send and eavesdrop, then starts dbus-daemon with it. Every failure
    // returns early with daemonPid still 0, so started() is false and each D-Bus test stops at its
    // QVERIFY2.
    PrivateSessionBus()
    {
        if (!folder.isValid())
            return;
        const QString config = folder.filePath(QStringLiteral("bus.conf"));
        QFile file(config);
        if (!file.open(QIODevice::WriteOnly))
            return;
        file.write(QStringLiteral(
            "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
            " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
            "<busconfig><type>session</type><listen>unix:dir=%1</listen><auth>EXTERNAL</auth>\n"
            "<policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
            "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy>\n"
            "</busconfig>\n").arg(folder.path()).toUtf8());
        file.close();
        // With both print options set to descriptor 1, the daemon writes its address line and then
        // its pid line to standard output, and the two fgets calls read them in that order.
        const QByteArray command = "dbus-daemon --fork --print-address=1 --print-pid=1 --config-file="
            + QFile::encodeName(config);
        FILE *daemon = ::popen(command.constData(), "r");
        if (!daemon)
            return;
        char address[512] = {};
        char pid[32] = {};
        // The environment variable is set only when both lines arrive, and trimming removes the
        // address's newline.
        if (std::fgets(address, sizeof address, daemon) && std::fgets(pid, sizeof pid, daemon)) {
            ::setenv("DBUS_SESSION_BUS_ADDRESS", QByteArray(address).trimmed().constData(), 1);
            daemonPid = std::atoi(pid);
        }
        ::pclose(daemon);
    }
    ~PrivateSessionBus()
    {
        if (daemonPid > 0)
            ::kill(daemonPid, SIGTERM);
    }

    bool started() const { return daemonPid > 0; }

private:
    QTemporaryDir folder;
    int daemonPid = 0;
};

// main points this at the bus object on its stack, which outlives the whole qExec run.
PrivateSessionBus *privateBus = nullptr;

// org.freedesktop.Notifications as a desktop's notification daemon serves it, remembering
// what it was asked to show and to close.
class FakeNotificationService : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    // Records one Notify call. A replacement is appended as a new entry, so shown keeps every call
    // in order.
    struct Shown
    {
        uint id;
        uint replaces;
        QString appName;
        QString summary;
        QString body;
        QStringList actions;
        // Taken from the "urgency" hint, or 0 when the hint is absent. The tests expect 1 for the
        // 80% notice and 2 for the countdown.
        int urgency;
        int timeoutMs;
    };

    QList<Shown> shown;
    QList<uint> closed;
    // Holds only "body" at first. A test adds "actions" to act as a service that shows action
    // buttons.
    QStringList capabilities {QStringLiteral("body")};

    // Uses a separately named connection, so the service's registrations and signals come from a
    // different bus peer than the application's own connection.
    FakeNotificationService()
        : bus(QDBusConnection::connectToBus(QDBusConnection::SessionBus, ConnectionName))
    {
    }
    // Dropping the named connection frees the well-known name, so the next test's service can
    // register it again.
    ~FakeNotificationService() override
    {
        bus.unregisterService(ServiceName);
        bus.unregisterObject(QStringLiteral("/org/freedesktop/Notifications"));
        QDBusConnection::disconnectFromBus(ConnectionName);
    }

    bool start()
    {
        return bus.registerObject(QStringLiteral("/org/freedesktop/Notifications"), this,
                                  QDBusConnection::ExportAllSlots)
            && bus.registerService(ServiceName);
    }

    // The placeholder keeps last() off an empty list and gives the QTRY_VERIFY2 failure message
    // something to print.
    QString lastBody() const { return shown.isEmpty() ? QStringLiteral("(nothing shown)") : shown.last().body; }

    // The user chose the action of that key on the notice of that id.
    void invoke(uint id, const QString &key)
    {
        // Sends a signal from the service's connection, as a daemon does for a chosen action.
        QDBusMessage signal = QDBusMessage::createSignal(
            QStringLiteral("/org/freedesktop/Notifications"), ServiceName, QStringLiteral("ActionInvoked"));
        signal << id << key;
        bus.send(signal);
    }

public Q_SLOTS:
    uint Notify(const QString &appName, uint replaces, const QString &, const QString &summary,
                const QString &body, const QStringList &actions, const QVariantMap &hints, int timeoutMs)
    {
        // New notices get 1, 2, 3 and so on from the growing history, while a replacement keeps
        // the id it replaces, which the countdown tests compare.
        const uint id = replaces != 0 ? replaces : uint(shown.size() + 1);
        shown.append({id, replaces, appName, summary, body, actions,
                      hints.value(QStringLiteral("urgency")).toInt(), timeoutMs});
        return id;
    }
    void CloseNotification(uint id) { closed.append(id); }
    QStringList GetCapabilities() { return capabilities; }

private:
    static inline const QString ConnectionName = QStringLiteral("fake-notification-service");
    static inline const QString ServiceName = QStringLiteral("org.freedesktop.Notifications");
    QDBusConnection bus;
};

// A followed connection of slot 0 whose running total is raised by hand.
struct Rig
{
    // followConnection and a first check at total 0 set the baseline before any test raises the
    // total.
    explicit Rig(bool hangUp) : dialUp(clock), guard(state, dialUp), warnings(guard, window)
    {
        ConnectionRecord &record = state.table.slots[0];
        record.EntryName = QStringLiteral("flets");
        record.BudgetMoney = 100;
        record.BudgetHangUp = hangUp;
        state.table.EntryCount = 1;
        state.monitor.Connected = true;
        state.monitor.CurrentEntryName = record.EntryName;
        // The countdown seconds follow this tick time, not the clock, and tickWith's seconds
        // argument is what moves it.
        state.monitor.TickTime = QDateTime(QDate(2026, 12, 3), QTime(10, 0));
        guard.followConnection();
        guard.check();
    }

    void tickWith(double total, int seconds)
    {
        state.table.slots[0].RunningTotalMoney = total;
        state.monitor.TickTime = state.monitor.TickTime.addSecs(seconds);
        guard.check();
    }

    template <typename T>
    QList<T *> visible(const QString &name) const
    {
        QList<T *> shown;
        // findChildren searches every descendant by object name, and hidden widgets such as closed
        // boxes are skipped.
        for (T *widget : window.findChildren<T *>(name)) {
            if (widget->isVisible())
                shown << widget;
        }
        return shown;
    }

    // Members are built in this order, so state, clock and dialUp exist before guard, and window
    // exists before warnings. Reordering them would pass unbuilt objects to the constructors.
    AppState state;
    FakeClock clock;
    FakeDialUp dialUp;
    BudgetGuard guard;
    QMainWindow window;
    BudgetWarnings warnings;
};

} // namespace

class TestBudgetWarnings : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void warningsDoNotBlockAndNoteTheStatusBar()
    {
        Rig rig(false);
        rig.window.show();
        rig.tickWith(85, 1);
        // At ￥85 of ￥100 the 80% threshold is crossed, and exactly one notice shows.
        const QList<QMessageBox *> boxes = rig.visible<QMessageBox>(QStringLiteral("BudgetNotice"));
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes[0]->text(),
                 QStringLiteral("flets の今月の料金が予算の80%に達しました（￥85 / 予算 ￥100）。"));
        // Nothing is modal, so the tick returned without waiting for the user.
        QVERIFY(!boxes[0]->isModal());
        QCOMPARE(QApplication::activeModalWidget(), nullptr);
        rig.tickWith(100, 1);
        // The first notice stays open, so reaching ￥100 leaves two visible boxes, and with hang-up
        // off no countdown opens.
        QCOMPARE(rig.visible<QMessageBox>(QStringLiteral("BudgetNotice")).size(), 2);
        QVERIFY(rig.visible<QDialog>(QStringLiteral("BudgetCountdown")).isEmpty());
    }

    // The status bar follows the month's total against the budget on every tick, says when
    // the kept line will not be hung up, and goes with the connection.
    void statusNoteFollowsTheTotal()
    {
        Rig rig(true);
        rig.window.show();
        QLabel *note = rig.warnings.statusNote();
        rig.tickWith(50, 1);
        QCOMPARE(note->text(), QStringLiteral("予算 ￥50 / ￥100（50%）"));
        QVERIFY(note->isVisible());
        rig.tickWith(100, 1);
        QCOMPARE(note->text(), QStringLiteral("予算 ￥100 / ￥100（100%）"));
        rig.warnings.countdownWindow()->findChild<QPushButton *>(QStringLiteral("CommandKeepConnection"))->click();
        // Keeping the line adds the note that the budget will not hang it up. The percentage keeps
        // following the total, so 135 of 100 gives 135%.
        QCOMPARE(note->text(), QStringLiteral("予算 ￥100 / ￥100（100%）　予算での切断なし（接続を続ける）"));
        rig.tickWith(135, 20);
        QCOMPARE(note->text(), QStringLiteral("予算 ￥135 / ￥100（135%）　予算での切断なし（接続を続ける）"));
        rig.guard.endConnection();
        QVERIFY(note->text().isEmpty());
    }

    void countdownCountsAndItsButtonKeepsTheLine()
    {
        Rig rig(true);
        rig.window.show();
        rig.tickWith(100, 1);
        QDialog *countdown = rig.warnings.countdownWindow();
        QVERIFY(countdown && countdown->isVisible() && !countdown->isModal());
        const auto *text = countdown->findChild<QLabel *>(QStringLiteral("LabelCountdown"));
        // The countdown starts at 30 seconds, and a tick 12 seconds later leaves 30 - 12 = 18.
        QVERIFY(text->text().endsWith(QStringLiteral("あと 30 秒で切断します。")));
        rig.tickWith(100, 12);
        QVERIFY(text->text().endsWith(QStringLiteral("あと 18 秒で切断します。")));
        auto *keep = countdown->findChild<QPushButton *>(QStringLiteral("CommandKeepConnection"));
        QCOMPARE(keep->text(), QStringLiteral("接続を続ける"));
        keep->click();
        QTRY_VERIFY(!rig.warnings.countdownWindow());
        // A tick 60 seconds later, well past the countdown's end, still must not hang up.
        rig.tickWith(120, 60);
        QVERIFY(rig.dialUp.disconnected.isEmpty());
    }

    // With the desktop's notification service running and no tray, the warnings go to the
    // service and no window opens.
    void warningsGoToTheNotificationService()
    {
        QVERIFY2(privateBus->started(), "dbus-daemon (Debian's dbus) did not start");
        FakeNotificationService service;
        QVERIFY(service.start());
        Rig rig(false);
        rig.window.show();
        rig.tickWith(85, 1);
        // Calls arrive over D-Bus through the event loop, so the counts are polled for up to 5
        // seconds.
        QTRY_COMPARE_WITH_TIMEOUT(service.shown.size(), 1, 5000);
        QCOMPARE(service.shown[0].appName, QStringLiteral("Kavelin"));
        QCOMPARE(service.shown[0].summary, QStringLiteral("Kavelin"));
        QCOMPARE(service.shown[0].body,
                 QStringLiteral("flets の今月の料金が予算の80%に達しました（￥85 / 予算 ￥100）。"));
        QCOMPARE(service.shown[0].urgency, 1);
        rig.tickWith(100, 1);
        QTRY_COMPARE_WITH_TIMEOUT(service.shown.size(), 2, 5000);
        QVERIFY(service.shown[1].body.contains(QStringLiteral("予算に達しました")));
        QVERIFY(rig.visible<QMessageBox>(QStringLiteral("BudgetNotice")).isEmpty());
    }

    // The countdown's notification says the seconds the window says, replaced in place as
    // they run, and goes when the line is kept.
    void countdownNotificationCountsWithTheWindow()
    {
        QVERIFY2(privateBus->started(), "dbus-daemon (Debian's dbus) did not start");
        FakeNotificationService service;
        QVERIFY(service.start());
        Rig rig(true);
        rig.window.show();
        rig.tickWith(100, 1);
        const auto *text = rig.warnings.countdownWindow()->findChild<QLabel *>(QStringLiteral("LabelCountdown"));
        QTRY_VERIFY2_WITH_TIMEOUT(service.lastBody() == text->text(), qPrintable(service.lastBody()), 5000);
        const uint id = service.shown.last().id;
        QCOMPARE(service.shown.last().urgency, 2);
        rig.tickWith(100, 12);
        QVERIFY(text->text().endsWith(QStringLiteral("あと 18 秒で切断します。")));
        QTRY_VERIFY2_WITH_TIMEOUT(service.lastBody() == text->text(), qPrintable(service.lastBody()), 5000);
        QCOMPARE(service.shown.last().replaces, id);
        // The notice expires with the countdown: 18 seconds left gives 18000 ms. It also replaces
        // the first notice's id instead of stacking a new notice.
        QCOMPARE(service.shown.last().timeoutMs, 18000);
        QTest::mouseClick(rig.warnings.countdownWindow()->findChild<QPushButton *>(
                              QStringLiteral("CommandKeepConnection")), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(service.closed, QList<uint> {id}, 5000);
        QVERIFY(rig.visible<QMessageBox>(QStringLiteral("BudgetNotice")).isEmpty());
    }

    void countdownEndsAsTheUserSays_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QStringList>("hungUp");
        QTest::newRow("接続を続ける") << QStringLiteral("keep") << QStringList();
        QTest::newRow("Esc") << QStringLiteral("escape") << QStringList();
        QTest::newRow("close box") << QStringLiteral("close") << QStringList();
        QTest::newRow("今すぐ切断") << QStringLiteral("hang up") << QStringList {QStringLiteral("flets")};
    }

    // Closing the countdown is the user's cancel: the line stays up. Only "今すぐ切断" or
    // the countdown's end hangs it up.
    void countdownEndsAsTheUserSays()
    {
        QFETCH(QString, how);
        QFETCH(QStringList, hungUp);
        Rig rig(true);
        rig.window.show();
        rig.tickWith(100, 1);
        QDialog *countdown = rig.warnings.countdownWindow();
        QVERIFY(countdown);
        // Activating the countdown window lets the focus check and the key clicks reach it.
        QApplication::setActiveWindow(countdown);
        auto *hangUp = countdown->findChild<QPushButton *>(QStringLiteral("CommandHangUpNow"));
        QVERIFY(hangUp);
        QCOMPARE(hangUp->text(), QStringLiteral("今すぐ切断"));
        // Hang-up is not the default button and focus starts on the keep button, so a stray Space
        // presses keep.
        QVERIFY(!hangUp->isDefault());
        QTRY_COMPARE(countdown->focusWidget(),
                     countdown->findChild<QWidget *>(QStringLiteral("CommandKeepConnection")));
        if (how == QStringLiteral("keep"))
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        else if (how == QStringLiteral("escape"))
            QTest::keyClick(countdown, Qt::Key_Escape);
        else if (how == QStringLiteral("close"))
            countdown->close();
        else
            QTest::mouseClick(hangUp, Qt::LeftButton);
        // Every way out ends the countdown, but only the hang-up row records a disconnect. The
        // later tick at ￥120 must not add another.
        QTRY_VERIFY(!rig.warnings.countdownWindow());
        QVERIFY(!rig.guard.countingDown());
        QCOMPARE(rig.dialUp.disconnected, hungUp);
        rig.tickWith(120, 60);
        QCOMPARE(rig.dialUp.disconnected, hungUp);
    }

    void countdownNotificationOffersToKeepTheLine_data()
    {
        QTest::addColumn<bool>("actions");
        QTest::newRow("service with actions") << true;
        QTest::newRow("service without") << false;
    }

    // Where the service shows actions, the countdown's notice has "接続を続ける", which
    // keeps the line as the window's button does; elsewhere it offers none.
    void countdownNotificationOffersToKeepTheLine()
    {
        QFETCH(bool, actions);
        QVERIFY2(privateBus->started(), "dbus-daemon (Debian's dbus) did not start");
        FakeNotificationService service;
        if (actions)
            service.capabilities << QStringLiteral("actions");
        QVERIFY(service.start());
        Rig rig(true);
        rig.window.show();
        rig.tickWith(100, 1);
        const auto *text = rig.warnings.countdownWindow()->findChild<QLabel *>(QStringLiteral("LabelCountdown"));
        QTRY_VERIFY2_WITH_TIMEOUT(service.lastBody() == text->text(), qPrintable(service.lastBody()), 5000);
        const FakeNotificationService::Shown notice = service.shown.last();
        if (!actions) {
            QVERIFY(notice.actions.isEmpty());
            return;
        }
        // Actions come as key and label pairs, so one action takes two entries, with the label
        // second.
        QCOMPARE(notice.actions.size(), 2);
        QCOMPARE(notice.actions[1], QStringLiteral("接続を続ける"));
        // A wrong id and a wrong key are sent first, and only the third signal matches the notice.
        service.invoke(notice.id + 1, notice.actions[0]);
        service.invoke(notice.id, notice.actions[0] + QStringLiteral("-other"));
        service.invoke(notice.id, notice.actions[0]);
        QTRY_VERIFY_WITH_TIMEOUT(!rig.warnings.countdownWindow(), 5000);
        QVERIFY(!rig.guard.countingDown());
        QTRY_COMPARE_WITH_TIMEOUT(service.closed, QList<uint> {notice.id}, 5000);
        rig.tickWith(120, 60);
        QVERIFY(rig.dialUp.disconnected.isEmpty());
    }

    void countdownRunOutHangsUpAndCloses()
    {
        Rig rig(true);
        rig.window.show();
        rig.tickWith(100, 1);
        QVERIFY(rig.warnings.countdownWindow());
        // Thirty tick seconds after the countdown opened, it has run out, so this tick hangs up
        // flets and the window closes.
        rig.tickWith(130, 30);
        QCOMPARE(rig.dialUp.disconnected, QStringList { QStringLiteral("flets") });
        QTRY_VERIFY(!rig.warnings.countdownWindow());
    }
};

int main(int argc, char *argv[])
{
    // Before the application, so that every connection to the session bus reaches this one.
    PrivateSessionBus bus;
    privateBus = &bus;
    QApplication application(argc, argv);
    TestBudgetWarnings test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "test_budget_warnings.moc"
