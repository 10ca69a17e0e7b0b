/*
 * Times every repeating monitor tick by filtering the application's events and writing each time
 * into a file mapped into memory. installFromEnvironment creates the filter only when
 * KAVELIN_TICK_TIMES is set. The constructor sizes and maps the file once. eventFilter picks out a
 * repeating QTimer whose interval is Monitor::TickIntervalMs, delivers its event itself between a
 * clock start and stop, and stores the nanoseconds as one fixed-width line. Without a mapping,
 * every event passes through untouched.
 */
#include "tick_times.h"

#include "monitor.h"

#include <QTimer>
#include <QTimerEvent>

#include <algorithm>
#include <cstdio>
#include <cstring>

void TickTimes::installFromEnvironment(QObject *application)
{
    // An unset or empty variable creates no filter, so the run's events are not touched.
    const QString path = qEnvironmentVariable("KAVELIN_TICK_TIMES");
    if (path.isEmpty())
        return;
    // Parented to the application, so the filter and its mapping last as long as it does.
    auto *times = new TickTimes(path, application);
    application->installEventFilter(times);
}

TickTimes::TickTimes(const QString &path, QObject *parent) : QObject(parent), m_file(path)
{
    // The file is emptied, grown to Capacity × LineBytes (262,144 × 13 = 3,407,872 bytes) and
    // mapped whole, so each later line is only a memory copy.
    if (m_file.open(QIODevice::ReadWrite | QIODevice::Truncate)
        && m_file.resize(Capacity * LineBytes))
        m_lines = m_file.map(0, Capacity * LineBytes);
    // Any failed step leaves m_lines null, and eventFilter then lets every event through.
    if (!m_lines)
        qWarning("KAVELIN_TICK_TIMES: cannot write %s", qPrintable(path));
}

bool TickTimes::eventFilter(QObject *watched, QEvent *event)
{
    // m_timing stops timing inside a tick: a timer event delivered by the tick's own pending
    // events passes untimed, and its time counts in the outer line. Once Capacity lines are
    // written, no more ticks are timed.
    if (event->type() != QEvent::Timer || m_timing || !m_lines || m_count == Capacity)
        return false;
    const auto *timer = qobject_cast<QTimer *>(watched);
    if (!timer || timer->isSingleShot() || timer->interval() != Monitor::TickIntervalMs)
        return false;
    m_timing = true;
    m_clock.start();
    // The event is delivered here, so returning true keeps Qt from delivering it a second time.
    watched->event(event);
    const qint64 nanoseconds = m_clock.nsecsElapsed();
    m_timing = false;
    char line[LineBytes + 1];
    // Twelve digits and a newline fill exactly LineBytes; the extra byte holds snprintf's
    // terminating NUL, which memcpy leaves out. For example, 1,234,567 ns becomes
    // "000001234567\n". The clamp keeps a negative or over-long time from widening the line.
    std::snprintf(line, sizeof line, "%012lld\n", std::clamp(nanoseconds, 0LL, 999'999'999'999LL));
    std::memcpy(m_lines + m_count * LineBytes, line, LineBytes);
    ++m_count;
    return true;
}
