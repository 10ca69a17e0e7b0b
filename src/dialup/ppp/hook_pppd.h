#pragma once

#include <string>
#include <sys/types.h>

// The pppd that runs this hook, learnt from the hook's own ancestry and /proc.
struct HookPppd
{
    pid_t pid = 0;
    unsigned long long startTicks = 0;
    // Seconds of the boot clock at which it started.
    double startedAtBoot = 0;
    bool standIn = false;
    // The peer of its call option, else its link name where its database confirms it.
    std::string entry;
};

// The nearest ancestor whose executable is root's pppd binary, or, where standIn names a
// file, that very file (the stand-in pppd of a sandbox). False when there is none.
bool FindHookPppd(const std::string &root, const std::string &standIn, HookPppd &pppd);
