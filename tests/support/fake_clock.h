#pragma once

#include "clock.h"

// A clock that stands still until a test moves it.
class FakeClock final : public Clock
{
public:
    explicit FakeClock(const QDateTime &start = QDateTime()) : current(start) {}

    QDateTime now() const override { return current; }
    void set(const QDateTime &time) { current = time; }
    void advanceMs(qint64 milliseconds) { current = current.addMSecs(milliseconds); }

private:
    QDateTime current;
};
