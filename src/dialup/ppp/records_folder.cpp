#include "records_folder.h"

#include "link_event.h"
#include "process_stat.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <set>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr const char *kRecordsFile = "links";
constexpr const char *kCompactedFile = "links.new";
// What the writers of the records file (the hook's up and down, the heartbeats and the
// compaction) take in turn. Root's alone: a user who could take it could hold every record
// back, and one who could outwait it could have a record written into a file being replaced.
constexpr const char *kWritersLock = "links.lock";
// Terminates a line a writer left without its newline (it was killed, or the disk was full)
// so that it never reads as a record, nor swallows the next one: no record ends in this word.
constexpr std::string_view kTornLineEnd = " torn\n";
// Compacted only past this size, so that an ordinary hang-up reads nothing back.
constexpr off_t kCompactAbove = 256 * 1024;
// Read back at most this much, as the library reads at most its newest part.
constexpr off_t kMaxReadBytes = 16 << 20;
// Kavelin books only this month's and last month's calls, and last month began at most 62
// days ago: a link that ended longer ago than that can never be booked again. 100 days
// leave room for a wall clock that was wrong for a while.
constexpr int64_t kKeepSeconds = 100 * 24 * 3600;

bool ownedAndClosed(const struct stat &status)
{
    return status.st_uid == geteuid() && (status.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

int openFolderBelow(int parent, const char *name)
{
    int folder = openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folder < 0 && errno == ENOENT && mkdirat(parent, name, 0755) == 0)
        folder = openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    return folder;
}

bool writeAll(int fd, std::string_view text)
{
    while (!text.empty()) {
        const ssize_t written = write(fd, text.data(), text.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        text.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

std::string readNewest(int fd, off_t size)
{
    const off_t from = size > kMaxReadBytes ? size - kMaxReadBytes : 0;
    std::string text(static_cast<std::size_t>(size - from), '\0');
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t got = pread(fd, text.data() + done, text.size() - done,
                                  from + static_cast<off_t>(done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        done += static_cast<std::size_t>(got);
    }
    text.resize(done);
    // Begun inside a line: that line is not whole.
    if (from > 0)
        text.erase(0, std::min(text.size(), text.find('\n') + 1));
    return text;
}

// The writers' lock, held until the descriptor is closed; -1 when it cannot be had. Only the
// hook holds it, and only for a bounded piece of work, so it is waited for.
int lockWriters(int folder)
{
    const int lock = OpenRecordsFile(folder, kWritersLock, O_RDONLY | O_CREAT, kRootOnlyMode);
    if (lock < 0)
        return -1;
    while (flock(lock, LOCK_EX) != 0) {
        if (errno != EINTR) {
            close(lock);
            return -1;
        }
    }
    return lock;
}

// Appends a line while the writers' lock is held, after terminating a torn last line.
bool appendLocked(int folder, std::string_view line)
{
    const int fd = OpenRecordsFile(folder, kRecordsFile, O_RDWR | O_APPEND | O_CREAT,
                                   kReadableRecordMode);
    if (fd < 0)
        return false;
    struct stat status {};
    char last = '\n';
    bool written = fstat(fd, &status) == 0
                   && (status.st_size == 0 || pread(fd, &last, 1, status.st_size - 1) == 1);
    if (written && last != '\n')
        written = writeAll(fd, kTornLineEnd);
    written = written && writeAll(fd, line);
    close(fd);
    return written;
}

std::string identityKey(const LinkEvent &event)
{
    return HeartbeatFileName(event.bootId, event.pid, event.startTicks);
}

// Ended long ago, by the boot clock for a line of this boot, else by the wall clock.
bool isOld(const LinkEvent &event, const std::string &bootId, int64_t bootNow, int64_t wallNow)
{
    if (event.version >= 2 && event.bootId == bootId)
        return event.boot < bootNow - kKeepSeconds;
    return event.wall < wallNow - kKeepSeconds;
}

// Heartbeat files whose pppd has no line left and has ended.
void removeStaleHeartbeats(int folder, const std::set<std::string> &kept, const std::string &bootId)
{
    const int listing = openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR *dir = listing >= 0 ? fdopendir(listing) : nullptr;
    if (!dir) {
        if (listing >= 0)
            close(listing);
        return;
    }
    std::vector<std::string> stale;
    while (const dirent *entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name.rfind("beat-", 0) != 0 || kept.contains(name))
            continue;
        // "beat-" BOOT-ID "-" PID "-" TICKS
        const std::size_t pidAt = 5 + 36 + 1;
        const std::size_t ticksAt = name.find('-', pidAt);
        if (name.size() <= pidAt || ticksAt == std::string::npos)
            continue;
        const std::string beatBoot = name.substr(5, 36);
        const pid_t pid = static_cast<pid_t>(std::strtol(name.c_str() + pidAt, nullptr, 10));
        const unsigned long long ticks = std::strtoull(name.c_str() + ticksAt + 1, nullptr, 10);
        if (!ProcessIsAlive(beatBoot, bootId, pid, ticks))
            stale.push_back(name);
    }
    for (const std::string &name : stale)
        unlinkat(folder, name.c_str(), 0);
    closedir(dir);
}

} // namespace

int OpenRecordsFolder(const std::string &root)
{
    if (root.empty() || root.front() != '/')
        return -1;
    int folder = open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    for (const char *name : {"var", "lib", "kavelin"}) {
        if (folder < 0)
            return -1;
        const int below = openFolderBelow(folder, name);
        close(folder);
        folder = below;
    }
    struct stat status {};
    if (folder >= 0 && (fstat(folder, &status) != 0 || !ownedAndClosed(status))) {
        close(folder);
        return -1;
    }
    return folder;
}

int OpenRecordsFile(int folder, const char *name, int flags, mode_t mode)
{
    const int fd = openat(folder, name, flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, mode);
    struct stat status {};
    if (fd < 0)
        return -1;
    if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || status.st_nlink != 1
        || !ownedAndClosed(status)
        || ((status.st_mode & 07777) != mode && fchmod(fd, mode) != 0)) {
        close(fd);
        return -1;
    }
    return fd;
}

bool AppendRecord(int folder, std::string_view line)
{
    const int lock = lockWriters(folder);
    const bool written = lock >= 0 && appendLocked(folder, line);
    if (lock >= 0)
        close(lock);
    return written;
}

bool AppendDownRecord(int folder, LinkEvent down)
{
    const int lock = lockWriters(folder);
    if (lock < 0)
        return false;
    const int fd = OpenRecordsFile(folder, kRecordsFile, O_RDONLY, kReadableRecordMode);
    struct stat status {};
    const std::string text = fd >= 0 && fstat(fd, &status) == 0 ? readNewest(fd, status.st_size)
                                                                : std::string();
    if (fd >= 0)
        close(fd);
    // The pppd's last whole line, from the end.
    const std::string key = identityKey(down);
    std::size_t end = text.rfind('\n');
    LinkEvent last;
    bool found = false;
    while (end != std::string::npos && end > 0 && !found) {
        const std::size_t begin = text.rfind('\n', end - 1);
        const std::size_t from = begin == std::string::npos ? 0 : begin + 1;
        found = ParseLinkEvent(std::string_view(text).substr(from, end - from), last)
                && last.version >= 2 && identityKey(last) == key;
        end = begin;
    }
    if (found && last.up)
        down.entry = last.entry;
    // Asked under the lock: a heartbeat writes only once its pppd has ended.
    const bool closed =
        (found && !last.up && !ProcessIsAlive(down.bootId, down.bootId, down.pid, down.startTicks))
        || down.entry.empty();
    const bool recorded = closed || appendLocked(folder, FormatLinkEvent(down));
    close(lock);
    return recorded;
}

void CompactRecords(int folder, const std::string &bootId, int64_t bootNow, int64_t wallNow)
{
    const int lock = lockWriters(folder);
    if (lock < 0)
        return;
    if (flock(folder, LOCK_EX | LOCK_NB) != 0) {
        close(lock);
        return;
    }
    const int fd = OpenRecordsFile(folder, kRecordsFile, O_RDONLY, kReadableRecordMode);
    struct stat status {};
    if (fd < 0 || fstat(fd, &status) != 0 || status.st_size <= kCompactAbove) {
        if (fd >= 0)
            close(fd);
        flock(folder, LOCK_UN);
        close(lock);
        return;
    }
    const std::string text = readNewest(fd, status.st_size);
    close(fd);

    std::string kept;
    std::set<std::string> keptBeats;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = text.find('\n', at);
        if (end == std::string::npos)
            break;
        const std::string_view line(text.data() + at, end - at);
        at = end + 1;
        LinkEvent event;
        if (!ParseLinkEvent(line, event))
            continue;
        // A link still up is kept however long ago it came up.
        if (isOld(event, bootId, bootNow, wallNow)
            && !(event.up && ProcessIsAlive(event.bootId, bootId, event.pid, event.startTicks)))
            continue;
        kept.append(line).push_back('\n');
        if (event.version >= 2)
            keptBeats.insert(identityKey(event));
    }

    unlinkat(folder, kCompactedFile, 0);
    const int out =
        OpenRecordsFile(folder, kCompactedFile, O_WRONLY | O_CREAT | O_EXCL, kReadableRecordMode);
    if (out >= 0) {
        const bool written = writeAll(out, kept) && fsync(out) == 0;
        close(out);
        if (written && renameat(folder, kCompactedFile, folder, kRecordsFile) == 0) {
            fsync(folder);
            removeStaleHeartbeats(folder, keptBeats, bootId);
        } else {
            unlinkat(folder, kCompactedFile, 0);
        }
    }
    flock(folder, LOCK_UN);
    close(lock);
}
