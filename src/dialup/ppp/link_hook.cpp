// kavelin-link-hook EVENT ROOT [STAND-IN]: records one link event of the pppd that runs the
// hook, as root, for Kavelin to book. EVENT is up or down; ROOT and STAND-IN are fixed in the
// hook script when it is installed. Nothing else is taken from outside: the link comes from
// the hook's ancestry and /proc. It never fails and returns at once, so pppd goes on.
#include "heartbeat.h"
#include "hook_pppd.h"
#include "link_event.h"
#include "process_stat.h"
#include "records_folder.h"

#include <cmath>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <sched.h>
#include <string>
#include <string_view>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// The dialer's limits and scheduling reach pppd and its scripts: a file-size limit would kill
// the hook mid-line, an idle class or nice value would let a dialer stretch a compaction.
// Reset before anything is written; a core of a root process is never left.
void shedDialersLimits()
{
    signal(SIGXFSZ, SIG_IGN);
    const rlimit unlimited{RLIM_INFINITY, RLIM_INFINITY};
    setrlimit(RLIMIT_FSIZE, &unlimited);
    const rlimit none{0, 0};
    setrlimit(RLIMIT_CORE, &none);
    const sched_param normal{};
    sched_setscheduler(0, SCHED_OTHER, &normal);
    setpriority(PRIO_PROCESS, 0, 0);
    // ioprio_set(IOPRIO_WHO_PROCESS, self, IOPRIO_CLASS_NONE): the class follows the nice value.
    constexpr int kIoprioWhoProcess = 1;
    syscall(SYS_ioprio_set, kIoprioWhoProcess, 0, 0);
}

int64_t clockSeconds(clockid_t clock)
{
    timespec now{};
    clock_gettime(clock, &now);
    return now.tv_sec;
}

// pppd's CONNECT_TIME, where it is one: pppd sets it itself at the link's end, but only when
// it could read the link's statistics; a dialer's "set CONNECT_TIME=" stands otherwise, and
// pppd counts it by the wall clock. So it counts only within the boot-clock time since that
// pppd started; -1 otherwise.
int64_t checkedConnectTime(const HookPppd &pppd, double bootNow)
{
    const char *text = std::getenv("CONNECT_TIME");
    if (!text || !*text || std::string_view(text).size() > 10
        || std::string_view(text).find_first_not_of("0123456789") != std::string_view::npos)
        return -1;
    const int64_t length = std::strtoll(text, nullptr, 10);
    const double alive = bootNow - pppd.startedAtBoot;
    return static_cast<double>(length) <= std::ceil(alive) ? length : -1;
}

void record(std::string_view event, const std::string &root, const std::string &standIn)
{
    HookPppd pppd;
    if (!FindHookPppd(root, standIn, pppd) || pppd.entry.empty()
        || pppd.entry.size() > kMaxLinkEntryBytes)
        return;
    const std::string bootId = ReadBootId();
    const int folder = OpenRecordsFolder(root);
    if (bootId.empty() || folder < 0)
        return;
    timespec boot{};
    clock_gettime(CLOCK_BOOTTIME, &boot);
    const double bootNow = static_cast<double>(boot.tv_sec) + boot.tv_nsec / 1e9;

    LinkEvent line;
    line.up = event == "up";
    line.bootId = bootId;
    line.pid = pppd.pid;
    line.startTicks = pppd.startTicks;
    line.boot = boot.tv_sec;
    line.wall = clockSeconds(CLOCK_REALTIME);
    line.length = line.up ? -1 : checkedConnectTime(pppd, bootNow);
    line.entry = pppd.entry;
    if (line.up && AppendRecord(folder, FormatLinkEvent(line)))
        StartHeartbeat(folder, bootId, pppd);
    else if (!line.up && AppendDownRecord(folder, line))
        CompactRecords(folder, bootId, line.boot, line.wall);
    close(folder);
}

} // namespace

int main(int argc, char **argv)
{
    shedDialersLimits();
    signal(SIGPIPE, SIG_IGN);
    umask(022);
    if (argc < 3 || argc > 4)
        return 0;
    const std::string_view event = argv[1];
    if (event != "up" && event != "down")
        return 0;
    try {
        record(event, argv[2], argc == 4 ? argv[3] : std::string());
    } catch (...) {
    }
    return 0;
}
