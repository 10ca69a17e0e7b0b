#include "heartbeat.h"

#include "link_event.h"
#include "process_stat.h"
#include "records_folder.h"

#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr int kBeatMilliseconds = 30000;
constexpr int kBeatFd = 3;
constexpr int kFolderFd = 4;
// One byte of it per pppd, at the pppd's pid, locked by its heartbeat.
constexpr const char *kHeartbeatsLock = "heartbeats.lock";

// Whether the stamp was written whole; one that was not (a full disk) is tried again at the
// next beat. The boot clock only grows, so each stamp covers the one before it whole.
bool stamp(int fd)
{
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    const std::string text = std::to_string(now.tv_sec) + '\n';
    return pwrite(fd, text.data(), text.size(), 0) == static_cast<ssize_t>(text.size());
}

// The pppd's byte of the root-only lock file, held while this process lives.
bool lockOnePerPppd(pid_t pid)
{
    const int lock =
        OpenRecordsFile(kFolderFd, kHeartbeatsLock, O_RDWR | O_CREAT, kRootOnlyMode);
    struct flock range {};
    range.l_type = F_WRLCK;
    range.l_whence = SEEK_SET;
    range.l_start = pid;
    range.l_len = 1;
    return lock >= 0 && fcntl(lock, F_OFD_SETLK, &range) == 0;
}

// The pppd has ended: its call's end goes on record, then its heartbeat file goes. Where the
// end cannot be written the file keeps the last moment the pppd was seen alive.
[[noreturn]] void end(const std::string &bootId, const HookPppd &pppd)
{
    timespec boot{};
    timespec wall{};
    clock_gettime(CLOCK_BOOTTIME, &boot);
    clock_gettime(CLOCK_REALTIME, &wall);
    LinkEvent down;
    down.up = false;
    down.bootId = bootId;
    down.pid = pppd.pid;
    down.startTicks = pppd.startTicks;
    down.boot = boot.tv_sec;
    down.wall = wall.tv_sec;
    if (!bootId.empty() && AppendDownRecord(kFolderFd, down))
        unlinkat(kFolderFd, HeartbeatFileName(bootId, pppd.pid, pppd.startTicks).c_str(), 0);
    else
        stamp(kBeatFd);
    _exit(0);
}

[[noreturn]] void beat(const std::string &bootId, const HookPppd &pppd)
{
    // One heartbeat per pppd: one started for an earlier link of the same pppd goes on.
    if (!lockOnePerPppd(pppd.pid))
        _exit(0);
    const long handle = syscall(SYS_pidfd_open, pppd.pid, 0);
    if (handle < 0 || !ProcessIsAlive(bootId, bootId, pppd.pid, pppd.startTicks))
        end(bootId, pppd);
    pollfd ended{static_cast<int>(handle), POLLIN, 0};
    for (;;) {
        stamp(kBeatFd);
        const int ready = poll(&ended, 1, kBeatMilliseconds);
        if (ready > 0)
            end(bootId, pppd);
        if (ready < 0 && errno != EINTR)
            _exit(0);
    }
}

} // namespace

void StartHeartbeat(int folder, const std::string &bootId, const HookPppd &pppd)
{
    const int file =
        OpenRecordsFile(folder, HeartbeatFileName(bootId, pppd.pid, pppd.startTicks).c_str(),
                        O_WRONLY | O_CREAT, kReadableRecordMode);
    if (file < 0)
        return;
    const pid_t child = fork();
    if (child == 0) {
        // A session of its own, and a grandchild, so that neither run-parts nor pppd waits
        // for it and pppd's signals to its scripts do not reach it.
        setsid();
        if (fork() != 0)
            _exit(0);
        // Moved above the fixed places first, so that neither lands on the other.
        const int beatCopy = fcntl(file, F_DUPFD, kFolderFd + 1);
        const int folderCopy = fcntl(folder, F_DUPFD, kFolderFd + 1);
        const int null = open("/dev/null", O_RDWR);
        if (null < 0 || beatCopy < 0 || folderCopy < 0 || dup2(null, STDIN_FILENO) < 0
            || dup2(null, STDOUT_FILENO) < 0 || dup2(null, STDERR_FILENO) < 0
            || dup2(beatCopy, kBeatFd) < 0 || dup2(folderCopy, kFolderFd) < 0)
            _exit(0);
        close_range(kFolderFd + 1, ~0U, 0);
        if (chdir("/") != 0)
            _exit(0);
        beat(bootId, pppd);
    }
    close(file);
    if (child > 0) {
        while (waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
        }
    }
}
