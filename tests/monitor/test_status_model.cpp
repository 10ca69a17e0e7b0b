/*
 * Tests StatusModel, which turns the monitor's state and connection records into the texts of the
 * status window. The tests check how times and yen amounts are formatted and how the idle figures
 * reset them. They also check when textsChanged fires: once per real change, and deferred while a
 * TextsBatch lives. The meter picture cycle, the frame switch and the status text are covered too,
 * including a hang-up message that hides later texts until it is cleared.
 */
#include "monitor_state.h"
#include "status_model.h"

#include <QSignalSpy>
#include <QTest>

class TestStatusModel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void idleFigures()
    {
        StatusModel status;
        MonitorState state;
        state.ConnectedEntryName = QStringLiteral("Provider");
        state.ElapsedMinutes = 5;
        ConnectionRecord record;
        record.TotalBeforeMonthTime = 7200;
        record.TotalBeforeMonthMoney = 3000;
        // Sets figures first so that ShowIdleFigures has something to reset.
        status.ShowChargeFigures(120, 4000);
        status.ShowConnectionFigures(state, record);
        QCOMPARE(status.totalBeforeConnectMoney(), QStringLiteral(u"￥3,000"));
        status.ShowIdleFigures();
        QCOMPARE(status.connectName(), QString());
        // Every time figure goes back to zero and every yen figure to ￥0, whatever was set before.
        for (const QString &text : {status.connectTimes(), status.totalConnectTimes(),
                                    status.totalBeforeConnectTimes()})
            QCOMPARE(text, QStringLiteral("000:00:00"));
        for (const QString &text : {status.connectMoney(), status.totalConnectMoney(),
                                    status.totalBeforeConnectMoney()})
            QCOMPARE(text, QStringLiteral(u"￥0"));
        QVERIFY(!status.figureFramesEnabled());
        QCOMPARE(status.caption(), QStringLiteral("Kavelin"));
    }

    void segmentTime_data()
    {
        QTest::addColumn<int>("hours");
        QTest::addColumn<int>("minutes");
        QTest::addColumn<int>("seconds");
        QTest::addColumn<QString>("shown");
        // Hours show with at least three digits and grow past them: 1000 hours shows as four.
        QTest::newRow("125 hours") << 125 << 3 << 4 << "125:03:04";
        QTest::newRow("1000 hours") << 1000 << 0 << 0 << "1000:00:00";
        QTest::newRow("one hour five") << 1 << 5 << 9 << "001:05:09";
    }
    void segmentTime()
    {
        QFETCH(int, hours);
        QFETCH(int, minutes);
        QFETCH(int, seconds);
        QFETCH(QString, shown);
        StatusModel status;
        MonitorState state;
        state.ConnectedEntryName = QStringLiteral("Provider");
        state.ElapsedHours = qint16(hours);
        state.ElapsedMinutes = qint16(minutes);
        state.ElapsedSeconds = qint16(seconds);
        ConnectionRecord record;
        record.RunningTotalTime = 3600;
        QSignalSpy texts(&status, &StatusModel::textsChanged);
        status.ShowConnectionFigures(state, record);
        QCOMPARE(status.connectTimes(), shown);
        QCOMPARE(status.connectName(), QStringLiteral("Provider"));
        // The total shows RunningTotalTime, 3600 seconds as 001:00:00.
        QCOMPARE(status.totalConnectTimes(), QStringLiteral("001:00:00"));
        QCOMPARE(texts.count(), 1);
        // Showing the same figures again does not signal, so textsChanged fires only when a text
        // changes.
        status.ShowConnectionFigures(state, record);
        QCOMPARE(texts.count(), 1);
    }

    // The figures set while a batch lives show at once and are signalled once, when the
    // outermost batch goes; a batch that changed nothing signals nothing.
    void batchSignalsItsFiguresOnce()
    {
        StatusModel status;
        MonitorState state;
        state.ConnectedEntryName = QStringLiteral("Provider");
        state.ElapsedSeconds = 7;
        ConnectionRecord record;
        record.EntryName = state.ConnectedEntryName;
        record.TotalTime = 60;
        ConnectionTable table;
        table.EntryCount = 1;
        table.slots[0] = record;
        QSignalSpy texts(&status, &StatusModel::textsChanged);
        {
            const StatusModel::TextsBatch outer(status);
            {
                const StatusModel::TextsBatch inner(status);
                status.ShowChargeFigures(10, 20);
                status.ShowConnectionFigures(state, record);
            }
            // With true, the all-entry time adds the 7 running seconds to the entry's 60, giving
            // 000:01:07.
            status.ShowAllEntryTotals(table, 7, true);
            QCOMPARE(status.connectTimes(), QStringLiteral("000:00:07"));
            QCOMPARE(status.allOfTotalConnectTimes(), QStringLiteral("000:01:07"));
            // The texts already read the new values, but the signal waits for the outer batch to
            // end, even though the inner batch has ended.
            QCOMPARE(texts.count(), 0);
        }
        QCOMPARE(texts.count(), 1);
        {
            const StatusModel::TextsBatch again(status);
            status.ShowConnectionFigures(state, record);
            // These figures match what is shown, so ending this batch signals nothing.
            status.ShowAllEntryTotals(table, 7, true);
        }
        QCOMPARE(texts.count(), 1);
        // Without a batch, a change signals at once.
        status.ShowChargeFigures(30, 40);
        QCOMPARE(texts.count(), 2);
    }

    void allEntryTotals()
    {
        StatusModel status;
        ConnectionTable table;
        table.EntryCount = 2;
        table.slots[0].EntryName = QStringLiteral("First");
        table.slots[0].TotalTime = 3600;
        table.slots[0].TotalMoney = 1000;
        table.slots[0].RunningTotalMoney = 1100;
        table.slots[0].TotalBeforeMonthTime = 60;
        table.slots[0].TotalBeforeMonthMoney = 2500;
        table.slots[1].EntryName = QStringLiteral("Second");
        table.slots[1].TotalTime = 1800;
        table.slots[1].TotalMoney = 500;
        table.slots[1].RunningTotalMoney = 500;
        table.slots[1].TotalBeforeMonthMoney = 250.4;
        table.slots[2].TotalTime = 99999;
        // Only EntryCount slots are summed, so slot 2's 99999 seconds are left out. With true the
        // sum is 3600 + 1800 + 60 running seconds = 5460 seconds, shown as 001:31:00, and the
        // money is the RunningTotalMoney sum, 1100 + 500.
        status.ShowAllEntryTotals(table, 60, true);
        QCOMPARE(status.allOfTotalConnectTimes(), QStringLiteral("001:31:00"));
        QCOMPARE(status.allOfTotalConnectMoney(), QStringLiteral(u"￥1,600"));
        QCOMPARE(status.allOfTotalBeforeConnectTimes(), QStringLiteral("000:01:00"));
        // 2500 + 250.4 shows as ￥2,750, without the fraction.
        QCOMPARE(status.allOfTotalBeforeConnectMoney(), QStringLiteral(u"￥2,750"));
        // With false, TotalTime and TotalMoney are summed without extra seconds: 5400 seconds and
        // 1000 + 500 yen.
        status.ShowAllEntryTotals(table, 0, false);
        QCOMPARE(status.allOfTotalConnectTimes(), QStringLiteral("001:30:00"));
        QCOMPARE(status.allOfTotalConnectMoney(), QStringLiteral(u"￥1,500"));
    }

    void meterCyclesThroughElevenPictures()
    {
        StatusModel status;
        QVERIFY(!status.meterRunning());
        QCOMPARE(status.meterPicture(), 0);
        status.StartMeter();
        QVERIFY(status.meterRunning());
        QList<int> shown;
        for (int step = 0; step < 13; ++step) {
            status.AdvanceMeter();
            shown.append(status.meterPicture());
        }
        // Eleven pictures, 0 to 10, then back to 0.
        QCOMPARE(shown, QList<int>({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 0, 1}));
        // A fourteenth step moves the meter to picture 2 before it stops.
        status.AdvanceMeter();
        status.StopMeter();
        QVERIFY(!status.meterRunning());
        // A stopped meter shows picture 0.
        QCOMPARE(status.meterPicture(), 0);
        status.StartMeter();
        status.AdvanceMeter();
        // The position is kept through stop and start, so the next step goes from 2 to 3.
        QCOMPARE(status.meterPicture(), 3);
    }

    void framesAndStatusText()
    {
        StatusModel status;
        QSignalSpy frames(&status, &StatusModel::figureFramesEnabledChanged);
        QSignalSpy text(&status, &StatusModel::statusTextChanged);
        status.EnableFigureFrames(true);
        // Enabling twice signals once.
        status.EnableFigureFrames(true);
        QCOMPARE(frames.count(), 1);
        QVERIFY(status.figureFramesEnabled());
        status.SetStatusText(QStringLiteral(u"接続中"));
        QCOMPARE(status.statusText(), QStringLiteral(u"接続中"));
        QCOMPARE(text.count(), 1);
    }

    // The exit's wait for the hang-up stands in the status bar while ticks go on setting it.
    void hangingUpOutlastsTheTicksText()
    {
        StatusModel status;
        QSignalSpy text(&status, &StatusModel::statusTextChanged);
        status.SetStatusText(QStringLiteral(u"接続中"));
        // The hang-up text replaces the shown text and signals; this is the second signal.
        status.ShowHangingUp(true);
        QCOMPARE(status.statusText(), QStringLiteral(u"切断しています…"));
        // While hanging up, texts set by ticks neither show nor signal.
        status.SetStatusText(QStringLiteral(u"接続中"));
        status.SetStatusText(QString());
        QCOMPARE(status.statusText(), QStringLiteral(u"切断しています…"));
        QCOMPARE(text.count(), 2);
        status.ShowHangingUp(false);
        // Clearing the hang-up shows the last text set during it, here the empty one, and signals
        // once more.
        QCOMPARE(status.statusText(), QString());
        QCOMPARE(text.count(), 3);
        QCOMPARE(text.last().at(0).toString(), QString());
    }
};

QTEST_GUILESS_MAIN(TestStatusModel)
#include "test_status_model.moc"
