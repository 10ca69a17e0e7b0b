#pragma once

// "Let pending window events run" from inside a long handler.
class EventPump
{
public:
    virtual ~EventPump() = default;
    virtual void processEvents() = 0;
    // Blocks the calling thread for the given time (the splash's second, the exit's wait).
    virtual void sleep(int milliseconds) = 0;
};
