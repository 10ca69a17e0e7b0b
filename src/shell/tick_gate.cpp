#include "tick_gate.h"

TickGate::TickGate(std::function<bool()> tickRunning, QObject *parent)
    : QObject(parent), m_tickRunning(std::move(tickRunning))
{
}

void TickGate::run(std::function<void()> work)
{
    if (m_held.empty() && !m_tickRunning()) {
        work();
        return;
    }
    m_held.push_back(std::move(work));
    post();
}

void TickGate::post()
{
    if (m_posted)
        return;
    m_posted = true;
    QMetaObject::invokeMethod(this, &TickGate::runNextHeld, Qt::QueuedConnection);
}

// A posted call can be delivered by one of the tick's own pending-event passes; it then waits
// for the next round of the event loop.
void TickGate::runNextHeld()
{
    m_posted = false;
    if (m_held.empty())
        return;
    if (m_tickRunning()) {
        post();
        return;
    }
    std::function<void()> work = std::move(m_held.front());
    m_held.pop_front();
    if (!m_held.empty())
        post();
    work();
}
