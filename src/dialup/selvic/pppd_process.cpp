#include "pppd_process.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string_view>
#include <unistd.h>

namespace {

// The start time is known to whole seconds of boot time plus clock ticks, so allow for rounding.
constexpr double kStartSlackSeconds = 2.0;

std::string readSmallFile(const char *path, std::size_t limit)
{
    std::string text;
    const int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return text;
    text.resize(limit);
    std::size_t filled = 0;
    while (filled < limit) {
        const ssize_t got = read(fd, text.data() + filled, limit - filled);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        filled += static_cast<std::size_t>(got);
    }
    close(fd);
    text.resize(filled);
    return text;
}

// Read once: the boot time is fixed for the life of the system.
double bootTime()
{
    static const double seconds = [] {
        const std::string stat = readSmallFile("/proc/stat", 1 << 16);
        const std::size_t at = stat.find("\nbtime ");
        return at == std::string::npos ? 0.0 : std::strtod(stat.c_str() + at + 7, nullptr);
    }();
    return seconds;
}

struct ProcessStat
{
    char state = 0;
    // Seconds since the epoch at which the process started, negative when unknown.
    double started = -1;
};

ProcessStat readProcessStat(const std::string &procDir)
{
    ProcessStat result;
    const std::string stat = readSmallFile((procDir + "/stat").c_str(), 4096);
    // The command name in parentheses may hold blanks and parentheses; fields follow the last ')'.
    const std::size_t close = stat.rfind(')');
    if (close == std::string::npos || close + 2 >= stat.size())
        return result;
    result.state = stat[close + 2];
    const char *field = stat.c_str() + close + 1;
    // starttime is field 22; the text after ')' begins with field 3.
    for (int index = 3; index < 22 && *field; ++index) {
        field = std::strchr(field + 1, ' ');
        if (!field)
            return result;
    }
    const double ticks = std::strtod(field, nullptr);
    const long ticksPerSecond = sysconf(_SC_CLK_TCK);
    if (ticksPerSecond <= 0 || bootTime() <= 0)
        return result;
    result.started = bootTime() + ticks / static_cast<double>(ticksPerSecond);
    return result;
}

// A zombie (or a dead task) has ended; only its exit status waits to be collected.
bool hasEnded(char state)
{
    return state == 'Z' || state == 'X';
}

bool isPppdName(std::string_view comm)
{
    // comm holds at most 15 characters of the program's name.
    return comm == "pppd" || comm == std::string_view("kavelin-fake-pppd").substr(0, 15);
}

} // namespace

bool VerifyPppd(pid_t pid, double notAfter, PppdProcess &process)
{
    if (pid <= 0)
        return false;
    const std::string procDir = "/proc/" + std::to_string(pid);
    std::string comm = readSmallFile((procDir + "/comm").c_str(), 64);
    if (!comm.empty() && comm.back() == '\n')
        comm.pop_back();
    if (!isPppdName(comm))
        return false;
    const ProcessStat stat = readProcessStat(procDir);
    if (hasEnded(stat.state) || stat.started < 0 || stat.started > notAfter + kStartSlackSeconds)
        return false;

    const std::string commandLine = readSmallFile((procDir + "/cmdline").c_str(), 1 << 16);
    process.calledPeer.clear();
    std::string_view previous;
    for (std::size_t begin = 0; begin < commandLine.size();) {
        std::size_t end = commandLine.find('\0', begin);
        if (end == std::string::npos)
            end = commandLine.size();
        const std::string_view argument(commandLine.data() + begin, end - begin);
        if (previous == "call" && !argument.empty())
            process.calledPeer.assign(argument);
        previous = argument;
        begin = end + 1;
    }
    return true;
}
