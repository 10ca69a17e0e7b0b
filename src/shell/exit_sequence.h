#pragma once

#include <QString>

struct AppState;
class Clock;
class DialUp;
class EventPump;
class Prompts;

// The parts of leaving that belong to the windows and the store.
class ExitSteps
{
public:
    virtual ~ExitSteps() = default;
    // The caption of ConnectName: the name of the followed entry.
    virtual QString connectName() const = 0;
    // SaveTotalsOnExit: every entry's totals and the entry names.
    virtual void saveTotals() = 0;
    // MainLeft and MainTop, unless the main window is minimized.
    virtual void storeWindowPosition() = 0;
    // Every other window of the program, the most recently opened first.
    virtual void closeOtherWindows() = 0;
    // From the hang-up request until the line is down or the patience is over, the screen
    // shows that the program is waiting for it.
    virtual void showHangUpWait(bool waiting) = 0;
};

QString HangUpQuestion(const QString &name);

// MeExit: the one way out, whatever asked for it.
class ExitSequence
{
public:
    // A hang-up that has not ended the connection by then is asked about again.
    static constexpr int HangUpPatienceMs = 30000;
    // How long a line that the library reports down, but the monitor still follows, is left
    // to the monitor's next tick before the question is asked all the same.
    static constexpr int DropPatienceMs = 2000;

    ExitSequence(AppState &state, DialUp &dialUp, Prompts &prompts, EventPump &pump,
                 const Clock &clock, ExitSteps &steps);

    // True when the program may end; false when the user chose to stay, or when an exit is
    // already in progress (a second trigger while the first one waits).
    bool MeExit();
    // An exit waits for a question's answer or for the line to drop.
    bool running() const { return m_running; }
    // The followed connection has ended: every question about the line closes, and an exit
    // that asked goes on as one without a line.
    void lineGone();
    // A close request repeated while the exit waits, as at a shutdown: the exit goes on at
    // once, without an answer or a hang-up, and saves the totals.
    void insist();

private:
    bool waitForHangUp();
    bool lineReportedUp();

    AppState &m_state;
    DialUp &m_dialUp;
    Prompts &m_prompts;
    EventPump &m_pump;
    const Clock &m_clock;
    ExitSteps &m_steps;
    bool m_running = false;
    bool m_asking = false;
    bool m_withdrawn = false;
    bool m_insisted = false;
};
