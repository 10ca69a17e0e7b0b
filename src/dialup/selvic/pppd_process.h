#pragma once

#include <string>
#include <sys/types.h>

// What /proc tells about a process that a pid file names. /proc is the running system's
// own, never under the root.
struct PppdProcess
{
    // The dial-up entry it was called with ("call NAME"), empty when none.
    std::string calledPeer;
};

// True when pid is alive, is pppd (or the stand-in kavelin-fake-pppd), and started no
// later than notAfter (seconds since the epoch): a pid file is written by its own pppd
// after it started, so a process that started later only reuses the pid.
bool VerifyPppd(pid_t pid, double notAfter, PppdProcess &process);
