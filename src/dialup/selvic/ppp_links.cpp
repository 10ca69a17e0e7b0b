#include "ppp_links.h"

#include "pppd_process.h"
#include "system_root.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <dirent.h>
#include <fcntl.h>
#include <map>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// pppd 2.4 writes its pid files to /var/run, pppd 2.5 to /run/pppd or /var/run/pppd.
constexpr std::array<std::string_view, 4> kPidFolders = {"/run", "/var/run", "/run/pppd",
                                                         "/var/run/pppd"};

struct PidFile
{
    pid_t pid = 0;
    std::string linkName;
    std::string interface;
    double written = 0;
};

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

// pppd writes "PID\n", and in ppp-LINKNAME.pid "INTERFACE\n" after it once the unit exists.
bool readPidFile(int folder, const char *name, PidFile &file)
{
    const int fd = openat(folder, name, O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0)
        return false;
    struct stat status {};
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
    file.pid = static_cast<pid_t>(pid);
    file.interface.assign(firstLine(text));
    file.written = static_cast<double>(status.st_mtim.tv_sec) + status.st_mtim.tv_nsec / 1e9;
    return true;
}

// pppd keeps ppp-LINKNAME.pid naming the interface while it redials (persist) but removes
// the interface's own pid file when the link goes down; the link is up while both name it.
bool interfaceIsUp(int folder, const PidFile &linkFile)
{
    const std::string_view interface = linkFile.interface;
    if (interface.empty() || interface.front() == '.' || interface.find('/') != std::string_view::npos)
        return false;
    PidFile interfaceFile;
    const std::string name = std::string(interface) + ".pid";
    return readPidFile(folder, name.c_str(), interfaceFile) && interfaceFile.pid == linkFile.pid;
}

void collectPidFiles(const std::string &folderPath, std::vector<PidFile> &files)
{
    DIR *folder = opendir(folderPath.c_str());
    if (!folder)
        return;
    while (const dirent *entry = readdir(folder)) {
        const std::string_view name(entry->d_name);
        if (!name.starts_with("ppp") || !name.ends_with(".pid"))
            continue;
        const std::string_view middle = name.substr(3, name.size() - 7);
        const bool unitFile = isDigits(middle);
        const bool linkFile = middle.size() > 1 && middle.front() == '-';
        PidFile file;
        if (!(unitFile || linkFile) || !readPidFile(dirfd(folder), entry->d_name, file))
            continue;
        if (unitFile) {
            // The unit's pid file exists only while the unit does.
            file.interface = "ppp" + std::string(middle);
        } else {
            file.linkName.assign(middle.substr(1));
            if (!interfaceIsUp(dirfd(folder), file))
                file.interface.clear();
        }
        files.push_back(std::move(file));
    }
    closedir(folder);
}

} // namespace

std::vector<PppLink> FindPppLinks()
{
    std::vector<PidFile> files;
    for (std::string_view folder : kPidFolders)
        collectPidFiles(UnderRoot(folder).string(), files);

    // One pppd may have several pid files, and /var/run is often /run itself.
    std::map<pid_t, std::vector<const PidFile *>> byPid;
    for (const PidFile &file : files)
        byPid[file.pid].push_back(&file);

    std::vector<PppLink> links;
    for (const auto &[pid, pidFiles] : byPid) {
        PppLink link;
        link.pid = pid;
        double earliestWrite = pidFiles.front()->written;
        std::string linkName;
        std::string interface;
        for (const PidFile *file : pidFiles) {
            earliestWrite = std::min(earliestWrite, file->written);
            if (!file->linkName.empty())
                linkName = file->linkName;
            if (!file->interface.empty()) {
                interface = file->interface;
                link.upSince = link.up ? std::min(link.upSince, file->written) : file->written;
                link.up = true;
            }
        }
        PppdProcess process;
        if (!VerifyPppd(pid, earliestWrite, process))
            continue;
        link.entry = !process.calledPeer.empty() ? process.calledPeer
                     : !linkName.empty()         ? linkName
                                                 : interface;
        if (!link.entry.empty())
            links.push_back(std::move(link));
    }
    std::sort(links.begin(), links.end(), [](const PppLink &a, const PppLink &b) {
        if (a.up != b.up)
            return a.up;
        if (a.upSince != b.upSince)
            return a.upSince < b.upSince;
        return a.entry < b.entry;
    });
    return links;
}
