#pragma once

#include <ctime>
#include <map>
#include <string>
#include <sys/types.h>
#include <vector>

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

// The live pppds among pids: processes running root's pppd binary, or under SELVIC_ROOT the
// stand-in kavelin-fake-pppd, whatever their names and arguments. Each is read from /proc when
// first seen and then watched through a process handle: one poll tells whether any of them
// has ended since, and a pid that has ended is read afresh, since another process may have it.
std::map<pid_t, PppdProcess> LivePppdProcesses(const std::vector<pid_t> &pids);

// True when pids are the pppds LivePppdProcesses last found live, each watched through its
// handle, and none of them has ended since: what it found stands.
bool LivePppdProcessesUnchanged(const std::vector<pid_t> &pids);

// Seconds on the kernel's clock, whatever this process's own clock functions are made to say.
double KernelClockSeconds(clockid_t clock);

// Seconds on the boot-time clock now.
double BootClockNow();

// The wall-clock moment at which the system booted, as the kernel keeps it now, to the
// microsecond: a kernel wall-clock time minus this is that moment on the boot-time clock. The
// kernel moves it whenever the wall clock is set; a wall clock faked for this process alone
// does not move it.
double WallClockAtBoot();
