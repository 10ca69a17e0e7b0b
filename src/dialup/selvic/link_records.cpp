#include "link_records.h"

#include "pppd_options.h"
#include "pppd_process.h"
#include "system_root.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <sstream>
#include <string_view>

namespace {

constexpr std::string_view kRecordsFile = "/var/lib/kavelin/links";
constexpr std::string_view kVersion = "kavelin1";
// What the hooks write at most for an entry's name.
constexpr std::size_t kMaxEntryBytes = 255;
// Of a larger file only the newest part is read: the links of most concern ended last.
constexpr std::size_t kMaxReadBytes = 16 << 20;

struct Event
{
    bool up = false;
    pid_t pid = 0;
    int64_t moment = 0;
    int64_t connectTime = -1;
    std::string entry;
};

template<typename Number>
bool readNumber(std::string_view text, Number &value)
{
    if (text.empty() || text.size() > 19
        || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size();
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
    if (text.empty() || text.size() % 2 != 0 || text.size() / 2 > kMaxEntryBytes)
        return false;
    bytes.clear();
    for (std::size_t i = 0; i < text.size(); i += 2) {
        const int high = hexDigit(text[i]);
        const int low = hexDigit(text[i + 1]);
        if (high < 0 || low < 0 || (high == 0 && low == 0))
            return false;
        bytes.push_back(static_cast<char>(high * 16 + low));
    }
    return true;
}

// "kavelin1 up|down PID MOMENT CONNECT|- HEX"
bool readEvent(const std::string &line, Event &event)
{
    std::istringstream words(line);
    std::string version, kind, pid, moment, connect, hex, extra;
    if (!(words >> version >> kind >> pid >> moment >> connect >> hex) || (words >> extra))
        return false;
    if (version != kVersion || (kind != "up" && kind != "down"))
        return false;
    event.up = kind == "up";
    if (!readNumber(pid, event.pid) || event.pid <= 0 || !readNumber(moment, event.moment))
        return false;
    event.connectTime = -1;
    if (connect != "-" && !readNumber(connect, event.connectTime))
        return false;
    return readHex(hex, event.entry);
}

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
    return text;
}

// A link that went down during this boot cannot have come up before it: a CONNECT_TIME
// longer than the boot clock allows is not pppd's. A minute is left for the wall clock.
bool beforeThisBoot(int64_t up, int64_t down, int64_t boot)
{
    constexpr int64_t kSlack = 60;
    return boot >= 0 && down >= boot && up < boot - kSlack;
}

} // namespace

std::vector<LinkRecord> ReadLinkRecords()
{
    // The hook stamps its lines with the kernel's wall clock.
    const int64_t boot = static_cast<int64_t>(WallClockAtBoot());
    std::istringstream file(readNewestLines(UnderRoot(kRecordsFile)));
    std::vector<LinkRecord> links;
    std::map<pid_t, LinkRecord> open;
    std::string line;
    while (std::getline(file, line)) {
        Event event;
        if (!readEvent(line, event))
            continue;
        if (event.up) {
            open[event.pid] = LinkRecord{event.entry, event.pid, event.moment, 0, -1};
            continue;
        }
        const auto found = open.find(event.pid);
        LinkRecord link;
        if (found != open.end() && found->second.entry == event.entry
            && found->second.up <= event.moment) {
            link = found->second;
        } else if (event.connectTime >= 0 && event.connectTime <= event.moment
                   && !beforeThisBoot(event.moment - event.connectTime, event.moment, boot)) {
            link = LinkRecord{event.entry, event.pid, event.moment - event.connectTime, 0, -1};
        } else {
            continue;
        }
        if (found != open.end())
            open.erase(found);
        link.down = event.moment;
        link.connectTime = event.connectTime;
        links.push_back(std::move(link));
    }
    std::stable_sort(links.begin(), links.end(),
                     [](const LinkRecord &a, const LinkRecord &b) { return a.down < b.down; });
    return links;
}
