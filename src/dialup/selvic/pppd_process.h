#pragma once

#include <string>
#include <sys/types.h>

// What /proc tells about a process that a pid file names. /proc is the running system's
// own, never under the root.
struct PppdProcess
{
    // Clock ticks after boot at which it started: with the pid, what names this process.
    unsigned long long startTicks = 0;
    // The same moment on the boot-time clock, in seconds.
    double startedAtBoot = 0;
    // The dial-up entry it was called with ("call NAME"), empty when none.
    std::string calledPeer;
    // Started with the demand option: on its command line, in /etc/ppp/options or in the
    // peer file it was called with.
    bool dialsOnDemand = false;
};

// True when pid is alive and is pppd (or the stand-in kavelin-fake-pppd); fills process.
bool ReadPppdProcess(pid_t pid, PppdProcess &process);

// Seconds on the boot-time clock now.
double BootClockNow();

// The wall-clock moment at which the system booted, as the kernel keeps it now: a wall-clock
// time minus this is that moment on the boot-time clock. The kernel moves it whenever the
// wall clock is set, and it does not follow a wall clock faked for this process alone.
double WallClockAtBoot();
