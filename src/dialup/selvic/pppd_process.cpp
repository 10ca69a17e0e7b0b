#include "pppd_process.h"

#include "pppd_options.h"
#include "process_stat.h"
#include "system_root.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <mutex>
#include <optional>
#include <poll.h>
#include <string_view>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <vector>

namespace {

// A zombie (or a dead task) has ended; only its exit status waits to be collected.
bool hasEnded(char state)
{
    return state == 'Z' || state == 'X';
}

constexpr std::string_view kPppdName = "pppd";
constexpr std::string_view kStandInName = "kavelin-fake-pppd";

bool isPppdName(std::string_view comm)
{
    // comm holds at most 15 characters of the program's name.
    return comm == kPppdName || comm == kStandInName.substr(0, 15);
}

// The stand-in counts only in a sandbox, where every file it writes lies under the root.
bool isSandboxedStandIn(const std::string &procDir)
{
    if (SystemRoot() == std::filesystem::path("/"))
        return false;
    std::string target(4096, '\0');
    const ssize_t length = readlink((procDir + "/exe").c_str(), target.data(), target.size());
    if (length <= 0 || static_cast<std::size_t>(length) >= target.size())
        return false;
    target.resize(static_cast<std::size_t>(length));
    return std::filesystem::path(target).filename() == kStandInName;
}

// The effective user of the process, from /proc/PID/status ("Uid: real effective ...").
bool runsAsRoot(const std::string &procDir)
{
    const std::string status = ReadSmallFile(procDir + "/status", 1 << 14);
    const std::size_t at = status.find("\nUid:");
    if (at == std::string::npos)
        return false;
    char *end = nullptr;
    std::strtoul(status.c_str() + at + 5, &end, 10);
    const char *effective = end;
    const unsigned long uid = std::strtoul(effective, &end, 10);
    return end != effective && uid == 0;
}

// Its name and arguments are the process's own to choose; its executable is not. Where /proc
// hides the executable (a process of another user, or one running set-user-ID such as
// Debian's pppd), only a pppd running as root can be one.
bool runsPppd(const std::string &procDir, std::string_view comm)
{
    struct stat executable {};
    if (stat((procDir + "/exe").c_str(), &executable) == 0)
        return IsSystemPppd(executable) || isSandboxedStandIn(procDir);
    return (errno == EACCES || errno == EPERM) && comm == kPppdName && runsAsRoot(procDir);
}

bool hasWord(const std::vector<std::string> &words, std::string_view word)
{
    return std::find(words.begin(), words.end(), word) != words.end();
}

bool isPlainName(std::string_view name)
{
    return !name.empty() && name.front() != '.' && name.find('/') == std::string_view::npos;
}

// What the command line and the options files tell, read once per process.
struct Options
{
    std::string calledPeer;
    bool dialsOnDemand = false;
};

// None while the command line is empty: a process caught in exec, between taking its new name
// and laying out its arguments, shows none yet.
std::optional<Options> readOptions(const std::string &procDir)
{
    const std::vector<std::string> words = ProcessCommandLine(procDir);
    if (words.empty())
        return std::nullopt;
    Options options;
    options.calledPeer = PppdCalledPeer(words);
    options.dialsOnDemand = hasWord(words, "demand")
                            || hasWord(ReadPppdOptionWords(UnderRoot("/etc/ppp/options")), "demand")
                            || (isPlainName(options.calledPeer)
                                && hasWord(ReadPppdOptionWords(UnderRoot("/etc/ppp/peers") / options.calledPeer),
                                           "demand"));
    return options;
}

std::mutex optionsMutex;
std::map<std::pair<pid_t, unsigned long long>, Options> knownOptions;

// True when pid is alive and is pppd (or the stand-in); fills process.
bool readPppdProcess(pid_t pid, PppdProcess &process)
{
    if (pid <= 0)
        return false;
    const std::string procDir = "/proc/" + std::to_string(pid);
    std::string comm = ReadSmallFile(procDir + "/comm", 64);
    if (!comm.empty() && comm.back() == '\n')
        comm.pop_back();
    if (!isPppdName(comm))
        return false;
    const ProcessStat stat = ReadProcessStat(procDir);
    const long ticksPerSecond = sysconf(_SC_CLK_TCK);
    if (hasEnded(stat.state) || !stat.hasStart || ticksPerSecond <= 0 || !runsPppd(procDir, comm))
        return false;
    process.startTicks = stat.startTicks;
    process.startedAtBoot = static_cast<double>(stat.startTicks) / static_cast<double>(ticksPerSecond);

    const std::lock_guard lock(optionsMutex);
    const auto key = std::make_pair(pid, stat.startTicks);
    auto known = knownOptions.find(key);
    if (known == knownOptions.end()) {
        std::optional<Options> options = readOptions(procDir);
        if (!options)
            return false;
        // A pid names one process at a time: options kept for an earlier one are stale.
        std::erase_if(knownOptions, [pid](const auto &entry) { return entry.first.first == pid; });
        known = knownOptions.emplace(key, std::move(*options)).first;
    }
    process.calledPeer = known->second.calledPeer;
    process.dialsOnDemand = known->second.dialsOnDemand;
    return true;
}

// A verified pppd and the handle that tells when it ends.
struct Watched
{
    int handle = -1;
    PppdProcess process;
};

std::mutex watchedMutex;
std::map<pid_t, Watched> watched;

// The handles of those that have not ended; poll marks the ended ones.
bool stillRunning(std::vector<pollfd> &handles)
{
    if (handles.empty())
        return true;
    for (pollfd &handle : handles) {
        handle.events = POLLIN;
        handle.revents = 0;
    }
    int ready = 0;
    do
        ready = poll(handles.data(), handles.size(), 0);
    while (ready < 0 && errno == EINTR);
    return ready >= 0;
}

// Reads pid from /proc and, where the kernel offers process handles, keeps one for it. The
// handle is taken first: if it has not ended after the reading, the reading was of its process.
void watchNew(pid_t pid, std::map<pid_t, PppdProcess> &live)
{
    const long handle = syscall(SYS_pidfd_open, pid, 0);
    PppdProcess process;
    if (handle < 0 && errno == ESRCH)
        return;
    if (!readPppdProcess(pid, process)) {
        if (handle >= 0)
            close(static_cast<int>(handle));
        return;
    }
    if (handle >= 0) {
        std::vector<pollfd> check{{static_cast<int>(handle), 0, 0}};
        if (!stillRunning(check) || check.front().revents != 0) {
            close(static_cast<int>(handle));
            return;
        }
        watched.emplace(pid, Watched{static_cast<int>(handle), process});
    }
    live.emplace(pid, std::move(process));
}

} // namespace

std::map<pid_t, PppdProcess> LivePppdProcesses(const std::vector<pid_t> &pids)
{
    const std::lock_guard lock(watchedMutex);
    // Handles of pppds no pid file names any more are let go.
    for (auto it = watched.begin(); it != watched.end();) {
        if (std::find(pids.begin(), pids.end(), it->first) != pids.end()) {
            ++it;
            continue;
        }
        close(it->second.handle);
        it = watched.erase(it);
    }
    std::vector<pollfd> handles;
    for (const auto &[pid, entry] : watched)
        handles.push_back({entry.handle, 0, 0});
    const bool polled = stillRunning(handles);
    std::map<pid_t, PppdProcess> live;
    auto handle = handles.begin();
    for (auto it = watched.begin(); it != watched.end(); ++handle) {
        if (polled && handle->revents == 0) {
            live.emplace(it->first, it->second.process);
            ++it;
            continue;
        }
        close(it->second.handle);
        it = watched.erase(it);
    }
    for (pid_t pid : pids) {
        if (pid > 0 && !live.contains(pid))
            watchNew(pid, live);
    }
    return live;
}

bool LivePppdProcessesUnchanged(const std::vector<pid_t> &pids)
{
    const std::lock_guard lock(watchedMutex);
    if (watched.size() != pids.size())
        return false;
    std::vector<pollfd> handles;
    for (pid_t pid : pids) {
        const auto found = watched.find(pid);
        if (found == watched.end())
            return false;
        handles.push_back({found->second.handle, 0, 0});
    }
    return stillRunning(handles)
           && std::all_of(handles.begin(), handles.end(), [](const pollfd &handle) { return handle.revents == 0; });
}

double KernelClockSeconds(clockid_t clock)
{
    // The system call itself: a wrapper of clock_gettime (libfaketime) fakes this process's
    // clocks only, while the kernel's wall clock stamps files and its boot clock counts links.
    timespec time{};
    if (syscall(SYS_clock_gettime, clock, &time) != 0)
        return 0;
    return static_cast<double>(time.tv_sec) + time.tv_nsec / 1e9;
}

double BootClockNow()
{
    return KernelClockSeconds(CLOCK_BOOTTIME);
}

double WallClockAtBoot()
{
    // The boot clock read between two readings of the wall clock, so that neither lags the other.
    const double wallBefore = KernelClockSeconds(CLOCK_REALTIME);
    const double bootNow = BootClockNow();
    const double wallAfter = KernelClockSeconds(CLOCK_REALTIME);
    return (wallBefore + wallAfter) / 2 - bootNow;
}
