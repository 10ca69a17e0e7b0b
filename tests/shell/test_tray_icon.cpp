// The meter in the desktop's tray: its tooltip and hang-up everywhere; its icon and menu where
// a tray is at hand (run on Xvfb with trayer), none where it is not (offscreen).
#include "app_state.h"
#include "fake_clock.h"
#include "fake_dial_up.h"
#include "fake_prompts.h"
#include "status_model.h"
#include "text_forms.h"
#include "tray_icon.h"

#include <QAction>
#include <QGuiApplication>
#include <QMenu>
#include <QProcess>
#include <QSignalSpy>
#include <QSystemTrayIcon>
#include <QTest>
#include <QWidget>

namespace {

const QDate Today(2026, 12, 10);

// Two entries of a per-second plan, ￥1,000 and ￥500 this month, 10 of December's 31 days
// gone: their month-end estimates are ￥3,100 and ￥1,550.
struct Rig
{
    Rig() : dialUp(clock)
    {
        clock.set(QDateTime(Today, QTime(12, 0)));
        state.table.EntryCount = 2;
        const QStringList names {QStringLiteral("OCN"), QStringLiteral("BIGLOBE")};
        const double totals[] = {1000, 500};
        for (int slot = 0; slot < 2; ++slot) {
            ConnectionRecord &record = state.table.slots[slot];
            record.EntryName = names[slot];
            record.RateSettingFlag = true;
            record.RateKind = 2;
            record.TotalMoney = record.RunningTotalMoney = totals[slot];
        }
        status.ShowAllEntryTotals(state.table, 0, false);
    }

    void connect()
    {
        MonitorState &m = state.monitor;
        m.Connected = true;
        m.CurrentSlot = 0;
        m.CurrentEntryName = m.ConnectedEntryName = QStringLiteral("OCN");
        m.ElapsedMinutes = 2;
        m.ElapsedSeconds = 5;
        m.SegmentCharge = 125;
        state.table.slots[0].RunningTotalMoney = 1125;
        status.ShowChargeFigures(m.SegmentCharge, 1125);
        status.ShowConnectionFigures(m, state.table.slots[0]);
    }

    AppState state;
    StatusModel status;
    FakeClock clock;
    FakeDialUp dialUp;
    FakePrompts prompts;
    QWidget window;
};

QAction *action(const MeterTrayIcon &tray, const char *name)
{
    return tray.menu()->findChild<QAction *>(QLatin1String(name));
}

} // namespace

class TestTrayIcon : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        if (QGuiApplication::platformName() != QStringLiteral("xcb"))
            return;
        tray.start(QStringLiteral("trayer"), {QStringLiteral("--edge"), QStringLiteral("top"),
                                              QStringLiteral("--SetDockType"), QStringLiteral("true")});
        QVERIFY2(tray.waitForStarted(), "trayer (Debian package trayer) could not be started");
        QTRY_VERIFY_WITH_TIMEOUT(QSystemTrayIcon::isSystemTrayAvailable(), 10000);
    }

    void cleanupTestCase()
    {
        tray.kill();
        tray.waitForFinished();
    }

    void toolTipTellsTheMonthAndItsEstimate()
    {
        Rig rig;
        QCOMPARE(TrayToolTip(rig.state, rig.status, Today),
                 QStringLiteral("Kavelin　未接続\n今月の料金（全接続先）　%1\n月末予測（全接続先）　%2")
                     .arg(FormatYen(1500), FormatYen(4650)));
        rig.connect();
        // The running total of the call: ￥1,125 over 10 days is ￥3,487.5, shown as ￥3,488.
        QCOMPARE(TrayToolTip(rig.state, rig.status, Today),
                 QStringLiteral("Kavelin　OCN\n接続時間　%1　料金　%2\n今月の料金　%3\n月末予測　%4")
                     .arg(FormatDuration(125), FormatYen(125), FormatYen(1125), FormatYen(3487.5)));
    }

    void hangUpAsksAsAtExit_data()
    {
        QTest::addColumn<bool>("connected");
        QTest::addColumn<PromptAnswer>("answer");
        QTest::addColumn<QStringList>("hungUp");
        QTest::newRow("はい") << true << PromptAnswer::Yes << QStringList {QStringLiteral("OCN")};
        QTest::newRow("いいえ") << true << PromptAnswer::No << QStringList();
        QTest::newRow("no line") << false << PromptAnswer::Yes << QStringList();
    }

    void hangUpAsksAsAtExit()
    {
        QFETCH(bool, connected);
        QFETCH(PromptAnswer, answer);
        QFETCH(QStringList, hungUp);
        Rig rig;
        if (connected)
            rig.connect();
        rig.prompts.answer = answer;
        MeterTrayIcon tray(rig.state, rig.status, rig.clock, rig.dialUp, rig.prompts, rig.window);
        tray.hangUp();
        QCOMPARE(rig.prompts.shown.size(), connected ? 1 : 0);
        QCOMPARE(rig.dialUp.disconnected, hungUp);
    }

    void nothingWithoutATray()
    {
        if (QSystemTrayIcon::isSystemTrayAvailable())
            QSKIP("a tray is at hand");
        Rig rig;
        MeterTrayIcon tray(rig.state, rig.status, rig.clock, rig.dialUp, rig.prompts, rig.window);
        QVERIFY(!tray.icon());
        QVERIFY(!tray.menu());
    }

    void iconFollowsTheLine()
    {
        if (!QSystemTrayIcon::isSystemTrayAvailable())
            QSKIP("no tray here; run on Xvfb with trayer");
        Rig rig;
        MeterTrayIcon tray(rig.state, rig.status, rig.clock, rig.dialUp, rig.prompts, rig.window);
        QVERIFY(tray.icon());
        QTRY_VERIFY(tray.icon()->isVisible());
        const qint64 idle = tray.icon()->icon().cacheKey();
        QCOMPARE(tray.icon()->toolTip(), TrayToolTip(rig.state, rig.status, Today));

        rig.connect();
        QVERIFY(tray.icon()->icon().cacheKey() != idle);
        QCOMPARE(tray.icon()->toolTip(), TrayToolTip(rig.state, rig.status, Today));
        QVERIFY(tray.icon()->toolTip().contains(QStringLiteral("OCN")));
    }

    void menuShowsHangsUpAndExits()
    {
        if (!QSystemTrayIcon::isSystemTrayAvailable())
            QSKIP("no tray here; run on Xvfb with trayer");
        Rig rig;
        MeterTrayIcon tray(rig.state, rig.status, rig.clock, rig.dialUp, rig.prompts, rig.window);
        QSignalSpy shown(&tray, &MeterTrayIcon::showWindowRequested);
        QSignalSpy hangUp(&tray, &MeterTrayIcon::hangUpRequested);
        QSignalSpy exit(&tray, &MeterTrayIcon::exitRequested);

        Q_EMIT tray.menu()->aboutToShow();
        QVERIFY(!action(tray, "mnuTrayHangUp")->isEnabled());
        rig.connect();
        Q_EMIT tray.menu()->aboutToShow();
        QVERIFY(action(tray, "mnuTrayHangUp")->isEnabled());

        action(tray, "mnuTrayShow")->trigger();
        Q_EMIT tray.icon()->activated(QSystemTrayIcon::Trigger);
        Q_EMIT tray.icon()->activated(QSystemTrayIcon::Context);
        QCOMPARE(shown.size(), 2);
        action(tray, "mnuTrayHangUp")->trigger();
        QCOMPARE(hangUp.size(), 1);
        // The menu only asks; the question waits until the program lets it run.
        QVERIFY(rig.prompts.shown.isEmpty());
        action(tray, "mnuTrayExit")->trigger();
        QCOMPARE(exit.size(), 1);
    }

private:
    QProcess tray;
};

QTEST_MAIN(TestTrayIcon)
#include "test_tray_icon.moc"
