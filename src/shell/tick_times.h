#pragma once

#include <QElapsedTimer>
#include <QFile>
#include <QObject>

// For the benchmarks: the time of each monitor tick of the running program, in nanoseconds,
// one line per tick to a file. The monitor's Timer1 is known by its interval; a tick is timed
// from the timer's event to the end of everything the tick ran, pending events included.
class TickTimes final : public QObject
{
public:
    // Installed on the application when KAVELIN_TICK_TIMES names a file; none otherwise.
    static void installFromEnvironment(QObject *application);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit TickTimes(const QString &path, QObject *parent);

    QFile m_file;
    QElapsedTimer m_clock;
    bool m_timing = false;
};
