#pragma once

#include "clock.h"

// A clock that stands still until a test moves it.
class FakeClock final : public Clock
{
public:
    explicit FakeClock(const QDateTime &start = QDateTime()) : current(start) {}

    QDateTime now() const override { return current; }
    // The boot clock runs with the wall clock from bootAt, unless the test has none.
    qint64 bootSeconds() const override
    {
        return bootAt.isValid() ? bootAt.secsTo(current) : -1;
    }
    QDateTime bootAt;
    void set(const QDateTime &time) { current = time; }
    void advanceMs(qint64 milliseconds) { current = current.addMSecs(milliseconds); }
    // The wall clock is set by `seconds`; the boot clock runs on.
    void stepWall(qint64 seconds)
    {
        current = current.addSecs(seconds);
        if (bootAt.isValid())
            bootAt = bootAt.addSecs(seconds);
    }

private:
    QDateTime current;
};
