#pragma once

#include "event_pump.h"

// Pending events through QCoreApplication; sleeping blocks the calling thread.
class ApplicationEventPump final : public EventPump
{
public:
    void processEvents() override;
    void sleep(int milliseconds) override;
};
