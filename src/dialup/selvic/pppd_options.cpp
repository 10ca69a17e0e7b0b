/*
 * Splits pppd options and peer files into words as pppd does, and reads small files without
 * letting a FIFO or device block the caller. ReadPppdOptionWords chains ReadSmallFile into
 * PppdOptionWords. PppdOptionValue picks a value out of those words, and PppdCalledPeer reads a
 * pppd command line. It uses a sorted table of the options that take a value, so that each value
 * word is skipped rather than read as an option.
 */
#include "pppd_options.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr std::size_t kOptionsFileLimit = 1 << 16;

// pppd's options that take a value (pppd(8), its option tables and the plugins Debian ships),
// sorted. Each takes exactly one word; every other word on its command line is an option.
constexpr auto kValueOptions = std::to_array<std::string_view>({
    "active-filter", "allow-ip", "allow-number", "asyncmap", "bsdcomp", "bundle", "ca",
    "call", "cert", "chap-interval", "chap-max-challenge", "chap-restart", "chap-timeout",
    "child-timeout", "connect", "connect-delay", "crl", "crl-dir", "defaultroute-metric",
    "deflate", "disconnect", "domain", "eap-interval", "eap-max-rreq", "eap-max-sreq",
    "eap-restart", "eap-timeout", "endpoint", "escape", "file", "holdoff", "idle", "ifname",
    "init", "ip-down-script", "ip-pre-up-script", "ip-up-script", "ipcp-max-configure",
    "ipcp-max-failure", "ipcp-max-terminate", "ipcp-restart", "ipparam", "ipv6",
    "ipv6-down-script", "ipv6-up-script", "ipv6cp-max-configure", "ipv6cp-max-failure",
    "ipv6cp-max-terminate", "ipv6cp-restart", "ipx-network", "ipx-node", "ipx-router-name",
    "ipx-routing", "ipxcp-max-configure", "ipxcp-max-failure", "ipxcp-max-terminate",
    "kdebug", "key", "lcp-echo-failure", "lcp-echo-interval", "lcp-max-configure",
    "lcp-max-failure", "lcp-max-terminate", "lcp-restart", "linkname", "logfd", "logfile",
    "maxconnect", "maxfail", "maxoctets", "mo", "mo-direction", "mo-timeout", "mrru", "mru",
    "ms-dns", "ms-wins", "mtu", "name", "netmask", "pap-max-authreq", "pap-restart",
    "pap-timeout", "pass-filter", "password", "passwordfd", "plugin", "pppoe-ac",
    "pppoe-host-uniq", "pppoe-mac", "pppoe-padi-attempts", "pppoe-padi-timeout",
    "pppoe-service", "pppoe-sess", "pppoe-verbose", "precompiled-active-filter",
    "precompiled-pass-filter", "privgroup", "pty", "record", "remotename", "remotenumber",
    "rp_pppoe_ac", "rp_pppoe_mac", "rp_pppoe_service", "rp_pppoe_sess", "rp_pppoe_verbose",
    "set", "socket", "srp-interval", "srp-pn-secret", "stop-bits", "unit", "unset", "user",
    "vj-max-slots", "welcome",
});
// PppdCalledPeer binary-searches this table, so a name added out of order breaks the build instead
// of going unmatched.
static_assert(std::ranges::is_sorted(kValueOptions));

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

} // namespace

std::vector<std::string> PppdOptionWords(std::string_view text)
{
    std::vector<std::string> words;
    std::size_t at = 0;
    while (at < text.size()) {
        if (isBlank(text[at])) {
            ++at;
            continue;
        }
        // '#' starts a comment only at the start of a word; the newline left after it is skipped
        // as a blank.
        if (text[at] == '#') {
            at = text.find('\n', at);
            if (at == std::string_view::npos)
                break;
            continue;
        }
        std::string word;
        char quote = 0;
        for (; at < text.size() && (quote || !isBlank(text[at])); ++at) {
            const char c = text[at];
            if (c == '\\' && at + 1 < text.size())
                word.push_back(text[++at]);
            else if (quote && c == quote)
                quote = 0;
            else if (!quote && (c == '"' || c == '\''))
                quote = c;
            else
                word.push_back(c);
        }
        words.push_back(std::move(word));
    }
    return words;
}

namespace {

// Up to limit bytes of the regular file at path: its first ones, or with fromEnd its last ones
// (*cut then tells whether anything before them was left out).
std::string readRegularFile(const std::filesystem::path &path, std::size_t limit, bool fromEnd,
                            bool *cut)
{
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return {};
    struct stat status {};
    std::string text;
    if (fstat(fd, &status) == 0 && S_ISREG(status.st_mode)) {
        off_t start = 0;
        // With fromEnd, a 10000-byte file and a 4096-byte limit start at 5904, set *cut and read
        // 4096 bytes.
        if (fromEnd && status.st_size > static_cast<off_t>(limit))
            start = status.st_size - static_cast<off_t>(limit);
        if (cut)
            *cut = start > 0;
        // Files under /proc tell no size: they are read up to the limit.
        text.resize(fromEnd ? static_cast<std::size_t>(status.st_size - start) : limit);
        if (start > 0 && lseek(fd, start, SEEK_SET) != start)
            text.clear();
        std::size_t filled = 0;
        while (filled < text.size()) {
            const ssize_t got = read(fd, text.data() + filled, text.size() - filled);
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                break;
            filled += static_cast<std::size_t>(got);
        }
        // The buffer is shrunk to what was actually read, so a short file or one with no size
        // gives just its bytes.
        text.resize(filled);
    }
    // A path that cannot be opened, or is not a regular file, gives an empty string; ReadFileEnd
    // has already set cut to false for that case.
    close(fd);
    return text;
}

} // namespace

std::string ReadSmallFile(const std::filesystem::path &path, std::size_t limit)
{
    return readRegularFile(path, limit, false, nullptr);
}

std::string ReadFileEnd(const std::filesystem::path &path, std::size_t limit, bool &cut)
{
    cut = false;
    return readRegularFile(path, limit, true, &cut);
}

std::vector<std::string> ReadPppdOptionWords(const std::filesystem::path &path)
{
    return PppdOptionWords(ReadSmallFile(path, kOptionsFileLimit));
}

std::string PppdOptionValue(const std::vector<std::string> &words, std::string_view option)
{
    std::string value;
    // Every match overwrites value, so the last occurrence wins; an option that is the last word
    // has no value and is ignored.
    for (std::size_t i = 0; i + 1 < words.size(); ++i) {
        if (words[i] == option)
            value = words[i + 1];
    }
    return value;
}

std::string PppdCalledPeer(const std::vector<std::string> &commandLine)
{
    std::string peer;
    // Index 0, the program name, is skipped, and a value-taking option in last place is ignored.
    for (std::size_t i = 1; i + 1 < commandLine.size(); ++i) {
        if (!std::ranges::binary_search(kValueOptions, std::string_view(commandLine[i])))
            continue;
        if (commandLine[i] == "call")
            peer = commandLine[i + 1];
        // The value word is consumed here, so in "ipparam call" the word call is ipparam's value,
        // not an option.
        ++i;
    }
    return peer;
}
