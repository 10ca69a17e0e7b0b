#include "budget_guard.h"
#include "kavelin_run.h"
#include "monitor_rig.h"
#include "record_store.h"
#include "text_forms.h"

#include <QSignalSpy>
#include <QTest>

namespace {

const QString Entry = QStringLiteral("flets");

// A monitor with a guard after every tick; the entry is charged 1 yen a second.
struct GuardRig : MonitorRig
{
    explicit GuardRig(double budget, bool hangUp = false)
        : guard(state, dialUp), notices(&guard, &BudgetGuard::thresholdReached),
          ended(&guard, &BudgetGuard::countdownEnded)
    {
        ConnectionRecord &record = addEntry(Entry, 2);
        record.NoStaticKind = 0;
        record.NoStaticRateMoney = 1;
        record.BudgetMoney = budget;
        record.BudgetHangUp = hangUp;
        guard.watch(monitor);
    }

    ConnectionRecord &record() { return state.table.slots[0]; }

    // The line is up from `from` for `seconds`, ticked every second; then it drops.
    void connection(const QDateTime &from, int seconds, bool drop = true)
    {
        dialUp.connectLine(Entry, from);
        tickThrough(from, from.addSecs(seconds));
        if (drop) {
            dialUp.dropLine();
            tickAt(from.addSecs(seconds + 1));
        }
    }

    QList<int> percentsTold() const
    {
        QList<int> percents;
        for (const QList<QVariant> &signal : notices)
            percents << signal.at(0).value<BudgetNotice>().percent;
        return percents;
    }

    BudgetGuard guard;
    QSignalSpy notices;
    QSignalSpy ended;
};

} // namespace

Q_DECLARE_METATYPE(BudgetNotice)

class TestBudgetGuard : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { qRegisterMetaType<BudgetNotice>(); }

    void eachThresholdOncePerMonth()
    {
        GuardRig rig(100);
        rig.connection(at(2026, 12, 3, 10, 0, 0), 79);
        QVERIFY(rig.notices.isEmpty());
        rig.connection(at(2026, 12, 3, 11, 0, 0), 60);
        QCOMPARE(rig.percentsTold(), QList<int>({ 80, 100 }));
        const auto limit = rig.notices.at(1).at(0).value<BudgetNotice>();
        QCOMPARE(limit.entryName, Entry);
        QCOMPARE(limit.budget, 100.0);
        QVERIFY(limit.total >= 100 && limit.total < 102);
        QVERIFY(!limit.hangsUp);

        // Later connections of the month, and a restart with the totals as saved, tell nothing.
        rig.connection(at(2026, 12, 4, 9, 0, 0), 30);
        GuardRig restarted(100);
        restarted.record().TotalMoney = restarted.record().RunningTotalMoney = rig.record().TotalMoney;
        restarted.record().LastAccessDateAndTime = rig.record().LastAccessDateAndTime;
        restarted.connection(at(2026, 12, 5, 9, 0, 0), 30);
        QCOMPARE(rig.notices.size(), 2);
        QVERIFY(restarted.notices.isEmpty());

        // A new month tells again.
        rig.connection(at(2027, 1, 2, 9, 0, 0), 120);
        QCOMPARE(rig.percentsTold(), QList<int>({ 80, 100, 80, 100 }));
    }

    void thresholdsAlreadyPassedAreNotTold_data()
    {
        QTest::addColumn<double>("before");
        QTest::addColumn<QList<int>>("told");
        QTest::newRow("below both") << 10.0 << QList<int> { 80, 100 };
        QTest::newRow("past 80 %") << 85.0 << QList<int> { 100 };
        QTest::newRow("past the budget") << 150.0 << QList<int> {};
    }
    void thresholdsAlreadyPassedAreNotTold()
    {
        QFETCH(double, before);
        QFETCH(QList<int>, told);
        GuardRig rig(100);
        rig.record().TotalMoney = rig.record().RunningTotalMoney = before;
        rig.record().LastAccessDateAndTime = QStringLiteral("2026/12/01 09:00:00");
        rig.connection(at(2026, 12, 3, 10, 0, 0), 120);
        QCOMPARE(rig.percentsTold(), told);
    }

    void aJumpPastBothTellsTheLimitOnly()
    {
        GuardRig rig(100);
        rig.record().NoStaticRateMoney = 60;
        rig.connection(at(2026, 12, 3, 10, 0, 0), 5);
        QCOMPARE(rig.percentsTold(), QList<int>({ 100 }));
    }

    void noBudgetNoNotice()
    {
        GuardRig rig(0, true);
        rig.connection(at(2026, 12, 3, 10, 0, 0), 300);
        QVERIFY(rig.notices.isEmpty());
        QVERIFY(rig.dialUp.disconnected.isEmpty());
    }

    void hangsUpThirtySecondsAfterTheBudget()
    {
        GuardRig rig(10, true);
        QSignalSpy counts(&rig.guard, &BudgetGuard::countdownChanged);
        const QDateTime up = at(2026, 12, 3, 10, 0, 0);
        rig.connection(up, 10 + 29, false);
        QCOMPARE(rig.percentsTold(), QList<int>({ 80, 100 }));
        QVERIFY(rig.notices.at(1).at(0).value<BudgetNotice>().hangsUp);
        QVERIFY(rig.guard.countingDown());
        QCOMPARE(rig.guard.secondsLeft(), 1);
        QCOMPARE(counts.size(), 29);
        QVERIFY(rig.dialUp.disconnected.isEmpty());

        rig.tickAt(up.addSecs(40));
        QCOMPARE(rig.dialUp.disconnected, QStringList { Entry });
        QCOMPARE(rig.ended.size(), 1);
        QCOMPARE(rig.ended.at(0).at(0).toBool(), true);
        QVERIFY(!rig.guard.countingDown());
        // The monitor goes on and books the connection once the line is down.
        QVERIFY(rig.state.monitor.Connected);
        rig.dialUp.dropLine();
        rig.tickAt(up.addSecs(41));
        QVERIFY(!rig.state.monitor.Connected);
        QVERIFY(rig.record().TotalMoney >= 40);
        QCOMPARE(rig.dialUp.disconnected.size(), 1);
    }

    void keptConnectionIsNotHungUpAgainThatMonth()
    {
        GuardRig rig(10, true);
        const QDateTime up = at(2026, 12, 3, 10, 0, 0);
        rig.connection(up, 20, false);
        QVERIFY(rig.guard.countingDown());
        rig.guard.keepConnection();
        QCOMPARE(rig.ended.size(), 1);
        QCOMPARE(rig.ended.at(0).at(0).toBool(), false);
        rig.tickThrough(up.addSecs(21), up.addSecs(200));
        rig.dialUp.dropLine();
        rig.tickAt(up.addSecs(201));
        rig.connection(at(2026, 12, 9, 10, 0, 0), 200);
        QVERIFY(rig.dialUp.disconnected.isEmpty());
        QVERIFY(!rig.guard.countingDown());
        QCOMPARE(rig.notices.size(), 2);
    }

    void aKeptCallStaysKeptAfterARestart_data()
    {
        QTest::addColumn<bool>("kept");
        QTest::newRow("kept") << true;
        QTest::newRow("not kept") << false;
    }

    // Kavelin stopped during the countdown and started again with the line still up: a call
    // the user kept is not counted down again; one not kept is.
    void aKeptCallStaysKeptAfterARestart()
    {
        QFETCH(bool, kept);
        QTemporaryDir folder;
        MemorySettingsStore store;
        FakeClock clock;
        FakeDialUp dialUp(clock);
        // A link the library names, which the checkpoint holds and the restart finds again.
        dialUp.linkPid = 4242;
        {
            MonitorRig rig;
            ConnectionRecord &record = rig.addPerMinuteEntry(Entry, 10);
            record.BudgetMoney = 10;
            record.BudgetHangUp = true;
            clock.set(at(2026, 12, 1, 9, 0, 0));
            SaveConnectionRecord(rig.state.table, 0, store, clock);
            SaveEntryTotals(rig.state.table, 0, store);
        }
        const QDateTime up = at(2026, 12, 3, 10, 0, 0);
        dialUp.connectLine(Entry, up);
        // One run of Kavelin ticking from `from` to `to`, which keeps the line at its end
        // when `keep`; whether it was counting down then.
        const auto run = [&](const QDateTime &from, const QDateTime &to, bool keep) {
            clock.set(from);
            Run kavelin(folder.path(), store, clock, dialUp, 1);
            BudgetGuard guard(kavelin.state, dialUp);
            guard.setCheckpoints(&kavelin.checkpoints);
            guard.watch(kavelin.monitor);
            if (kavelin.state.monitor.Connected)
                guard.takeUpConnection();
            for (QDateTime time = from; time <= to; time = time.addSecs(1)) {
                clock.set(time);
                kavelin.monitor.MonitorTick();
            }
            const bool countingDown = guard.countingDown();
            if (keep && countingDown)
                guard.keepConnection();
            return countingDown;
        };
        // The first minute's 10 yen reach the budget at once; the user keeps the line, or not,
        // and Kavelin is stopped before the countdown runs out.
        QVERIFY(run(up, up.addSecs(5), kept));
        QCOMPARE(run(up.addSecs(10), up.addSecs(12), false), !kept);
        QVERIFY(dialUp.disconnected.isEmpty());
        // After one more restart, past the time a countdown would take.
        run(up.addSecs(20), up.addSecs(60), false);
        QCOMPARE(dialUp.disconnected.isEmpty(), kept);
    }

    // Not kept: a call of the entry made again that month is counted down and hung up too.
    void redialAfterTheHangUpIsCountedDownAgain()
    {
        GuardRig rig(10, true);
        const QDateTime up = at(2026, 12, 3, 10, 0, 0);
        rig.connection(up, 40, false);
        QCOMPARE(rig.dialUp.disconnected.size(), 1);
        rig.dialUp.dropLine();
        rig.tickAt(up.addSecs(41));

        const QDateTime again = at(2026, 12, 9, 10, 0, 0);
        rig.connection(again, 29, false);
        QVERIFY(rig.guard.countingDown());
        QCOMPARE(rig.percentsTold(), QList<int>({ 80, 100, 100 }));
        QVERIFY(rig.notices.at(2).at(0).value<BudgetNotice>().hangsUp);
        QCOMPARE(rig.dialUp.disconnected.size(), 1);
        rig.tickAt(again.addSecs(30));
        QCOMPARE(rig.dialUp.disconnected, QStringList({ Entry, Entry }));
    }

    // The monitor opens January at 00:00:01. The ticks of 00:00:00.x still carry December's
    // total, which must not count as January's: January is told from its own money.
    void aMonthOpenedDuringTheConnectionIsToldFromItsOwnTotal()
    {
        GuardRig rig(100, true);
        rig.record().TotalMoney = rig.record().RunningTotalMoney = 60;
        rig.record().LastAccessDateAndTime = QStringLiteral("2026/12/30 09:00:00");
        const QDateTime up = at(2026, 12, 31, 23, 59, 0);
        rig.connection(up, 45, false);
        QCOMPARE(rig.percentsTold(), QList<int>({ 80, 100 }));
        // 接続を続ける: December's countdown is over and the line stays up into January.
        rig.guard.keepConnection();
        rig.tickThrough(up.addMSecs(45300), at(2027, 1, 1, 0, 1, 50), 300);
        QVERIFY(rig.dialUp.disconnected.isEmpty());
        QCOMPARE(rig.percentsTold(), QList<int>({ 80, 100, 80, 100 }));
        for (int notice = 2; notice < 4; ++notice) {
            const auto told = rig.notices.at(notice).at(0).value<BudgetNotice>();
            const int percent = told.percent;
            QVERIFY2(told.total >= percent && told.total < percent + 2,
                     qPrintable(QStringLiteral("%1 %: ￥%2").arg(percent).arg(told.total)));
        }
        // January's own limit is counted down from 00:01:40.
        QVERIFY(rig.guard.countingDown());
        QCOMPARE(rig.guard.secondsLeft(), 20);
    }

    // The progress follows the total of each tick and starts afresh with the month; it says
    // when the line kept will not be hung up, and goes with the line.
    void progressFollowsTheMonthsTotal()
    {
        GuardRig rig(100, true);
        QSignalSpy changed(&rig.guard, &BudgetGuard::progressChanged);
        rig.record().TotalMoney = rig.record().RunningTotalMoney = 60;
        rig.record().LastAccessDateAndTime = QStringLiteral("2026/12/30 09:00:00");
        const QDateTime up = at(2026, 12, 31, 23, 59, 0);
        rig.connection(up, 10, false);
        QCOMPARE(rig.guard.progressText(),
                 QStringLiteral("予算 %1 / %2（%3%）").arg(FormatYen(rig.record().RunningTotalMoney), FormatYen(100))
                     .arg(int(rig.record().RunningTotalMoney)));
        rig.tickThrough(up.addSecs(11), up.addSecs(45));
        QVERIFY(rig.guard.countingDown());
        rig.guard.keepConnection();
        QVERIFY(rig.guard.progressText().endsWith(QStringLiteral("　予算での切断なし（接続を続ける）")));
        const int told = changed.size();
        rig.tickThrough(up.addSecs(46), at(2027, 1, 1, 0, 0, 5));
        QVERIFY(changed.size() > told);
        QCOMPARE(rig.guard.progressText(),
                 QStringLiteral("予算 %1 / %2（%3%）").arg(FormatYen(rig.record().RunningTotalMoney), FormatYen(100))
                     .arg(int(rig.record().RunningTotalMoney)));
        QVERIFY(rig.record().RunningTotalMoney < 10);
        rig.dialUp.dropLine();
        rig.tickAt(at(2027, 1, 1, 0, 0, 6));
        QVERIFY(rig.guard.progressText().isEmpty());
    }

    void aLineThatDropsEndsTheCountdown()
    {
        GuardRig rig(10, true);
        rig.connection(at(2026, 12, 3, 10, 0, 0), 15);
        QCOMPARE(rig.ended.size(), 1);
        QCOMPARE(rig.ended.at(0).at(0).toBool(), false);
        QVERIFY(!rig.guard.countingDown());
        QVERIFY(rig.dialUp.disconnected.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestBudgetGuard)
#include "test_budget_guard.moc"
