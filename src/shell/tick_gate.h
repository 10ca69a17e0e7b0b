#pragma once

#include <QObject>

#include <deque>
#include <functional>

// Holds back what must not run inside a monitor tick: anything that opens a modal loop (a
// prompt, a dialog, the exit's wait). The tick lets pending events run, so a command can be
// asked for inside it; a modal loop opened there would hold up every later tick until it
// closed, since a tick does not start inside another.
class TickGate final : public QObject
{
    Q_OBJECT

public:
    // tickRunning tells whether a monitor tick is running.
    explicit TickGate(std::function<bool()> tickRunning, QObject *parent = nullptr);

    // Runs work now, or, while a tick runs, once it has returned. Work held back runs in the
    // order it was asked for, each from the event loop.
    void run(std::function<void()> work);

private:
    void post();
    void runNextHeld();

    std::function<bool()> m_tickRunning;
    std::deque<std::function<void()>> m_held;
    bool m_posted = false;
};
