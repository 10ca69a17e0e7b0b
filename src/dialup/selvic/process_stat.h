#pragma once

#include <string>
#include <sys/stat.h>
#include <sys/types.h>
#include <vector>

// What /proc/PID/stat tells about a process.
struct ProcessStat
{
    char state = 0;
    pid_t parent = 0;
    bool hasStart = false;
    // Clock ticks after boot at which it started: with the pid, what names this process.
    unsigned long long startTicks = 0;
};

// /proc's stat of the process whose folder is procDir ("/proc/PID"); hasStart false when
// it cannot be read.
ProcessStat ReadProcessStat(const std::string &procDir);

// This boot's id (/proc/sys/kernel/random/boot_id), empty when it cannot be read.
std::string ReadBootId();

// The process's arguments (/proc/PID/cmdline), word by word.
std::vector<std::string> ProcessCommandLine(const std::string &procDir);

// The file is the system's pppd binary (the very file, by device and inode), and root's.
bool IsSystemPppd(const struct stat &executable);

// The process pid of this boot that started at startTicks is still running (not a zombie).
bool ProcessIsAlive(const std::string &bootId, const std::string &currentBootId, pid_t pid,
                    unsigned long long startTicks);
