#include "modem_log_files.h"

#include "peer_list.h"
#include "system_root.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <string_view>

namespace {

constexpr std::array<std::string_view, 5> kSystemLogs = {
    "/var/log/ppp.log", "/var/log/ppp/ppp.log", "/var/log/syslog", "/var/log/messages",
    "/var/log/daemon.log"};

constexpr std::size_t kOptionsFileLimit = 1 << 16;

// The words of a pppd options file: blank-separated, "#" starts a comment, quotes and
// backslashes as pppd reads them.
std::vector<std::string> optionWords(std::string_view text)
{
    std::vector<std::string> words;
    std::size_t at = 0;
    while (at < text.size()) {
        const char c = text[at];
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
            ++at;
            continue;
        }
        if (c == '#') {
            at = text.find('\n', at);
            if (at == std::string_view::npos)
                break;
            continue;
        }
        std::string word;
        char quote = 0;
        while (at < text.size()) {
            const char d = text[at];
            if (quote) {
                if (d == quote)
                    quote = 0;
                else if (d == '\\' && at + 1 < text.size())
                    word.push_back(text[++at]);
                else
                    word.push_back(d);
            } else if (d == '"' || d == '\'') {
                quote = d;
            } else if (d == ' ' || d == '\t' || d == '\n' || d == '\r') {
                break;
            } else if (d == '\\' && at + 1 < text.size()) {
                word.push_back(text[++at]);
            } else {
                word.push_back(d);
            }
            ++at;
        }
        words.push_back(std::move(word));
    }
    return words;
}

void addLogfileOptions(const std::filesystem::path &optionsFile, std::vector<std::string> &paths)
{
    std::ifstream in(optionsFile, std::ios::binary);
    if (!in)
        return;
    std::string text(kOptionsFileLimit, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<std::size_t>(in.gcount()));
    const std::vector<std::string> words = optionWords(text);
    for (std::size_t i = 0; i + 1 < words.size(); ++i) {
        if (words[i] == "logfile" && !words[i + 1].empty())
            paths.push_back(UnderRoot(words[i + 1]).lexically_normal().string());
    }
}

} // namespace

std::vector<std::string> ModemLogFiles(std::size_t maxLength)
{
    std::vector<std::string> candidates;
    addLogfileOptions(UnderRoot("/etc/ppp/options"), candidates);
    std::vector<std::string> peers;
    int error = 0;
    if (ListPeers(peers, error)) {
        for (const std::string &peer : peers)
            addLogfileOptions(UnderRoot("/etc/ppp/peers") / peer, candidates);
    }
    for (std::string_view log : kSystemLogs) {
        std::error_code code;
        const std::filesystem::path path = UnderRoot(log);
        if (std::filesystem::is_regular_file(path, code))
            candidates.push_back(path.lexically_normal().string());
    }

    std::vector<std::string> paths;
    for (std::string &path : candidates) {
        if (path.size() <= maxLength && std::find(paths.begin(), paths.end(), path) == paths.end())
            paths.push_back(std::move(path));
    }
    return paths;
}
