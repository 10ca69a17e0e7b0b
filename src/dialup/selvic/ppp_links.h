#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

// A verified pppd found through its pid files.
struct PppLink
{
    pid_t pid = 0;
    // With the pid and the boot, what names the link: pppd's start in clock ticks after boot.
    unsigned long long startTicks = 0;
    // The peer it was called with, else its linkname, else its interface.
    std::string entry;
    // True while a call is up: its unit's pid file is its own (pppd removes it when a link
    // ends, unless it dials on demand), and pppd's database, where it has one, shows the
    // link up rather than waiting for traffic, dialing or ended.
    bool up = false;
    // Boot-time seconds at which the call came up (valid when up).
    double upSince = 0;
};

// Every verified pppd with a pid file under the root, links up first in the order they
// came up, then those waiting or dialing.
std::vector<PppLink> FindPppLinks();
