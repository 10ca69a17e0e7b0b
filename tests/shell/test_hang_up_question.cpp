// The hang-up question as it stands on the screen while the program goes on behind it: the
// window it stands over closes, the line it asks about goes, a shutdown repeats its SIGTERM.
#include "budget_warnings.h"
#include "close_signals.h"
#include "exit_sequence.h"
#include "message_box_prompts.h"
#include "program_fixture.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>

#include <csignal>

namespace {

const QString Entry = QStringLiteral("プロバイダA");

// A program whose message boxes are real ones and whose SIGTERM takes the way it takes in
// kavelin.
struct BoxedProgram : ProgramFixture
{
    MessageBoxPrompts boxes;
    CloseSignals closeSignals;

    void start()
    {
        load(boxes);
        boxes.setOwner(&program->window());
        boxes.setGate(&program->gate());
        QObject::connect(&closeSignals, &CloseSignals::closeRequested, program.get(),
                         [this] { program->requestClose(); });
        line.connect(Entry, 0, 2, 0);
        program->start();
        QTRY_VERIFY(program->state().monitor.Connected);
    }

    // Runs `step` every 50 ms until it says it is done.
    void every50ms(QTimer &timer, std::function<bool()> step)
    {
        QObject::connect(&timer, &QTimer::timeout, &timer, [&timer, step] {
            if (step())
                timer.stop();
        });
        timer.start(50);
    }

    // An exit still waiting StuckMs after it should have ended: the line drops and the box
    // standing closes, so that the test fails in seconds rather than waiting for ever.
    bool unstuck(const QElapsedTimer &since)
    {
        if (since.elapsed() < StuckMs)
            return false;
        line.up = false;
        if (QMessageBox *box = shownBox())
            box->done(0);
        return true;
    }

    static constexpr int StuckMs = 5000;
};

bool isHangUpQuestion(const QMessageBox *box)
{
    return box && box->text() == HangUpQuestion(Entry);
}

void answer(QMessageBox *box, QMessageBox::StandardButton button)
{
    QTest::mouseClick(box->button(button), Qt::LeftButton);
}

} // namespace

class TestHangUpQuestion : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The countdown of a reached budget has the focus when SIGTERM asks; the countdown runs
    // out and closes while the question stands. The question stays, and its answer counts.
    void questionOutlivesTheCountdownBelowIt()
    {
        BoxedProgram p;
        p.addEntry(Entry, 0, 600, 100);
        p.write(Entry, QStringLiteral("BudgetMoney"), QStringLiteral(" 50"));
        p.write(Entry, QStringLiteral("BudgetHangUp"), QStringLiteral("True"));
        // pppd takes its time to end the line after the countdown's hang-up.
        p.line.hangUpDrops = false;
        p.start();
        QTRY_VERIFY(p.program->budgetWarnings().countdownWindow());
        QPointer<QDialog> countdown = p.program->budgetWarnings().countdownWindow();
        countdown->activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), countdown.data());

        enum { Asking, CountdownOver, Answered } step = Asking;
        QPointer<QMessageBox> question;
        QString seen;
        QTimer timer;
        p.every50ms(timer, [&] {
            QMessageBox *box = shownBox();
            seen = box ? box->text() : QStringLiteral("(no box)");
            if (step == Asking && isHangUpQuestion(box)) {
                question = box;
                // The countdown's 30 seconds pass.
                p.clock.advanceMs(31000);
                step = CountdownOver;
            } else if (step == CountdownOver && !countdown && !p.line.hungUp.isEmpty()) {
                if (!question || !question->isVisible())
                    return true;
                answer(question, QMessageBox::No);
                step = Answered;
            }
            return step == Answered;
        });
        std::raise(SIGTERM);

        QTRY_VERIFY2_WITH_TIMEOUT(!timer.isActive(), qPrintable(seen), 10000);
        QCOMPARE(int(step), int(Answered));
        QTRY_VERIFY(!shownBox());
        // No: the program stays, and only the countdown asked the line to hang up.
        QVERIFY(p.program->window().isVisible());
        QCOMPARE(p.line.hungUp, QStringList {Entry});
    }

    // SIGTERM asks; then pppd ends, as at a shutdown. The question closes by itself, and the
    // exit saves the connection the monitor booked.
    void questionClosesWhenItsLineGoes()
    {
        BoxedProgram p;
        p.addEntry(Entry, 0, 600, 100);
        p.start();
        bool asked = false;
        bool stuck = false;
        QElapsedTimer since;
        QString seen;
        QTimer timer;
        p.every50ms(timer, [&] {
            QMessageBox *box = shownBox();
            seen = box ? box->text() : QStringLiteral("(no box)");
            if (!asked && isHangUpQuestion(box)) {
                asked = true;
                p.line.up = false;
                since.start();
            } else if (asked) {
                stuck = p.unstuck(since);
            }
            return !p.program->window().isVisible() || stuck;
        });
        std::raise(SIGTERM);

        QTRY_VERIFY2_WITH_TIMEOUT(!timer.isActive(), qPrintable(seen), 10000);
        QVERIFY2(asked, qPrintable(seen));
        QVERIFY2(!stuck, qPrintable(QStringLiteral("still standing: ") + seen));
        QVERIFY(!p.program->window().isVisible());
        QVERIFY(!shownBox());
        QVERIFY(p.line.hungUp.isEmpty());
        QVERIFY(!p.program->state().monitor.Connected);
        // 600 s before and the two minutes of the connection.
        QCOMPARE(p.read(Entry, QStringLiteral("TotalTime")), QStringLiteral(" 720"));
    }

    // A shutdown sends SIGTERM again while the exit waits: for an answer, or for a line that
    // does not drop after Yes. The program ends once the totals are saved.
    void repeatedSigtermEndsTheProgram_data()
    {
        QTest::addColumn<bool>("answerYes");
        QTest::newRow("question standing") << false;
        QTest::newRow("waiting for the hang-up") << true;
    }
    void repeatedSigtermEndsTheProgram()
    {
        QFETCH(bool, answerYes);
        BoxedProgram p;
        p.addEntry(Entry, 0, 600, 100);
        p.line.hangUpDrops = false;
        p.start();
        enum { Asking, Waiting, SentAgain } step = Asking;
        bool stuck = false;
        QElapsedTimer since;
        QString seen;
        QTimer timer;
        p.every50ms(timer, [&] {
            QMessageBox *box = shownBox();
            seen = box ? box->text() : QStringLiteral("(no box)");
            if (step == Asking && isHangUpQuestion(box)) {
                if (answerYes)
                    answer(box, QMessageBox::Yes);
                step = Waiting;
            } else if (step == Waiting && (!answerYes || !p.line.hungUp.isEmpty())) {
                std::raise(SIGTERM);
                step = SentAgain;
                since.start();
            } else if (step == SentAgain) {
                stuck = p.unstuck(since);
            }
            return !p.program->window().isVisible() || stuck;
        });
        std::raise(SIGTERM);

        QTRY_VERIFY2_WITH_TIMEOUT(!timer.isActive(), qPrintable(seen), 10000);
        QCOMPARE(int(step), int(SentAgain));
        QVERIFY2(!stuck, qPrintable(QStringLiteral("still waiting: ") + seen));
        QVERIFY(!p.program->window().isVisible());
        QVERIFY(!shownBox());
        QCOMPARE(p.line.hungUp.size(), answerYes ? 1 : 0);
        // Saved on the way out: the totals and then the window position.
        QVERIFY(p.read(QStringLiteral("Settings"), QStringLiteral("MainLeft")) != QStringLiteral("(none)"));
        QCOMPARE(p.read(Entry, QStringLiteral("TotalTime")), QStringLiteral(" 600"));
    }
};

QTEST_MAIN(TestHangUpQuestion)
#include "test_hang_up_question.moc"
