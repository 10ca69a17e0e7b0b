#pragma once

#include <QElapsedTimer>
#include <QFile>
#include <QObject>

// For the benchmarks: the time of each monitor tick of the running program, in nanoseconds,
// one line per tick to a file. The monitor's Timer1 is known by its interval; a tick is timed
// from the timer's event to the end of everything the tick ran, pending events included.
// The lines go into a mapping of the file, so that timing a tick adds no system call to the
// wakes the benchmarks measure (a write a tick added up to 30 µs to each). The file has room
// for Capacity lines; the bytes after the last line are zeros.
class TickTimes final : public QObject
{
public:
    // Installed on the application when KAVELIN_TICK_TIMES names a file; none otherwise.
    static void installFromEnvironment(QObject *application);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    static constexpr qsizetype Capacity = 1 << 18;
    static constexpr qsizetype LineBytes = 13;

    explicit TickTimes(const QString &path, QObject *parent);

    QFile m_file;
    uchar *m_lines = nullptr;
    qsizetype m_count = 0;
    QElapsedTimer m_clock;
    bool m_timing = false;
};
