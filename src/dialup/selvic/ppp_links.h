#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

// A verified pppd found through its pid files.
struct PppLink
{
    pid_t pid = 0;
    // The peer it was called with, else its linkname, else its interface.
    std::string entry;
    // True while its interface exists: a pppN.pid, or a ppp-LINKNAME.pid naming an interface
    // whose own pid file names this pppd too.
    bool up = false;
    // Seconds since the epoch at which the link came up (valid when up).
    double upSince = 0;
};

// Every verified pppd with a pid file under the root, links up first in the order they
// came up, then those still dialing.
std::vector<PppLink> FindPppLinks();
