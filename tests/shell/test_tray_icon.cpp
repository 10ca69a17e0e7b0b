// The meter in the desktop's tray: its tooltip and hang-up everywhere; its icon shown in a tray
// whenever one is at hand (run on Xvfb with trayer), waiting where none is (offscreen).
#include "app_state.h"
#include "fake_clock.h"
#include "fake_dial_up.h"
#include "fake_prompts.h"
#include "meter_pictures.h"
#include "status_model.h"
#include "text_forms.h"
#include "tray_icon.h"

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QImage>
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

// The icon as a tray or title bar of side pixels shows it.
QImage iconImage(const QIcon &icon, int side)
{
    return icon.pixmap(QSize(side, side), 1.0).toImage().convertToFormat(QImage::Format_ARGB32);
}

// Square art, not a sliver: the picture fills the square's height and much of its area.
void verifySquareArt(const QImage &image, int side)
{
    QCOMPARE(image.size(), QSize(side, side));
    QRect painted;
    int paintedCount = 0;
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            if (qAlpha(image.pixel(x, y)) >= 128) {
                painted |= QRect(x, y, 1, 1);
                ++paintedCount;
            }
        }
    }
    QVERIFY2(painted.height() >= side * 9 / 10, qPrintable(QStringLiteral("%1 rows painted").arg(painted.height())));
    QVERIFY2(painted.width() >= side * 45 / 100, qPrintable(QStringLiteral("%1 columns painted").arg(painted.width())));
    QVERIFY2(paintedCount >= side * side * 40 / 100, qPrintable(QStringLiteral("%1 pixels painted").arg(paintedCount)));
}

// Pixels a glance tells apart: far apart in colour or in opacity.
int clearlyDifferentPixels(const QImage &a, const QImage &b)
{
    int count = 0;
    for (int y = 0; y < qMin(a.height(), b.height()); ++y) {
        for (int x = 0; x < qMin(a.width(), b.width()); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            const int distance = qAbs(qRed(p) - qRed(q)) + qAbs(qGreen(p) - qGreen(q))
                + qAbs(qBlue(p) - qBlue(q)) + qAbs(qAlpha(p) - qAlpha(q));
            if (distance >= 150)
                ++count;
        }
    }
    return count;
}

// The connected tray icon must stand out from the idle one at the tray's smallest size.
constexpr int ClearMarkPixels = 12;

} // namespace

// Offscreen, where no tray can ever be.
class TestTrayIconOffscreen : public QObject
{
    Q_OBJECT

private Q_SLOTS:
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
        QCOMPARE(TrayToolTip(rig.state, rig.status, Today, QStringLiteral("予算 ￥1,125 / ￥2,000（56%）")),
                 TrayToolTip(rig.state, rig.status, Today) + QStringLiteral("\n予算 ￥1,125 / ￥2,000（56%）"));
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

    void iconsAreSquareArt_data()
    {
        QTest::addColumn<int>("side");
        QTest::newRow("16 px") << 16;
        QTest::newRow("22 px") << 22;
    }

    void iconsAreSquareArt()
    {
        QFETCH(int, side);
        for (MeterIconLook look : {MeterIconLook::Program, MeterIconLook::Idle, MeterIconLook::Connected}) {
            verifySquareArt(iconImage(MeterIcon(look), side), side);
            if (QTest::currentTestFailed())
                return;
        }
        QVERIFY(clearlyDifferentPixels(iconImage(MeterIcon(MeterIconLook::Connected), side),
                                       iconImage(MeterIcon(MeterIconLook::Idle), side))
                >= ClearMarkPixels);
    }

    // Without a tray the icon waits, placed nowhere, its tooltip kept up to date.
    void waitsWithoutATray()
    {
        QVERIFY(!QSystemTrayIcon::isSystemTrayAvailable());
        Rig rig;
        MeterTrayIcon tray(rig.state, rig.status, rig.clock, rig.dialUp, rig.prompts, rig.window);
        QVERIFY(tray.icon());
        QVERIFY(tray.menu());
        QVERIFY(!tray.icon()->geometry().isValid());
        rig.connect();
        QCOMPARE(tray.icon()->toolTip(), TrayToolTip(rig.state, rig.status, Today));
    }

};

// On a virtual X display, with trayer as the tray.
class TestTrayIconOnScreen : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        startTray();
    }

    // A test that stopped the tray and failed leaves one for the next.
    void cleanup()
    {
        if (tray.state() == QProcess::NotRunning)
            startTray();
    }

    void cleanupTestCase()
    {
        stopTray();
    }

    // The tray that starts after the program (autostart at login) gets the icon, and one
    // that ends takes it along; the next tray gets it again.
    void iconComesAndGoesWithTheTray()
    {
        // Qt learns that a tray went only once this process has made a tray icon, as the
        // program has by then.
        QSystemTrayIcon().show();
        stopTray();
        QTRY_VERIFY_WITH_TIMEOUT(!QSystemTrayIcon::isSystemTrayAvailable(), 10000);
        Rig rig;
        MeterTrayIcon tray(rig.state, rig.status, rig.clock, rig.dialUp, rig.prompts, rig.window);
        QVERIFY(tray.icon());
        QVERIFY(!tray.icon()->geometry().isValid());
        for (int round = 0; round < 2; ++round) {
            startTray();
            QTRY_VERIFY_WITH_TIMEOUT(tray.icon()->geometry().isValid(), 10000);
            QVERIFY(tray.icon()->isVisible());
            stopTray();
            QTRY_VERIFY_WITH_TIMEOUT(!tray.icon()->geometry().isValid(), 10000);
        }
        startTray();
        QTRY_VERIFY_WITH_TIMEOUT(tray.icon()->geometry().isValid(), 10000);
    }

    void iconFollowsTheLine()
    {
        QVERIFY(QSystemTrayIcon::isSystemTrayAvailable());
        Rig rig;
        MeterTrayIcon tray(rig.state, rig.status, rig.clock, rig.dialUp, rig.prompts, rig.window);
        QVERIFY(tray.icon());
        QTRY_VERIFY(tray.icon()->isVisible());
        const QImage idle = iconImage(tray.icon()->icon(), 16);
        verifySquareArt(idle, 16);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(tray.icon()->toolTip(), TrayToolTip(rig.state, rig.status, Today));

        rig.connect();
        const QImage connected = iconImage(tray.icon()->icon(), 16);
        verifySquareArt(connected, 16);
        if (QTest::currentTestFailed())
            return;
        QVERIFY(clearlyDifferentPixels(connected, idle) >= ClearMarkPixels);
        QCOMPARE(tray.icon()->toolTip(), TrayToolTip(rig.state, rig.status, Today));
        QVERIFY(tray.icon()->toolTip().contains(QStringLiteral("OCN")));
        tray.setBudgetProgress(QStringLiteral("予算 ￥1,125 / ￥2,000（56%）"));
        QVERIFY(tray.icon()->toolTip().endsWith(QStringLiteral("\n予算 ￥1,125 / ￥2,000（56%）")));
    }

    void menuShowsHangsUpAndExits()
    {
        QVERIFY(QSystemTrayIcon::isSystemTrayAvailable());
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
    void startTray()
    {
        tray.start(QStringLiteral("trayer"), {QStringLiteral("--edge"), QStringLiteral("top"),
                                              QStringLiteral("--SetDockType"), QStringLiteral("true")});
        QVERIFY2(tray.waitForStarted(), "trayer (Debian package trayer) could not be started");
        QTRY_VERIFY_WITH_TIMEOUT(QSystemTrayIcon::isSystemTrayAvailable(), 10000);
    }

    void stopTray()
    {
        tray.kill();
        tray.waitForFinished();
    }

    QProcess tray;
};

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    if (QGuiApplication::platformName() == QStringLiteral("xcb")) {
        TestTrayIconOnScreen onScreen;
        return QTest::qExec(&onScreen, argc, argv);
    }
    TestTrayIconOffscreen offscreen;
    return QTest::qExec(&offscreen, argc, argv);
}

#include "test_tray_icon.moc"
