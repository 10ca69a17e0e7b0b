#include "hook_pppd.h"

#include "pppd_database.h"
#include "pppd_options.h"
#include "process_stat.h"

#include <cstdint>
#include <cstdlib>
#include <map>
#include <vector>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// An ancestor this far up is no longer pppd's script.
constexpr int kMaxAncestors = 16;

bool sameFile(const struct stat &a, const struct stat &b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

bool isStandIn(const struct stat &executable, const std::string &standIn)
{
    struct stat binary {};
    return !standIn.empty() && stat(standIn.c_str(), &binary) == 0 && S_ISREG(binary.st_mode)
           && sameFile(binary, executable)
           && (binary.st_uid == 0 || binary.st_uid == geteuid());
}

// The entry, from what pppd itself keeps: the CALL_FILE of its own database record (written
// by this pppd at its start, before any script runs), else the LINKNAME pppd handed its
// scripts where that record holds the same name. Without a record (a pppd built without its
// database, the stand-in), the peer of its command line's call option read as pppd reads it.
std::string linkEntry(const std::string &procDir, pid_t pid, const std::string &database)
{
    std::uint32_t hashSize = 0;
    std::map<pid_t, PppdRecord> records;
    std::vector<char> bytes;
    const bool read = ReadPppdDatabase(database, hashSize, records, bytes) == PppdDatabaseState::Read;
    const auto found = read ? records.find(pid) : records.end();
    if (found == records.end())
        return PppdCalledPeer(ProcessCommandLine(procDir));
    if (!found->second.calledPeer.empty())
        return found->second.calledPeer;
    const char *linkName = std::getenv("LINKNAME");
    return linkName && *linkName && found->second.linkName == linkName ? std::string(linkName)
                                                                        : std::string();
}

} // namespace

bool FindHookPppd(const std::string &root, const std::string &standIn, HookPppd &pppd)
{
    const long ticksPerSecond = sysconf(_SC_CLK_TCK);
    pid_t pid = getppid();
    for (int depth = 0; depth < kMaxAncestors && pid > 1 && ticksPerSecond > 0; ++depth) {
        const std::string procDir = "/proc/" + std::to_string(pid);
        const ProcessStat before = ReadProcessStat(procDir);
        struct stat executable {};
        if (!before.hasStart || stat((procDir + "/exe").c_str(), &executable) != 0)
            return false;
        const bool system = IsSystemPppd(executable);
        if (system || isStandIn(executable, standIn)) {
            // Read again: the same process throughout, not one that took its pid meanwhile.
            const ProcessStat after = ReadProcessStat(procDir);
            if (!after.hasStart || after.startTicks != before.startTicks)
                return false;
            pppd.pid = pid;
            pppd.startTicks = before.startTicks;
            pppd.startedAtBoot = static_cast<double>(before.startTicks) / ticksPerSecond;
            pppd.standIn = !system;
            // Debian's pppd keeps its database in the system's /var/run; the stand-in under its root.
            pppd.entry = linkEntry(procDir, pid,
                                   (system ? std::string() : root) + "/var/run/pppd2.tdb");
            return true;
        }
        pid = before.parent;
    }
    return false;
}
