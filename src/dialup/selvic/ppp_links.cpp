#include "ppp_links.h"

#include "link_records.h"
#include "pppd_database.h"
#include "pppd_process.h"
#include "process_stat.h"
#include "system_root.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <string_view>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A process's start is known to clock ticks, a pid file's time on the boot clock to the
// second of the kernel's boot time.
constexpr double kStartSlackSeconds = 2.0;
// Files are stamped to the kernel's clock tick; a version a second old can no longer change
// within the same stamp.
constexpr double kSettleSeconds = 1.0;

struct PidFile
{
    pid_t pid = 0;
    bool unitFile = false;  // pppN.pid, else ppp-LINKNAME.pid
    std::string linkName;
    std::string interface;  // pppN of a unit file; the second line of a link file
    double writtenAtBoot = 0;
};

// What identifies one version of a file or folder. A version read a second or more after
// its last change stays what was read while these stay the same: any later change gives
// it a later change time.
struct Marks
{
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};
    timespec changed{};
    bool settled = false;
};

// A pid file as last read.
struct KnownFile
{
    Marks marks;
    pid_t pid = 0;
    std::string secondLine;
    double atBoot = 0;
};

// A folder's pid file names as last listed.
struct KnownFolder
{
    Marks marks;
    std::vector<std::string> names;
};

struct Known
{
    std::map<std::string, KnownFile> files;
    std::map<std::string, KnownFolder> folders;
};

// Tells whether anything may have changed in the pid folders since they were last scanned,
// so that an unchanged scan is not made again, at the cost of one read. inotify
// reports every pid file made, written, renamed or removed in a watched folder; the folder's
// own parent is watched for the folder being made, replaced or removed, and for a folder not
// there, its nearest ancestor there for the next folder on its way being made. Without
// inotify, or when a folder cannot be watched, a change is always possible.
class PidFolderWatch
{
public:
    PidFolderWatch() = default;
    PidFolderWatch(const PidFolderWatch &) = delete;
    PidFolderWatch &operator=(const PidFolderWatch &) = delete;
    ~PidFolderWatch()
    {
        if (m_handle >= 0)
            close(m_handle);
    }

    // True when nothing in folders has changed since they were armed.
    bool unchanged(const std::vector<std::string> &folders)
    {
        return m_armed && folders == m_folders && drained();
    }

    // Watches the folders from now on, and only what matters now: called before they are
    // scanned, so that any change the scan may not have seen is reported. The watch is kept
    // from one arming to the next, for closing it waits for the kernel's grace period, some
    // milliseconds of the tick that saw a line come up or go: a folder watched again keeps
    // its watch, a watch no longer wanted is removed, and what was queued is dropped, since
    // the scan that follows sees it.
    void arm(const std::vector<std::string> &folders)
    {
        if (m_handle < 0)
            m_handle = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        m_folders = folders;
        std::map<int, Interest> before;
        before.swap(m_interests);
        m_armed = m_handle >= 0;
        for (const std::string &folder : folders)
            m_armed = m_armed && watchFolder(folder);
        for (const auto &[watch, interest] : before) {
            if (!m_interests.contains(watch))
                inotify_rm_watch(m_handle, watch);
        }
        if (m_handle >= 0)
            drained();
    }

private:
    static constexpr std::uint32_t kPathEvents = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO
                                                 | IN_DELETE_SELF | IN_MOVE_SELF;
    static constexpr std::uint32_t kFolderEvents = kPathEvents | IN_MODIFY | IN_ATTRIB | IN_CLOSE_WRITE;
    static constexpr std::uint32_t kGone = IN_DELETE_SELF | IN_MOVE_SELF | IN_UNMOUNT | IN_IGNORED
                                           | IN_Q_OVERFLOW;

    // What matters of the events of one watched folder.
    struct Interest
    {
        bool pidFolder = false;
        std::vector<std::string> names;
    };

    // The folder watched where it stands, or the folder on its way that will be made first.
    bool watchFolder(const std::string &folder)
    {
        std::string at = folder;
        // Up to the nearest folder there.
        while (!add(at, at == folder ? kFolderEvents : kPathEvents, at == folder, {})) {
            if (at == "/" || at.empty())
                return false;
            at = parentOf(at);
        }
        if (at == folder)
            return at == "/" || add(parentOf(at), kPathEvents, false, nameOf(at));
        // Down again, past folders made since the one above was watched.
        for (;;) {
            const std::string next = childOnWay(at, folder);
            if (!add(at, kPathEvents, false, nameOf(next)))
                return false;
            const bool isFolder = next == folder;
            if (!add(next, isFolder ? kFolderEvents : kPathEvents, isFolder, {}) || isFolder)
                return true;
            at = next;
        }
    }

    bool add(const std::string &folder, std::uint32_t events, bool pidFolder, const std::string &name)
    {
        const int watch = inotify_add_watch(m_handle, folder.c_str(), events | IN_ONLYDIR | IN_MASK_ADD);
        if (watch < 0)
            return false;
        Interest &interest = m_interests[watch];
        interest.pidFolder = interest.pidFolder || pidFolder;
        if (!name.empty())
            interest.names.push_back(name);
        return true;
    }

    static std::string parentOf(const std::string &folder)
    {
        const std::size_t slash = folder.find_last_of('/');
        return slash == 0 || slash == std::string::npos ? "/" : folder.substr(0, slash);
    }

    static std::string nameOf(const std::string &folder)
    {
        return folder.substr(folder.find_last_of('/') + 1);
    }

    // The folder below ancestor on the way to folder.
    static std::string childOnWay(const std::string &ancestor, const std::string &folder)
    {
        const std::size_t from = ancestor == "/" ? 1 : ancestor.size() + 1;
        const std::size_t slash = folder.find('/', from);
        return slash == std::string::npos ? folder : folder.substr(0, slash);
    }

    // Reads every event waiting; true when none concerned the folders, their pid files or the
    // database (other programs keep files in /run too).
    bool drained()
    {
        bool quiet = true;
        alignas(inotify_event) char events[4096];
        ssize_t got = 0;
        while ((got = read(m_handle, events, sizeof events)) > 0) {
            for (ssize_t at = 0; at < got;) {
                const auto *event = reinterpret_cast<const inotify_event *>(events + at);
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
                const std::string_view name(event->len ? event->name : "");
                const auto interest = m_interests.find(event->wd);
                if (event->mask & IN_Q_OVERFLOW) {
                    quiet = false;
                } else if (interest == m_interests.end()) {
                    // A watch removed at the last arming, reporting its end.
                    continue;
                } else if (event->mask & kGone) {
                    quiet = false;
                } else {
                    const Interest &of = interest->second;
                    quiet = quiet
                            && !(of.pidFolder && (name.ends_with(".pid") || name == "pppd2.tdb"))
                            && std::find(of.names.begin(), of.names.end(), name) == of.names.end();
                }
            }
        }
        // A read that failed for another reason than an empty queue tells nothing.
        return quiet && got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
    }

    int m_handle = -1;
    bool m_armed = false;
    std::vector<std::string> m_folders;
    std::map<int, Interest> m_interests;
};

// What is known across calls, so that each pid file's wall-clock time is turned into boot
// time once, and a later setting of the wall clock cannot move or hide a link; and so that
// files and folders unchanged since they were read are not read again.
struct Memory
{
    std::mutex mutex;
    Known known;
    // When each call of a pppd that dials on demand came up, by (pid, start ticks).
    std::map<std::pair<pid_t, unsigned long long>, double> demandCallsUp;
    // The hooks' up lines of the calls up now, and whether a link up had none when last
    // found: the records file is then watched for the line its hook is about to write.
    RecordedCallUps callUps;
    bool awaitingCallUp = false;
    std::string bootId;
    // The last sound reading of pppd's database, for the moments pppd is writing it.
    std::map<pid_t, PppdRecord> records;
    PppdDatabaseState databaseState = PppdDatabaseState::Missing;
    std::uint32_t databaseHashSize = 0;
    // The bytes of that reading, so that a database unchanged is not parsed again.
    std::vector<char> databaseRead;
    // When the database read was last written: no record in it is newer.
    KnownFile database;
    // pppd 2.4 writes its pid files to /var/run, pppd 2.5 to /run/pppd or /var/run/pppd.
    RootedPaths pidFolders{"/run", "/var/run", "/run/pppd", "/var/run/pppd"};
    // pppd 2.4 keeps its database in /var/run, pppd 2.5 in /run/pppd.
    RootedPaths databasePaths{"/var/run/pppd2.tdb", "/run/pppd2.tdb", "/run/pppd/pppd2.tdb",
                              "/var/run/pppd/pppd2.tdb"};
    // The pid files of the last scan, and whether every file and folder read then was settled:
    // they stand while the watch reports nothing changed.
    PidFolderWatch watch;
    std::vector<PidFile> files;
    bool filesSettled = false;
    // What the last call found, from which pids; it stands while nothing it was found from
    // changes.
    std::vector<PppLink> links;
    std::vector<pid_t> linkPids;
    bool linksStand = false;
    // Which of them held the database when the folders were last seen changed; -1: none.
    int databaseFound = -1;
    bool databaseLooked = false;
};

Memory &memory()
{
    static Memory instance;
    return instance;
}

bool isDigits(std::string_view text)
{
    return !text.empty()
           && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::string_view firstLine(std::string_view &text)
{
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    while (!line.empty() && (line.back() == ' ' || line.back() == '\r' || line.back() == '\t'))
        line.remove_suffix(1);
    return line;
}

bool sameTime(const timespec &a, const timespec &b)
{
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

bool sameMarks(const Marks &marks, const struct stat &status)
{
    return marks.device == status.st_dev && marks.inode == status.st_ino
           && marks.size == status.st_size && sameTime(marks.modified, status.st_mtim)
           && sameTime(marks.changed, status.st_ctim);
}

// The kernel's wall clock, which stamps files, even where this process's clock is faked.
double kernelWallClock()
{
    return KernelClockSeconds(CLOCK_REALTIME);
}

// status was taken after the kernel's clock read kernelBefore.
Marks marksOf(const struct stat &status, double kernelBefore)
{
    Marks marks;
    marks.device = status.st_dev;
    marks.inode = status.st_ino;
    marks.size = status.st_size;
    marks.modified = status.st_mtim;
    marks.changed = status.st_ctim;
    marks.settled = kernelBefore - (static_cast<double>(status.st_ctim.tv_sec) + status.st_ctim.tv_nsec / 1e9)
                    >= kSettleSeconds;
    return marks;
}

// The file's wall-clock time on the boot clock, turned when this version of the file is
// first seen.
double writtenAtBoot(const struct stat &status, const KnownFile *before)
{
    if (before && sameTime(before->marks.modified, status.st_mtim) && before->marks.inode == status.st_ino)
        return before->atBoot;
    return static_cast<double>(status.st_mtim.tv_sec) + status.st_mtim.tv_nsec / 1e9 - WallClockAtBoot();
}

// pppd writes "PID\n", and in ppp-LINKNAME.pid "INTERFACE\n" after it once the unit exists.
// Read again only when it has changed. Locked by the caller.
bool readPidFile(const std::string &path, PidFile &file, Known &seen, const Known &known)
{
    const auto found = known.files.find(path);
    const KnownFile *before = found == known.files.end() ? nullptr : &found->second;
    struct stat status {};
    if (fstatat(AT_FDCWD, path.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(status.st_mode))
        return false;
    KnownFile reading;
    if (before && before->marks.settled && sameMarks(before->marks, status)) {
        reading = *before;
    } else {
        const double kernelBefore = kernelWallClock();
        const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
        if (fd < 0)
            return false;
        std::array<char, 128> bytes{};
        ssize_t got = -1;
        if (fstat(fd, &status) == 0 && S_ISREG(status.st_mode))
            got = read(fd, bytes.data(), bytes.size());
        close(fd);
        if (got <= 0)
            return false;
        std::string_view text(bytes.data(), static_cast<std::size_t>(got));
        const std::string_view pidText = firstLine(text);
        if (!isDigits(pidText) || pidText.size() > 10)
            return false;
        const long long pid = std::stoll(std::string(pidText));
        if (pid <= 0 || pid > INT_MAX)
            return false;
        reading.marks = marksOf(status, kernelBefore);
        reading.pid = static_cast<pid_t>(pid);
        reading.secondLine.assign(firstLine(text));
        reading.atBoot = writtenAtBoot(status, before);
    }
    file.pid = reading.pid;
    file.interface = reading.secondLine;
    file.writtenAtBoot = reading.atBoot;
    seen.files.insert_or_assign(path, std::move(reading));
    return true;
}

// pppd's ifname option renames the interface, and its pid file with it: "INTERFACE.pid".
void addRenamedInterfaceFile(const std::string &folderPath, std::string_view interface,
                             std::vector<PidFile> &files, Known &seen, const Known &known)
{
    if (interface.empty() || interface.front() == '.' || interface.find('/') != std::string_view::npos
        || (interface.starts_with("ppp") && isDigits(interface.substr(3))))
        return;
    PidFile file;
    if (!readPidFile(folderPath + "/" + std::string(interface) + ".pid", file, seen, known))
        return;
    file.unitFile = true;
    file.interface = interface;
    files.push_back(std::move(file));
}

// The names of pppd's pid files in the folder, listed again only when it has changed.
// changed is set when the folder is listed afresh.
bool listPidFiles(const std::string &folderPath, const struct stat &status, const KnownFolder *before,
                  KnownFolder &listed, bool &changed)
{
    if (before && before->marks.settled && sameMarks(before->marks, status)) {
        listed = *before;
        return true;
    }
    changed = true;
    const double kernelBefore = kernelWallClock();
    DIR *folder = opendir(folderPath.c_str());
    if (!folder)
        return false;
    struct stat listedStatus {};
    if (fstat(dirfd(folder), &listedStatus) != 0) {
        closedir(folder);
        return false;
    }
    listed.marks = marksOf(listedStatus, kernelBefore);
    while (const dirent *entry = readdir(folder)) {
        const std::string_view name(entry->d_name);
        if (name.starts_with("ppp") && name.ends_with(".pid"))
            listed.names.emplace_back(name);
    }
    closedir(folder);
    return true;
}

// Folders already read, by device and inode: /var/run is often /run itself.
using FolderIds = std::vector<std::pair<dev_t, ino_t>>;

void collectPidFiles(const std::string &folderPath, std::vector<PidFile> &files, FolderIds &read,
                     Known &seen, const Known &known, bool &changed)
{
    struct stat status {};
    if (stat(folderPath.c_str(), &status) != 0 || !S_ISDIR(status.st_mode)
        || std::find(read.begin(), read.end(), std::make_pair(status.st_dev, status.st_ino)) != read.end())
        return;
    read.emplace_back(status.st_dev, status.st_ino);
    const auto found = known.folders.find(folderPath);
    KnownFolder listed;
    if (!listPidFiles(folderPath, status, found == known.folders.end() ? nullptr : &found->second, listed,
                      changed))
        return;
    for (const std::string &name : listed.names) {
        const std::string_view middle = std::string_view(name).substr(3, name.size() - 7);
        PidFile file;
        file.unitFile = isDigits(middle);
        const bool linkFile = middle.size() > 1 && middle.front() == '-';
        if (!(file.unitFile || linkFile) || !readPidFile(folderPath + "/" + name, file, seen, known))
            continue;
        if (file.unitFile) {
            file.interface = "ppp" + std::string(middle);
        } else {
            file.linkName.assign(middle.substr(1));
            addRenamedInterfaceFile(folderPath, file.interface, files, seen, known);
        }
        files.push_back(std::move(file));
    }
    seen.folders.insert_or_assign(folderPath, std::move(listed));
}

// The database of the first folder that has one; the last sound reading while pppd writes it.
// While the folders are unchanged the database is where it was found, or still absent.
// changed tells whether what it returns may differ from what it returned last.
const std::map<pid_t, PppdRecord> *readDatabase(Memory &known, bool foldersChanged, bool &changed)
{
    const PppdDatabaseState stateBefore = known.databaseState;
    const double writtenBefore = known.database.atBoot;
    changed = false;
    const std::vector<std::string> &paths = known.databasePaths.current();
    PppdDatabaseState state = PppdDatabaseState::Missing;
    std::map<pid_t, PppdRecord> records;
    if (!foldersChanged && known.databaseLooked && known.databaseFound >= 0)
        state = ReadPppdDatabase(paths[std::size_t(known.databaseFound)], known.databaseHashSize, records,
                                 known.databaseRead);
    if (state == PppdDatabaseState::Missing && (foldersChanged || !known.databaseLooked || known.databaseFound >= 0)) {
        known.databaseFound = -1;
        for (std::size_t path = 0; path < paths.size() && state == PppdDatabaseState::Missing; ++path) {
            state = ReadPppdDatabase(paths[path], known.databaseHashSize, records, known.databaseRead);
            if (state != PppdDatabaseState::Missing)
                known.databaseFound = int(path);
        }
        known.databaseLooked = true;
    }
    // Bytes unchanged say what the records kept from them say.
    const bool unchanged = state == PppdDatabaseState::Unchanged;
    if (unchanged)
        state = PppdDatabaseState::Read;
    struct stat status {};
    if (state == PppdDatabaseState::Read
        && stat(paths[std::size_t(known.databaseFound)].c_str(), &status) != 0) {
        state = PppdDatabaseState::Busy;
        known.databaseRead.clear();
    }
    if (state == PppdDatabaseState::Read) {
        if (!unchanged) {
            known.records = std::move(records);
            changed = true;
        }
        known.database.atBoot = writtenAtBoot(status, &known.database);
        known.database.marks.modified = status.st_mtim;
        known.database.marks.inode = status.st_ino;
    }
    if (state != PppdDatabaseState::Busy)
        known.databaseState = state;
    changed = changed || known.databaseState != stateBefore || known.database.atBoot != writtenBefore;
    return known.databaseState == PppdDatabaseState::Read ? &known.records : nullptr;
}

// A file this pppd wrote itself, not one left by an earlier process with the same pid. Its
// database entry names its own interface and linkname; without a database the file must
// not be older than the process.
bool isOwnFile(const PidFile &file, const PppdProcess &process, const PppdRecord *record)
{
    if (record)
        return file.unitFile ? file.interface == record->interface : file.linkName == record->linkName;
    return file.writtenAtBoot >= process.startedAtBoot - kStartSlackSeconds;
}

} // namespace

std::vector<PppLink> FindPppLinks()
{
    Memory &known = memory();
    const std::lock_guard lock(known.mutex);
    const std::vector<std::string> &folders = known.pidFolders.current();
    bool foldersChanged = false;
    const bool rescanned = !known.filesSettled || !known.watch.unchanged(folders);
    if (rescanned) {
        known.watch.arm(folders);
        std::vector<PidFile> files;
        Known seen;
        FolderIds read;
        for (const std::string &folder : folders)
            collectPidFiles(folder, files, read, seen, known.known, foldersChanged);
        // A folder that appeared or went is a change too.
        foldersChanged = foldersChanged || seen.folders.size() != known.known.folders.size()
                         || !std::equal(seen.folders.begin(), seen.folders.end(), known.known.folders.begin(),
                                        [](const auto &a, const auto &b) { return a.first == b.first; });
        known.filesSettled = std::all_of(seen.files.begin(), seen.files.end(),
                                         [](const auto &file) { return file.second.marks.settled; })
                             && std::all_of(seen.folders.begin(), seen.folders.end(),
                                            [](const auto &folder) { return folder.second.marks.settled; });
        known.known = std::move(seen);
        known.files = std::move(files);
    }
    const std::vector<PidFile> &files = known.files;
    bool databaseChanged = false;
    // A pppd leaves its database behind, and it names links only with their pid files: with
    // none, it is not read at every call, and it is looked for afresh once there is one.
    const std::map<pid_t, PppdRecord> *records = nullptr;
    if (files.empty())
        known.databaseLooked = false;
    else
        records = readDatabase(known, foldersChanged, databaseChanged);
    // Nothing it was found from has changed: the same pid files, records and live pppds.
    if (!rescanned && !databaseChanged && known.linksStand && LivePppdProcessesUnchanged(known.linkPids)
        && !(known.awaitingCallUp && known.callUps.changed()))
        return known.links;

    // One pppd may have several pid files.
    std::map<pid_t, std::vector<const PidFile *>> byPid;
    for (const PidFile &file : files)
        byPid[file.pid].push_back(&file);

    const double bootNow = BootClockNow();
    std::map<std::pair<pid_t, unsigned long long>, double> demandCallsUp;
    std::vector<PppLink> links;
    std::vector<pid_t> pids;
    for (const auto &[pid, pidFiles] : byPid)
        pids.push_back(pid);
    const std::map<pid_t, PppdProcess> processes = LivePppdProcesses(pids);
    bool linksStand = true;
    bool awaitingCallUp = false;
    for (const auto &[pid, pidFiles] : byPid) {
        const auto running = processes.find(pid);
        if (running == processes.end())
            continue;
        const PppdProcess &process = running->second;
        const PppdRecord *record = nullptr;
        if (records) {
            // A pppd killed with -9 leaves its record until a pppd with its pid writes one: a
            // record counts only when written after this pppd started.
            const auto found = records->find(pid);
            if (found != records->end() && found->second.calledPeer == process.calledPeer
                && known.database.atBoot >= process.startedAtBoot - kStartSlackSeconds)
                record = &found->second;
        }
        PppLink link;
        link.pid = pid;
        link.startTicks = process.startTicks;
        std::string linkName;
        std::string interface;
        bool ownFile = false;
        double unitWritten = bootNow;
        for (const PidFile *file : pidFiles) {
            if (!isOwnFile(*file, process, record))
                continue;
            ownFile = true;
            if (!file->unitFile) {
                linkName = file->linkName;
                continue;
            }
            // The unit's pid file exists only while the unit does.
            interface = file->interface;
            link.up = true;
            unitWritten = std::min(unitWritten, file->writtenAtBoot);
        }
        if (!ownFile)
            continue;
        if (record)
            link.up = link.up && record->linkUp;
        // The hooks' up line of this call names it as its record will: one pppd may make
        // several calls (it redials, or dials on demand).
        double recordedUp = -1;
        if (link.up) {
            if (known.bootId.empty())
                known.bootId = ReadBootId();
            recordedUp = static_cast<double>(known.callUps.upBoot(known.bootId, pid, process.startTicks));
            awaitingCallUp = awaitingCallUp || recordedUp < 0;
        }
        if (link.up && process.dialsOnDemand) {
            // Its pid files stay from start-up to exit: each call counts from its up line,
            // else from when it was first seen.
            const auto key = std::make_pair(pid, process.startTicks);
            const auto call = known.demandCallsUp.find(key);
            link.upSince = recordedUp >= 0 ? std::clamp(recordedUp, process.startedAtBoot, bootNow)
                           : call == known.demandCallsUp.end() ? bootNow
                                                                : call->second;
            demandCallsUp.emplace(key, link.upSince);
        } else if (link.up) {
            // pppd wrote the file after it started, and before now, whatever the wall clock
            // said; it writes it before the link is negotiated, and its hook the up line
            // after. An up line older than the file is of an earlier call.
            const double up = recordedUp >= unitWritten - kStartSlackSeconds ? recordedUp : unitWritten;
            link.upSince = std::clamp(up, process.startedAtBoot, bootNow);
            // A time taken from now is taken again at the next call.
            linksStand = linksStand && unitWritten < bootNow;
        }
        link.entry = !process.calledPeer.empty() ? process.calledPeer
                     : !linkName.empty()         ? linkName
                                                 : interface;
        if (!link.entry.empty())
            links.push_back(std::move(link));
    }
    known.demandCallsUp = std::move(demandCallsUp);
    known.awaitingCallUp = awaitingCallUp;
    std::sort(links.begin(), links.end(), [](const PppLink &a, const PppLink &b) {
        if (a.up != b.up)
            return a.up;
        if (a.upSince != b.upSince)
            return a.upSince < b.upSince;
        return a.entry < b.entry;
    });
    known.links = links;
    known.linkPids = std::move(pids);
    known.linksStand = linksStand;
    return links;
}
