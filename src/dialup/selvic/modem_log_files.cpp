/*
 * Gathers the log files worth searching for modem lines, all under the root. It takes the logfile
 * option of pppd's main options file and of each peer file, then each standard system log that is
 * a regular file, then the journal folder. It drops paths longer than maxLength and repeated
 * paths, keeping the first of each in that order.
 */
#include "modem_log_files.h"

#include "journal_search.h"
#include "peer_list.h"
#include "pppd_options.h"
#include "system_root.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <string_view>

namespace {

constexpr std::array<std::string_view, 5> kSystemLogs = {
    "/var/log/ppp.log", "/var/log/ppp/ppp.log", "/var/log/syslog", "/var/log/messages",
    "/var/log/daemon.log"};

void addLogfileOption(const std::filesystem::path &optionsFile, std::vector<std::string> &paths)
{
    const std::string logfile = PppdOptionValue(ReadPppdOptionWords(optionsFile), "logfile");
    // An empty value means the file sets no logfile option, and nothing is added.
    if (!logfile.empty())
        paths.push_back(UnderRoot(logfile).lexically_normal().string());
}

} // namespace

std::vector<std::string> ModemLogFiles(std::size_t maxLength)
{
    std::vector<std::string> candidates;
    addLogfileOption(UnderRoot("/etc/ppp/options"), candidates);
    std::vector<std::string> peers;
    int error = 0;
    // When peers cannot be listed, peer files are skipped and the error code is not used.
    if (ListPeers(peers, error)) {
        for (const std::string &peer : peers)
            addLogfileOption(UnderRoot("/etc/ppp/peers") / peer, candidates);
    }
    for (std::string_view log : kSystemLogs) {
        std::error_code code;
        const std::filesystem::path path = UnderRoot(log);
        if (std::filesystem::is_regular_file(path, code))
            candidates.push_back(path.lexically_normal().string());
    }
    std::string journal = JournalFolder();
    if (!journal.empty())
        candidates.push_back(std::move(journal));

    std::vector<std::string> paths;
    for (std::string &path : candidates) {
        // Keeping the first copy preserves the order options, peers, system logs, journal.
        if (path.size() <= maxLength && std::find(paths.begin(), paths.end(), path) == paths.end())
            paths.push_back(std::move(path));
    }
    return paths;
}
