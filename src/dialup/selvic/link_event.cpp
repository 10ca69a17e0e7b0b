/*
 * Reads and writes the lines of the hooks' records file. words splits a line on single spaces, and
 * strict readers check each number, length and hex field. ParseLinkEvent fills a LinkEvent from
 * either format, while FormatLinkEvent writes only the kavelin2 form. IsBootId checks the identity
 * field, and HeartbeatFileName builds a heartbeat name from the same identity.
 */
#include "link_event.h"

#include <algorithm>
#include <charconv>
#include <vector>

namespace {

constexpr std::string_view kVersion1 = "kavelin1";
constexpr std::string_view kVersion2 = "kavelin2";

std::vector<std::string_view> words(std::string_view line)
{
    std::vector<std::string_view> result;
    std::size_t at = 0;
    while (at < line.size()) {
        // find returns npos for the last word, and min turns that into the line's end.
        const std::size_t end = std::min(line.find(' ', at), line.size());
        // Any empty word rejects the whole line, so "a  b", a leading space and (below) a trailing
        // space all give an empty result.
        if (end == at)
            return {};
        result.push_back(line.substr(at, end - at));
        at = end + 1;
        if (at == line.size())
            return {};
    }
    return result;
}

template<typename Number>
bool readNumber(std::string_view text, Number &value)
{
    // Digits only, so "-5" and "+5" are refused; from_chars still rejects values too big for
    // Number, such as an oversized pid_t.
    if (text.empty() || text.size() > 19
        || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size();
}

bool readLength(std::string_view text, int64_t &length)
{
    // "-" leaves -1, the unknown length that FormatLinkEvent writes back as "-".
    length = -1;
    return text == "-" || readNumber(text, length);
}

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

bool readHex(std::string_view text, std::string &bytes)
{
    // At most kMaxLinkEntryBytes bytes: 510 hex characters pass and 512 do not.
    if (text.empty() || text.size() % 2 != 0 || text.size() / 2 > kMaxLinkEntryBytes)
        return false;
    bytes.clear();
    for (std::size_t i = 0; i < text.size(); i += 2) {
        const int high = hexDigit(text[i]);
        const int low = hexDigit(text[i + 1]);
        // A "00" pair is refused, so an entry never holds a NUL byte.
        if (high < 0 || low < 0 || (high == 0 && low == 0))
            return false;
        bytes.push_back(static_cast<char>(high * 16 + low));
    }
    return true;
}

std::string hex(std::string_view bytes)
{
    static constexpr char digits[] = "0123456789abcdef";
    std::string text;
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        text.push_back(digits[byte >> 4]);
        text.push_back(digits[byte & 15]);
    }
    return text;
}

} // namespace

bool IsBootId(std::string_view text)
{
    if (text.size() != 36)
        return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Dashes at 8, 13, 18 and 23 give the 8-4-4-4-12 layout; every other place must be a
        // lowercase hex digit.
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        if (dash ? text[i] != '-' : hexDigit(text[i]) < 0)
            return false;
    }
    return true;
}

bool ParseLinkEvent(std::string_view line, LinkEvent &event)
{
    // A file whose lines were given CRLF ends (copied through another system, or an editor).
    if (line.ends_with('\r'))
        line.remove_suffix(1);
    const std::vector<std::string_view> word = words(line);
    // Reset first, so nothing from an earlier call carries into this event's fields.
    event = LinkEvent{};
    if (word.size() == 6 && word[0] == kVersion1) {
        event.version = 1;
        if (!readNumber(word[2], event.pid) || !readNumber(word[3], event.wall)
            || !readLength(word[4], event.length) || !readHex(word[5], event.entry))
            return false;
    } else if (word.size() == 9 && word[0] == kVersion2) {
        event.version = 2;
        if (!IsBootId(word[2]) || !readNumber(word[3], event.pid)
            || !readNumber(word[4], event.startTicks) || !readNumber(word[5], event.boot)
            || !readNumber(word[6], event.wall) || !readLength(word[7], event.length)
            || !readHex(word[8], event.entry))
            return false;
        // The boot id is copied only once every field has read correctly.
        event.bootId = word[2];
    } else {
        return false;
    }
    if (word[1] != "up" && word[1] != "down")
        return false;
    event.up = word[1] == "up";
    // A pid of 0 fails even when every field read.
    return event.pid > 0;
}

std::string FormatLinkEvent(const LinkEvent &event)
{
    std::string line(kVersion2);
    line += event.up ? " up " : " down ";
    line += event.bootId + ' ' + std::to_string(event.pid) + ' ' + std::to_string(event.startTicks)
            + ' ' + std::to_string(event.boot) + ' ' + std::to_string(event.wall) + ' '
            + (event.length >= 0 ? std::to_string(event.length) : std::string("-")) + ' '
            + hex(event.entry) + '\n';
    return line;
}

std::string HeartbeatFileName(std::string_view bootId, pid_t pid, uint64_t startTicks)
{
    return "beat-" + std::string(bootId) + '-' + std::to_string(pid) + '-'
           + std::to_string(startTicks);
}
