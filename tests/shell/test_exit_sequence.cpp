/*
 * Tests how ExitSequence::MeExit decides whether the program may quit. Each test builds a fresh
 * Fixture of fakes: a clock, a pump whose onEvents hook runs once per round, scripted answers, a
 * recorder of hang-up requests, and RecordingSteps, which logs the exit steps. Tests set the
 * monitor's Connected flag and the answers, and script through the pump hook when the line drops.
 * They then check the return value, each question, each hang-up, and the order of the steps. The
 * hook is the only way state changes while MeExit waits, so MeExit must keep pumping events for a
 * drop to be seen.
 */
#include "app_state.h"
#include "exit_sequence.h"
#include "shell_fakes.h"

#include <QTest>

namespace {

// Logs the exit steps in call order and takes snapshots at the moments the tests care about; it
// holds a reference to the fixture's AppState so saveTotals can read the monitor.
class RecordingSteps final : public ExitSteps
{
public:
    explicit RecordingSteps(const AppState &state) : state(state) {}
    QString name = QStringLiteral("プロバイダA");
    QStringList calls;
    // Whether the line was still up when the totals were saved.
    bool savedWhileConnected = false;
    // Whether the hang-up wait is on screen, each change, and its state at each question.
    bool waitShown = false;
    QList<bool> waitChanges;
    // Mutable because the const connectName appends to it, one entry per call; the tests read each
    // entry as whether the wait was showing when the question was built.
    mutable QList<bool> waitShownWhenAsked;

    QString connectName() const override
    {
        // Snapshot taken before returning the name; the Yes test expects {false}, so the wait must
        // not be on screen while the question is built.
        waitShownWhenAsked.append(waitShown);
        return name;
    }
    void showHangUpWait(bool waiting) override
    {
        waitShown = waiting;
        waitChanges.append(waiting);
    }
    void saveTotals() override
    {
        // Read at the moment of saving; the Yes test expects false, proving MeExit saves only
        // after the monitor has seen the drop.
        savedWhileConnected = state.monitor.Connected;
        calls << QStringLiteral("saveTotals");
    }
    void storeWindowPosition() override { calls << QStringLiteral("storeWindowPosition"); }
    void closeOtherWindows() override { calls << QStringLiteral("closeOtherWindows"); }

private:
    // A reference, so RecordingSteps must not outlive the AppState it was given.
    const AppState &state;
};

// Members are constructed in declaration order: state before steps, clock before pump, and exit
// last, after everything it is handed.
struct Fixture
{
    AppState state;
    // A fixed start, so tests can measure fake elapsed time from clock.now().
    FakeClock clock {QDateTime(QDate(2026, 3, 2), QTime(10, 0, 0))};
    HookedPump pump {clock};
    ScriptedPrompts prompts;
    HangUpRecorder dialUp;
    RecordingSteps steps {state};
    ExitSequence exit {state, dialUp, prompts, pump, clock, steps};
};

// The order a completed exit must follow: totals first, then window position, then the other
// windows.
const QStringList AllSteps = {QStringLiteral("saveTotals"), QStringLiteral("storeWindowPosition"),
                              QStringLiteral("closeOtherWindows")};

} // namespace

class TestExitSequence : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void noConnectionSavesWithoutAsking()
    {
        Fixture f;
        // Without a connection MeExit returns true at once: no question, no hang-up, every step.
        QVERIFY(f.exit.MeExit());
        QVERIFY(f.prompts.asked.isEmpty());
        QVERIFY(f.dialUp.hungUp.isEmpty());
        QCOMPARE(f.steps.calls, AllSteps);
    }

    void answerNoKeepsRunningAndSavesNothing()
    {
        Fixture f;
        f.state.monitor.Connected = true;
        f.prompts.answers = {PromptAnswer::No};
        QVERIFY(!f.exit.MeExit());
        QCOMPARE(f.prompts.asked.size(), 1);
        QCOMPARE(f.prompts.asked[0].text,
                 QStringLiteral("只今、ﾀﾞｲﾔﾙｱｯﾌﾟ ﾈｯﾄﾜｰｸ(プロバイダA)が起動されています。\n"
                                "ﾀﾞｲﾔﾙｱｯﾌﾟ ﾈｯﾄﾜｰｸ(プロバイダA) を終了して下さい。\n\n"
                                "ﾀﾞｲﾔﾙｱｯﾌﾟ ﾈｯﾄﾜｰｸ(プロバイダA) を終了しますか？"));
        // Besides the exact text naming the entry three times, the question must have a Stop icon,
        // Yes/No buttons and an empty caption.
        QCOMPARE(f.prompts.asked[0].icon, PromptIcon::Stop);
        QCOMPARE(f.prompts.asked[0].buttons, PromptButtons::YesNo);
        QVERIFY(f.prompts.asked[0].caption.isEmpty());
        QVERIFY(f.dialUp.hungUp.isEmpty());
        QVERIFY(f.steps.calls.isEmpty());
        QVERIFY(f.state.monitor.Connected);
    }

    void answerYesHangsUpOnceAndSavesAfterTheLineDrops()
    {
        Fixture f;
        f.state.monitor.Connected = true;
        // An arbitrary code, checked below to reach the hang-up request unchanged.
        f.state.PlatformCode = 98;
        f.prompts.answers = {PromptAnswer::Yes};
        // The monitor sees the line drop a few rounds after the hang-up request.
        f.pump.onEvents = [&f] {
            // The drop comes only after the hang-up request and past round 6, so MeExit has to
            // keep pumping rather than save at once.
            if (!f.dialUp.hungUp.isEmpty() && f.pump.rounds > 6)
                f.state.monitor.Connected = false;
        };
        QVERIFY(f.exit.MeExit());
        QCOMPARE(f.prompts.asked.size(), 1);
        QCOMPARE(f.dialUp.hungUp, QStringList {QStringLiteral("プロバイダA")});
        QCOMPARE(f.dialUp.platformCodes, QList<int> {98});
        QVERIFY(!f.steps.savedWhileConnected);
        QCOMPARE(f.steps.calls, AllSteps);
    }

    // From はい until the monitor has seen the line drop, the wait is on screen.
    void waitForTheHangUpIsShownUntilTheLineDrops()
    {
        Fixture f;
        f.state.monitor.Connected = true;
        f.prompts.answers = {PromptAnswer::Yes};
        QList<bool> shownWhileUp;
        // Records the wait's visibility on each round between the hang-up and the drop.
        f.pump.onEvents = [&f, &shownWhileUp] {
            if (f.dialUp.hungUp.isEmpty())
                return;
            shownWhileUp.append(f.steps.waitShown);
            if (f.pump.rounds > 6)
                f.state.monitor.Connected = false;
        };
        QVERIFY(f.exit.MeExit());
        QVERIFY(!shownWhileUp.isEmpty());
        QVERIFY(!shownWhileUp.contains(false));
        // Shown exactly once and hidden exactly once.
        QCOMPARE(f.steps.waitChanges, QList<bool>({true, false}));
        QCOMPARE(f.steps.waitShownWhenAsked, QList<bool> {false});
    }

    void answerNoShowsNoWait()
    {
        Fixture f;
        f.state.monitor.Connected = true;
        f.prompts.answers = {PromptAnswer::No};
        QVERIFY(!f.exit.MeExit());
        QVERIFY(f.steps.waitChanges.isEmpty());
    }

    void lineThatNeverDropsIsAskedAboutAgain()
    {
        Fixture f;
        f.state.monitor.Connected = true;
        f.prompts.answers = {PromptAnswer::Yes, PromptAnswer::No};
        const QDateTime start = f.clock.now();
        // Yes, then a line that never drops, then No: MeExit gives up after HangUpPatienceMs of
        // fake time, asks again and returns false.
        QVERIFY(!f.exit.MeExit());
        QCOMPARE(f.prompts.asked.size(), 2);
        QCOMPARE(f.prompts.asked[1].text, f.prompts.asked[0].text);
        // The second Yes is never given, so there is only one hang-up request.
        QCOMPARE(f.dialUp.hungUp.size(), 1);
        QVERIFY(start.msecsTo(f.clock.now()) >= ExitSequence::HangUpPatienceMs);
        QVERIFY(f.steps.calls.isEmpty());
        // The wait ends with the patience, before the question comes back.
        QCOMPARE(f.steps.waitChanges, QList<bool>({true, false}));
        QCOMPARE(f.steps.waitShownWhenAsked, QList<bool>({false, false}));
    }

    // The line dropped a moment before the exit, and the monitor has not ticked since: its
    // next tick books the drop, and nothing is asked. A monitor that never sees it leaves
    // the question to be asked after a short wait.
    void lineDroppedBeforeTheMonitorSawItIsNotAskedAbout_data()
    {
        QTest::addColumn<bool>("monitorTicks");
        QTest::newRow("the monitor ticks") << true;
        QTest::newRow("no tick comes") << false;
    }

    void lineDroppedBeforeTheMonitorSawItIsNotAskedAbout()
    {
        QFETCH(bool, monitorTicks);
        Fixture f;
        f.state.monitor.Connected = true;
        // The monitor still says Connected, but the line is already down.
        f.dialUp.lineUp = false;
        f.prompts.answers = {PromptAnswer::No};
        f.pump.onEvents = [&f, monitorTicks] {
            if (monitorTicks && f.pump.rounds > 5)
                f.state.monitor.Connected = false;
        };
        const QDateTime start = f.clock.now();
        // With a tick after round 5, MeExit returns true without asking; without one, it asks
        // after DropPatienceMs, and the answer No makes it return false.
        QCOMPARE(f.exit.MeExit(), monitorTicks);
        QCOMPARE(f.prompts.asked.size(), monitorTicks ? 0 : 1);
        QVERIFY(f.dialUp.hungUp.isEmpty());
        QCOMPARE(f.steps.calls, monitorTicks ? AllSteps : QStringList());
        if (!monitorTicks)
            QVERIFY(start.msecsTo(f.clock.now()) >= ExitSequence::DropPatienceMs);
    }

    void secondTriggerDuringTheWaitIsIgnored()
    {
        Fixture f;
        f.state.monitor.Connected = true;
        f.prompts.answers = {PromptAnswer::Yes};
        // Starts true, so the check below fails if the nested call never ran.
        bool nestedResult = true;
        f.pump.onEvents = [&f, &nestedResult] {
            if (f.pump.rounds == 3)
                nestedResult = f.exit.MeExit();
            if (f.pump.rounds > 5)
                f.state.monitor.Connected = false;
        };
        QVERIFY(f.exit.MeExit());
        QVERIFY(!nestedResult);
        QCOMPARE(f.prompts.asked.size(), 1);
        QCOMPARE(f.steps.calls, AllSteps);
    }
};

// A non-GUI main suffices because no real windows or message boxes are used.
QTEST_GUILESS_MAIN(TestExitSequence)
#include "test_exit_sequence.moc"
