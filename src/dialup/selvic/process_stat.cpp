/*
 * Reads the kernel's per-process files under /proc and the boot id, and turns them into the values
 * that name one process over time: boot id, pid and start ticks. ReadProcessStat parses stat past
 * the command name, and ProcessIsAlive combines it with the boot id to tell whether a recorded
 * process is still the one running. ProcessCommandLine splits cmdline at its NULs. IsSystemPppd
 * matches a stat result against the binaries at two fixed paths.
 */
#include "process_stat.h"

#include "link_event.h"
#include "pppd_options.h"

#include <cstdlib>
#include <cstring>

ProcessStat ReadProcessStat(const std::string &procDir)
{
    ProcessStat result;
    const std::string stat = ReadSmallFile(procDir + "/stat", 4096);
    // The command name in parentheses may hold blanks and parentheses; fields follow the last ')'.
    const std::size_t close = stat.rfind(')');
    // At least a blank and the state letter must follow ')'; an empty or cut read returns the
    // default result, with state 0 and hasStart false.
    if (close == std::string::npos || close + 2 >= stat.size())
        return result;
    result.state = stat[close + 2];
    const char *field = stat.c_str() + close + 1;
    // The text after ')' begins with field 3; the parent is field 4, the start field 22.
    for (int index = 3; index < 22 && *field; ++index) {
        field = std::strchr(field + 1, ' ');
        if (!field)
            return result;
        if (index == 3)
            result.parent = static_cast<pid_t>(std::strtol(field + 1, nullptr, 10));
    }
    char *end = nullptr;
    result.startTicks = std::strtoull(field, &end, 10);
    result.hasStart = end != field;
    return result;
}

std::string ReadBootId()
{
    std::string id = ReadSmallFile("/proc/sys/kernel/random/boot_id", 64);
    while (!id.empty() && (id.back() == '\n' || id.back() == ' '))
        id.pop_back();
    // An id that fails the format check comes back empty, which ProcessIsAlive counts as not
    // alive.
    return IsBootId(id) ? id : std::string();
}

std::vector<std::string> ProcessCommandLine(const std::string &procDir)
{
    const std::string commandLine = ReadSmallFile(procDir + "/cmdline", 1 << 16);
    std::vector<std::string> words;
    for (std::size_t begin = 0; begin < commandLine.size();) {
        std::size_t end = commandLine.find('\0', begin);
        if (end == std::string::npos)
            end = commandLine.size();
        words.emplace_back(commandLine, begin, end - begin);
        begin = end + 1;
    }
    return words;
}

bool IsSystemPppd(const struct stat &executable)
{
    if (!S_ISREG(executable.st_mode) || executable.st_uid != 0)
        return false;
    // stat follows symbolic links, so a link at either path still matches by device and inode. A
    // copy of pppd elsewhere does not match.
    for (const char *path : {"/usr/sbin/pppd", "/sbin/pppd"}) {
        struct stat binary {};
        if (stat(path, &binary) == 0 && binary.st_dev == executable.st_dev
            && binary.st_ino == executable.st_ino)
            return true;
    }
    return false;
}

bool ProcessIsAlive(const std::string &bootId, const std::string &currentBootId, pid_t pid,
                    unsigned long long startTicks)
{
    // Pids and start ticks from another boot, or with no boot id, cannot name a process running
    // now.
    if (bootId.empty() || bootId != currentBootId || pid <= 0)
        return false;
    const ProcessStat stat = ReadProcessStat("/proc/" + std::to_string(pid));
    // A pid reused by a later process has other start ticks, so it fails this test.
    return stat.hasStart && stat.startTicks == startTicks && stat.state != 'Z'
           && stat.state != 'X';
}
