#include "link_records.h"

#include "link_event.h"
#include "pppd_options.h"
#include "pppd_process.h"
#include "process_stat.h"
#include "system_root.h"

#include <algorithm>
#include <cstdlib>
#include <fcntl.h>
#include <map>
#include <sstream>
#include <string_view>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr std::string_view kRecordsFolder = "/var/lib/kavelin";
constexpr std::string_view kRecordsFile = "links";
// The two together, placed under the root once for the look taken at every tick.
constexpr std::string_view kRecordsPath = "/var/lib/kavelin/links";
static_assert(kRecordsPath.substr(0, kRecordsFolder.size()) == kRecordsFolder
              && kRecordsPath.substr(kRecordsFolder.size() + 1) == kRecordsFile);
// Of a larger file only the newest part is read: the links of most concern ended last.
constexpr std::size_t kMaxReadBytes = 16 << 20;

// The folder's lock, shared with other readers, while the hook compacts under its exclusive
// one. Waited for a little only: a reader goes on without it rather than freeze.
class SharedFolderLock
{
public:
    explicit SharedFolderLock(const std::string &folder)
        : m_fd(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC))
    {
        for (int attempt = 0; m_fd >= 0 && attempt < 25; ++attempt) {
            if (flock(m_fd, LOCK_SH | LOCK_NB) == 0)
                return;
            usleep(20000);
        }
    }
    ~SharedFolderLock()
    {
        if (m_fd >= 0)
            close(m_fd);
    }
    SharedFolderLock(const SharedFolderLock &) = delete;
    SharedFolderLock &operator=(const SharedFolderLock &) = delete;

private:
    int m_fd;
};

// The records file's newest kMaxReadBytes in whole lines; empty when it is not a regular
// file. Opened without waiting, so a FIFO in its place never blocks.
std::string readNewestLines(const std::string &path)
{
    bool cut = false;
    std::string text = ReadFileEnd(path, kMaxReadBytes, cut);
    // Begun inside a line: that line is not whole.
    if (cut) {
        const std::size_t end = text.find('\n');
        text.erase(0, end == std::string::npos ? text.size() : end + 1);
    }
    // Nor is a last line without its newline: being written, or cut short by a writer that
    // died, and its first part may read as a shorter record.
    const std::size_t last = text.rfind('\n');
    text.resize(last == std::string::npos ? 0 : last + 1);
    return text;
}

// A link that went down during this boot cannot have come up before it: a CONNECT_TIME
// longer than the boot clock allows is not pppd's. A minute is left for the wall clock.
bool beforeThisBoot(int64_t up, int64_t down, int64_t boot)
{
    constexpr int64_t kSlack = 60;
    return boot >= 0 && down >= boot && up < boot - kSlack;
}

std::string linkKey(const LinkEvent &event)
{
    return event.version >= 2 ? HeartbeatFileName(event.bootId, event.pid, event.startTicks)
                              : "pid-" + std::to_string(event.pid);
}

// The length of a link from its down line and, where one was seen, its up line: the boot
// clock's span between them, the hook's own, where it has both (pppd's CONNECT_TIME can be
// set by a dialer); the recorded length only where it has not. -1 when neither tells it.
int64_t lengthOf(const LinkEvent &down, const LinkEvent *up, int64_t wallAtBoot)
{
    if (down.version < 2) {
        if (up || down.length < 0 || down.length > down.wall
            || beforeThisBoot(down.wall - down.length, down.wall, wallAtBoot))
            return up ? down.length : -1;
        return down.length;
    }
    if (!up)
        return down.length >= 0 && down.length <= down.boot ? down.length : -1;
    return down.boot - up->boot;
}

LinkRecord recordOf(const LinkEvent &event)
{
    LinkRecord link;
    link.entry = event.entry;
    link.pid = event.pid;
    link.bootId = event.bootId;
    link.startTicks = event.startTicks;
    return link;
}

// The boot-clock second of the last heartbeat of a link's pppd, -1 when none: an empty or
// missing file tells nothing of when the pppd was last alive.
int64_t lastHeartbeat(const std::filesystem::path &folder, const LinkEvent &up)
{
    const std::string text =
        ReadSmallFile(folder / HeartbeatFileName(up.bootId, up.pid, up.startTicks), 32);
    if (text.empty() || text.front() < '0' || text.front() > '9'
        || text.find_first_not_of("0123456789\n") != std::string::npos)
        return -1;
    return std::strtoll(text.c_str(), nullptr, 10);
}

// The records file's newest lines, read under the folder's shared lock.
std::string readRecords(const std::filesystem::path &folder)
{
    const SharedFolderLock lock(folder.string());
    return readNewestLines((folder / kRecordsFile).string());
}

// When the call came up on the boot clock: its up line's moment, else its end's less its
// length; -1 when neither tells it.
int64_t upBootOf(const LinkEvent &down, const LinkEvent *up, int64_t length)
{
    if (down.version < 2)
        return -1;
    if (up)
        return up->boot;
    return length >= 0 ? down.boot - length : -1;
}

} // namespace

std::vector<LinkRecord> ReadLinkRecords()
{
    // The first format's lines are stamped with the kernel's wall clock.
    const int64_t wallAtBoot = static_cast<int64_t>(WallClockAtBoot());
    const std::filesystem::path folder = UnderRoot(kRecordsFolder);
    std::istringstream file(readRecords(folder));
    std::vector<LinkRecord> links;
    std::map<std::string, LinkEvent> open;
    // The boot-clock second of each pppd's last down line, while no up follows it.
    std::map<std::string, int64_t> closedAt;
    std::string line;
    while (std::getline(file, line)) {
        LinkEvent event;
        if (!ParseLinkEvent(line, event))
            continue;
        const std::string key = linkKey(event);
        if (event.up) {
            open[key] = event;
            closedAt.erase(key);
            continue;
        }
        // A second down of a call already closed (its ip-down hook and its heartbeat both
        // wrote one): two calls of one pppd cannot overlap, so one that would is that call.
        const auto closed = closedAt.find(key);
        if (event.version >= 2 && closed != closedAt.end() && !open.contains(key)
            && (event.length < 0 || event.boot - event.length < closed->second))
            continue;
        if (event.version >= 2)
            closedAt[key] = event.boot;
        const auto found = open.find(key);
        const LinkEvent *up = nullptr;
        if (found != open.end() && found->second.entry == event.entry
            && (event.version < 2 ? found->second.wall <= event.wall
                                  : found->second.boot <= event.boot))
            up = &found->second;
        LinkRecord link = recordOf(event);
        link.length = lengthOf(event, up, wallAtBoot);
        link.connectTime = event.length;
        link.upBoot = upBootOf(event, up, link.length);
        link.down = event.wall;
        if (link.length >= 0)
            link.up = event.wall - link.length;
        else if (up)
            link.up = up->wall;
        else
            continue;
        if (found != open.end())
            open.erase(found);
        links.push_back(std::move(link));
    }

    // Ups without a down: ended at their last heartbeat once their pppd is gone.
    const std::string bootId = ReadBootId();
    for (const auto &[key, up] : open) {
        if (up.version < 2 || ProcessIsAlive(up.bootId, bootId, up.pid, up.startTicks))
            continue;
        LinkRecord link = recordOf(up);
        link.end = LinkRecord::End::LastAlive;
        link.upBoot = up.boot;
        const int64_t lastAlive = lastHeartbeat(folder, up);
        link.length = lastAlive >= 0 ? std::max<int64_t>(0, lastAlive - up.boot) : -1;
        link.up = up.wall;
        link.down = up.wall + std::max<int64_t>(0, link.length);
        links.push_back(std::move(link));
    }
    std::stable_sort(links.begin(), links.end(),
                     [](const LinkRecord &a, const LinkRecord &b) { return a.down < b.down; });
    return links;
}

RecordedCallUps::RecordedCallUps() : m_recordsFile{kRecordsPath} {}

RecordedCallUps::Marks RecordedCallUps::marksNow() const
{
    Marks marks;
    struct stat status {};
    if (stat(m_recordsFile.current().front().c_str(), &status) != 0)
        return marks;
    marks.exists = true;
    marks.device = status.st_dev;
    marks.inode = status.st_ino;
    marks.size = status.st_size;
    marks.modified = status.st_mtim.tv_sec * 1000000000LL + status.st_mtim.tv_nsec;
    marks.changed = status.st_ctim.tv_sec * 1000000000LL + status.st_ctim.tv_nsec;
    return marks;
}

bool RecordedCallUps::changed() const
{
    return !m_read || !(marksNow() == m_marks);
}

int64_t RecordedCallUps::upBoot(const std::string &bootId, pid_t pid, uint64_t startTicks)
{
    // Taken before the read, so that a line written during it is read again next time.
    const Marks marks = marksNow();
    if (!m_read || !(marks == m_marks)) {
        m_ups.clear();
        std::istringstream file(marks.exists ? readRecords(UnderRoot(kRecordsFolder))
                                             : std::string());
        std::string line;
        while (std::getline(file, line)) {
            LinkEvent event;
            if (!ParseLinkEvent(line, event) || event.version < 2)
                continue;
            if (event.up)
                m_ups[linkKey(event)] = event.boot;
            else
                m_ups.erase(linkKey(event));
        }
        m_marks = marks;
        m_read = true;
    }
    const auto found = m_ups.find(HeartbeatFileName(bootId, pid, startTicks));
    return found == m_ups.end() ? -1 : found->second;
}
