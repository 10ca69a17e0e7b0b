#include "heartbeat.h"

#include "process_stat.h"
#include "records_folder.h"

#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/file.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr int kBeatMilliseconds = 30000;
constexpr int kBeatFd = 3;

// Whether the stamp was written whole; one that was not (a full disk) is tried again at the
// next beat. The boot clock only grows, so each stamp covers the one before it whole.
bool stamp(int fd)
{
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    const std::string text = std::to_string(now.tv_sec) + '\n';
    return pwrite(fd, text.data(), text.size(), 0) == static_cast<ssize_t>(text.size());
}

[[noreturn]] void beat(const HookPppd &pppd)
{
    // One heartbeat per pppd: one started for an earlier link of the same pppd goes on.
    if (flock(kBeatFd, LOCK_EX | LOCK_NB) != 0)
        _exit(0);
    const long handle = syscall(SYS_pidfd_open, pppd.pid, 0);
    const std::string bootId = ReadBootId();
    if (handle < 0 || !ProcessIsAlive(bootId, bootId, pppd.pid, pppd.startTicks)) {
        stamp(kBeatFd);
        _exit(0);
    }
    pollfd ended{static_cast<int>(handle), POLLIN, 0};
    for (;;) {
        stamp(kBeatFd);
        const int ready = poll(&ended, 1, kBeatMilliseconds);
        if (ready > 0) {
            stamp(kBeatFd);
            _exit(0);
        }
        if (ready < 0 && errno != EINTR)
            _exit(0);
    }
}

} // namespace

void StartHeartbeat(int folder, const std::string &fileName, const HookPppd &pppd)
{
    const int file = OpenRecordsFile(folder, fileName.c_str(), O_WRONLY | O_CREAT);
    if (file < 0)
        return;
    const pid_t child = fork();
    if (child == 0) {
        // A session of its own, and a grandchild, so that neither run-parts nor pppd waits
        // for it and pppd's signals to its scripts do not reach it.
        setsid();
        if (fork() != 0)
            _exit(0);
        const int null = open("/dev/null", O_RDWR);
        if (null < 0 || dup2(null, STDIN_FILENO) < 0 || dup2(null, STDOUT_FILENO) < 0
            || dup2(null, STDERR_FILENO) < 0 || dup2(file, kBeatFd) < 0)
            _exit(0);
        close_range(kBeatFd + 1, ~0U, 0);
        if (chdir("/") != 0)
            _exit(0);
        beat(pppd);
    }
    close(file);
    if (child > 0) {
        while (waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
        }
    }
}
