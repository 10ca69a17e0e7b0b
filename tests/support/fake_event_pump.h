#pragma once

#include "event_pump.h"

#include <functional>

// Counts the points where pending events would run and runs an optional handler there, the
// way a timer or a click would fire inside a long operation.
class FakeEventPump final : public EventPump
{
public:
    void processEvents() override
    {
        ++processed;
        if (pending)
            pending();
    }
    void sleep(int milliseconds) override { slept += milliseconds; }

    std::function<void()> pending;
    int processed = 0;
    qint64 slept = 0;
};
