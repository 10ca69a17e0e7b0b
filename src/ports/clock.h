#pragma once

#include <QDateTime>

#include <time.h>

// The local clock and calendar; tests inject a fake one.
class Clock
{
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const = 0;
    // Whole seconds of the boot clock, which counts suspended time and which setting the
    // wall clock does not move; -1 when not known.
    virtual qint64 bootSeconds() const { return -1; }
};

class SystemClock final : public Clock
{
public:
    QDateTime now() const override { return QDateTime::currentDateTime(); }
    qint64 bootSeconds() const override
    {
        timespec time {};
        return clock_gettime(CLOCK_BOOTTIME, &time) == 0 ? qint64(time.tv_sec) : -1;
    }
};
