/*
 * Turns SIGTERM, SIGINT and SIGHUP into closeRequested through a self-pipe. The handler writes one
 * byte to a non-blocking pipe. A QSocketNotifier on the read end wakes the event loop, and drain
 * empties the pipe and emits once. The pipe ends live at file level and are shared by every
 * instance.
 */
#include "close_signals.h"

#include <QSocketNotifier>

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Index 0 is the read end and 1 the write end; -1 while no pipe is open.
int pipeEnds[2] = {-1, -1};

// Async-signal-safe: only write() of one byte.
void onSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(pipeEnds[1], &byte, 1);
}

const int CloseSignalNumbers[] = {SIGTERM, SIGINT, SIGHUP};

} // namespace

CloseSignals::CloseSignals(QObject *parent)
    : QObject(parent)
{
    // If the pipe cannot be made, neither a notifier nor a handler is installed, and the signals
    // keep their default action.
    if (::pipe2(pipeEnds, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    m_notifier = new QSocketNotifier(pipeEnds[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &CloseSignals::drain);

    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int number : CloseSignalNumbers)
        ::sigaction(number, &action, nullptr);
}

CloseSignals::~CloseSignals()
{
    for (int number : CloseSignalNumbers)
        ::signal(number, SIG_DFL);
    for (int &end : pipeEnds) {
        if (end >= 0)
            ::close(end);
        end = -1;
    }
}

void CloseSignals::drain()
{
    char bytes[64];
    // Reads until the non-blocking pipe is empty, so a burst of signals gives a single
    // closeRequested.
    while (::read(pipeEnds[0], bytes, sizeof bytes) > 0) {
    }
    Q_EMIT closeRequested();
}
