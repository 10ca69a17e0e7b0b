/*
 * Drives the main window's exit path through a ProgramFixture and checks what each answer and
 * situation leaves behind: prompts asked, lines hung up, window visibility and values read back
 * from the stored settings. Connected cases run once per trigger row from addWindowTriggers. Each
 * sets the scripted answer before leave(), then reads the fixture's recorded prompts and hang-ups.
 * Position cases write MainLeft and MainTop before load(), because the window takes its position
 * when it is loaded. Stored values are fifteen times the pixel position, so 3000 and 1500 open at
 * (200, 100).
 */
#include "main_window.h"
#include "program_fixture.h"

#include <QGuiApplication>
#include <QLabel>
#include <QTest>

namespace {

// Expected text of the exit question while the entry is connected; the connected cases compare the
// recorded prompt against it character for character.
const QString Question = QStringLiteral(
    "只今、ﾀﾞｲﾔﾙｱｯﾌﾟ ﾈｯﾄﾜｰｸ(プロバイダA)が起動されています。\n"
    "ﾀﾞｲﾔﾙｱｯﾌﾟ ﾈｯﾄﾜｰｸ(プロバイダA) を終了して下さい。\n\n"
    "ﾀﾞｲﾔﾙｱｯﾌﾟ ﾈｯﾄﾜｰｸ(プロバイダA) を終了しますか？");

// A program with one connected entry, shown, its monitor ticking on the real timer.
struct ConnectedProgram : ProgramFixture
{
    // Connects the entry during construction, so every test using this fixture meets a live line
    // and the exit has to ask before leaving.
    ConnectedProgram() { connectAndStart(QStringLiteral("プロバイダA")); }
};

} // namespace

class TestMainWindowExit : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Fills the trigger column once; both connected tests reuse it, so each way of leaving the
    // window is tried with each answer.
    void triggers_data() { addWindowTriggers(); }

    void answerNoKeepsTheWindowAndWritesNothing_data() { triggers_data(); }
    void answerNoKeepsTheWindowAndWritesNothing()
    {
        QFETCH(int, trigger);
        ConnectedProgram f;
        // Only one answer is scripted because exactly one prompt is expected.
        f.prompts.answers = {PromptAnswer::No};
        leave(f.program->window(), Trigger(trigger));
        QCOMPARE(f.prompts.asked.size(), 1);
        QCOMPARE(f.prompts.asked[0].text, Question);
        QCOMPARE(f.prompts.asked[0].icon, PromptIcon::Stop);
        QCOMPARE(f.prompts.asked[0].buttons, PromptButtons::YesNo);
        QVERIFY(f.program->window().isVisible());
        QVERIFY(f.line.hungUp.isEmpty());
        QVERIFY(f.program->state().monitor.Connected);
        // After No nothing is written: MainLeft still reads "(none)" and the total keeps its
        // loaded 600, not the 720 that a saved connection gives.
        QCOMPARE(f.read(QStringLiteral("Settings"), QStringLiteral("MainLeft")), QStringLiteral("(none)"));
        QCOMPARE(f.read(QStringLiteral("プロバイダA"), QStringLiteral("TotalTime")), QStringLiteral(" 600"));
    }

    void answerYesHangsUpAndSavesTheConnection_data() { triggers_data(); }
    void answerYesHangsUpAndSavesTheConnection()
    {
        QFETCH(int, trigger);
        ConnectedProgram f;
        f.prompts.answers = {PromptAnswer::Yes};
        leave(f.program->window(), Trigger(trigger));
        QCOMPARE(f.prompts.asked.size(), 1);
        // Yes hangs up exactly the connected entry, named by its entry name.
        QCOMPARE(f.line.hungUp, QStringList {QStringLiteral("プロバイダA")});
        QVERIFY(!f.program->window().isVisible());
        QVERIFY(!f.program->state().monitor.Connected);
        // The two minutes of the connection are in the stored totals.
        QCOMPARE(f.read(QStringLiteral("プロバイダA"), QStringLiteral("TotalTime")), QStringLiteral(" 720"));
        // The entry name written under key " 0" of Environments is the sign that the connection's
        // record was saved.
        QCOMPARE(f.read(QStringLiteral("Environments"), QStringLiteral(" 0")), QStringLiteral("プロバイダA"));
    }

    // After はい, until the line is down, the status bar and the cursor show the wait.
    void waitForTheHangUpIsShown()
    {
        ConnectedProgram f;
        // Keeps the line up after the hang-up call, so the program has to wait and the wait can be
        // observed.
        f.line.hangUpDrops = false;
        f.prompts.answers = {PromptAnswer::Yes};
        QString textWhileUp;
        int cursorWhileUp = -1;
        int rounds = 0;
        // Runs on each event pump. Because of the short-circuit, rounds only counts once a hang-up
        // has been asked for. On the third such round, with the line still up, it samples the
        // status text and override cursor once, then drops the line so the exit can finish.
        f.pump.onEvents = [&] {
            if (f.line.hungUp.isEmpty() || ++rounds < 3 || !f.line.up)
                return;
            textWhileUp = f.program->window().statusText()->text();
            if (const QCursor *cursor = QGuiApplication::overrideCursor())
                cursorWhileUp = int(cursor->shape());
            f.line.up = false;
        };
        leave(f.program->window(), Trigger::Button);
        QVERIFY(!f.program->window().isVisible());
        QCOMPARE(textWhileUp, QStringLiteral("切断しています…"));
        QCOMPARE(cursorWhileUp, int(Qt::BusyCursor));
        // The busy cursor is expected to be gone once the line is down and the window hidden.
        QVERIFY(!QGuiApplication::overrideCursor());
    }

    void exitWithoutConnectionStoresThePosition()
    {
        ProgramFixture f;
        f.addEntry(QStringLiteral("A"), 0);
        f.write(QStringLiteral("Settings"), QStringLiteral("MainLeft"), QStringLiteral("3000"));
        f.write(QStringLiteral("Settings"), QStringLiteral("MainTop"), QStringLiteral("1500"));
        Program &program = f.load();
        // 3000 and 1500 divided by 15 give the window's (200, 100).
        QCOMPARE(program.window().pos(), QPoint(200, 100));
        program.start();
        program.window().move(120, 60);
        // With no connection the exit asks nothing.
        leave(program.window(), Trigger::Button);
        QVERIFY(f.prompts.asked.isEmpty());
        // The moved position (120, 60) is stored as 1800 and 900, fifteen times each coordinate.
        QCOMPARE(f.read(QStringLiteral("Settings"), QStringLiteral("MainLeft")), QStringLiteral("1800"));
        QCOMPARE(f.read(QStringLiteral("Settings"), QStringLiteral("MainTop")), QStringLiteral("900"));
    }

    void firstRunOpensAtTheDefaultPosition()
    {
        ProgramFixture f;
        // With nothing stored, the window opens at (67, 67).
        QCOMPARE(f.load().window().pos(), QPoint(67, 67));
    }

    // Far beyond any screen the stored position counts as unreadable; the usable one stays.
    void positionBeyondAnyScreenOpensAtTheDefault_data()
    {
        QTest::addColumn<QString>("left");
        QTest::addColumn<QString>("top");
        QTest::addColumn<QPoint>("shown");
        QTest::newRow("far out") << QStringLiteral("1E+30") << QStringLiteral("-1E+30") << QPoint(67, 67);
        QTest::newRow("beyond single precision") << QStringLiteral("1E+300") << QStringLiteral("-1E+300")
                                                 << QPoint(67, 67);
        // Only the top is unusable in this row: left 3000 still gives x 200, while y falls back to
        // 67.
        QTest::newRow("one coordinate") << QStringLiteral("3000") << QStringLiteral("4E+12") << QPoint(200, 67);
    }
    void positionBeyondAnyScreenOpensAtTheDefault()
    {
        QFETCH(QString, left);
        QFETCH(QString, top);
        QFETCH(QPoint, shown);
        ProgramFixture f;
        f.write(QStringLiteral("Settings"), QStringLiteral("MainLeft"), left);
        f.write(QStringLiteral("Settings"), QStringLiteral("MainTop"), top);
        Program &program = f.load();
        QCOMPARE(program.window().pos(), shown);
        program.start();
        leave(program.window(), Trigger::Button);
        // Exit writes back the shown position times 15; for the one-coordinate row that is 3000
        // and 1005.
        QCOMPARE(f.read(QStringLiteral("Settings"), QStringLiteral("MainLeft")), QString::number(shown.x() * 15));
        QCOMPARE(f.read(QStringLiteral("Settings"), QStringLiteral("MainTop")), QString::number(shown.y() * 15));
    }

    void minimizedWindowKeepsTheStoredPosition()
    {
        ProgramFixture f;
        f.addEntry(QStringLiteral("A"), 0);
        f.write(QStringLiteral("Settings"), QStringLiteral("MainLeft"), QStringLiteral("3000"));
        f.write(QStringLiteral("Settings"), QStringLiteral("MainTop"), QStringLiteral("1500"));
        Program &program = f.load();
        program.start();
        program.window().move(120, 60);
        // Minimizing after the move makes the exit leave the stored 3000 and 1500 untouched.
        program.window().setWindowState(Qt::WindowMinimized);
        // Waits because the minimized state may be applied only after later events.
        QTRY_VERIFY(program.window().isMinimized());
        leave(program.window(), Trigger::CloseBox);
        QCOMPARE(f.read(QStringLiteral("Settings"), QStringLiteral("MainLeft")), QStringLiteral("3000"));
        QCOMPARE(f.read(QStringLiteral("Settings"), QStringLiteral("MainTop")), QStringLiteral("1500"));
        // The totals are saved all the same.
        QCOMPARE(f.read(QStringLiteral("Environments"), QStringLiteral(" 0")), QStringLiteral("A"));
    }

    void exitClosesTheOtherWindows()
    {
        ProgramFixture f;
        Program &program = f.load();
        program.start();
        // A separate top-level window, not created by the program, is expected to be hidden by the
        // menu exit as well.
        QWidget other;
        other.show();
        leave(program.window(), Trigger::Menu);
        QVERIFY(!other.isVisible());
    }
};

QTEST_MAIN(TestMainWindowExit)
#include "test_main_window_exit.moc"
