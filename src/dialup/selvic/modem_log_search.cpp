#include "modem_log_search.h"

#include "journal_search.h"
#include "modem_log_match.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr std::size_t kBlockSize = 1 << 20;
// How far before the block being read the file is asked for.
constexpr std::size_t kReadAheadBytes = 8 * kBlockSize;
// A longer "line" is junk, not a log record; it is passed over without being buffered.
constexpr std::size_t kMaxLineLength = 1 << 16;
// Classic syslog's month abbreviations.
constexpr std::array<std::string_view, 12> kMonths = {
    "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// A line of a log file with the day of its time stamp.
struct LogLine : ModemLogLine
{
    LogDay day;
    bool hasYear = false;
};

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool digitsAt(std::string_view text, std::size_t at, std::size_t count, int &value)
{
    if (at + count > text.size())
        return false;
    value = 0;
    for (std::size_t i = at; i < at + count; ++i) {
        if (!isDigit(text[i]))
            return false;
        value = value * 10 + (text[i] - '0');
    }
    return true;
}

bool timeAt(std::string_view text, std::size_t at)
{
    int h = 0, m = 0, s = 0;
    return digitsAt(text, at, 2, h) && at + 8 <= text.size() && text[at + 2] == ':'
           && digitsAt(text, at + 3, 2, m) && text[at + 5] == ':' && digitsAt(text, at + 6, 2, s)
           && h < 24 && m < 60 && s < 61;
}

int monthOfAbbreviation(std::string_view text)
{
    for (std::size_t i = 0; i < kMonths.size(); ++i) {
        if (text == kMonths[i])
            return static_cast<int>(i) + 1;
    }
    return 0;
}

std::size_t skipBlanks(std::string_view text, std::size_t at)
{
    while (at < text.size() && text[at] == ' ')
        ++at;
    return at;
}

// Classic syslog "Dec 13 07:55:04 host pppd[12]: ...", with the day blank- or zero-padded.
bool parseClassic(std::string_view line, LogLine &out, std::size_t &rest)
{
    if (line.size() < 15 || line[3] != ' ' || line[6] != ' ')
        return false;
    out.day.month = monthOfAbbreviation(line.substr(0, 3));
    const char tens = line[4] == ' ' ? '0' : line[4];
    if (!out.day.month || !isDigit(tens) || !isDigit(line[5]) || !timeAt(line, 7))
        return false;
    out.day.day = (tens - '0') * 10 + (line[5] - '0');
    out.hasYear = false;
    out.time = line.substr(7, 8);
    rest = 15;
    return true;
}

// ISO "2026-12-13T07:55:04.123456+09:00 host ..." or "2026-12-13 07:55:04 ...".
bool parseIso(std::string_view line, LogLine &out, std::size_t &rest)
{
    if (line.size() < 19 || line[4] != '-' || line[7] != '-' || (line[10] != 'T' && line[10] != ' ')
        || !digitsAt(line, 0, 4, out.day.year) || !digitsAt(line, 5, 2, out.day.month)
        || !digitsAt(line, 8, 2, out.day.day) || !timeAt(line, 11))
        return false;
    out.hasYear = true;
    out.time = line.substr(11, 8);
    rest = 19;
    while (rest < line.size() && line[rest] != ' ')
        ++rest; // fraction and zone
    return true;
}

// The caller's own form "12-13-2026 07:55:04 ...", also with hundredths "07:55:04.12".
bool parseDashed(std::string_view line, LogLine &out, std::size_t &rest)
{
    if (line.size() < 19 || line[2] != '-' || line[5] != '-' || line[10] != ' '
        || !digitsAt(line, 0, 2, out.day.month) || !digitsAt(line, 3, 2, out.day.day)
        || !digitsAt(line, 6, 4, out.day.year) || !timeAt(line, 11))
        return false;
    out.hasYear = true;
    out.time = line.substr(11, 8);
    rest = 19;
    while (rest < line.size() && line[rest] != ' ')
        ++rest;
    return true;
}

// Splits "prog[pid]: body" or "prog: body"; a first word ending in ':' names the program.
void splitProgram(LogLine &out)
{
    const std::size_t colon = out.message.find(": ");
    const std::size_t blank = out.message.find(' ');
    if (colon == std::string_view::npos || colon > blank || colon == 0) {
        out.program = {};
        out.body = out.message;
        return;
    }
    std::string_view tag = out.message.substr(0, colon);
    const std::size_t bracket = tag.find('[');
    out.program = tag.substr(0, bracket);
    out.body = out.message.substr(skipBlanks(out.message, colon + 1));
}

// The time stamp alone, cheap enough for every line of a large log. rest: where it ends;
// syslogForm: a host name follows it.
bool parseStamp(std::string_view line, LogLine &out, std::size_t &rest, bool &syslogForm)
{
    if (line.empty())
        return false;
    if (isDigit(line[0])) {
        const bool dated = parseIso(line, out, rest) || parseDashed(line, out, rest);
        syslogForm = dated && line[10] == 'T';
        return dated;
    }
    syslogForm = true;
    return parseClassic(line, out, rest);
}

void parseMessage(std::string_view line, std::size_t rest, bool syslogForm, LogLine &out)
{
    out.message = line.substr(skipBlanks(line, rest));
    if (syslogForm) {
        // Syslog writes the host name before the program tag.
        const std::size_t blank = out.message.find(' ');
        if (blank != std::string_view::npos) {
            const std::string_view next = out.message.substr(blank + 1);
            if (next.substr(0, next.find(' ')).ends_with(':'))
                out.message = next;
        }
    }
    splitProgram(out);
}

bool sameDay(const LogLine &line, const LogDay &asked)
{
    return line.day.month == asked.month && line.day.day == asked.day
           && (!line.hasYear || line.day.year == asked.year);
}

bool parseAskedDay(std::string_view date, LogDay &day)
{
    return date.size() == 10 && date[2] == '-' && date[5] == '-' && digitsAt(date, 0, 2, day.month)
           && digitsAt(date, 3, 2, day.day) && digitsAt(date, 6, 4, day.year) && day.month >= 1
           && day.month <= 12 && day.day >= 1 && day.day <= 31;
}

// The beginnings a line of the asked day can have, to pass over other days' lines cheaply.
struct DayPrefixes
{
    explicit DayPrefixes(const LogDay &day)
    {
        char text[16];
        const std::string_view month = kMonths[static_cast<std::size_t>(day.month - 1)];
        std::snprintf(text, sizeof text, "%.3s %2d ", month.data(), day.day);
        classicBlank = text;
        std::snprintf(text, sizeof text, "%.3s %02d ", month.data(), day.day);
        classicZero = text;
        std::snprintf(text, sizeof text, "%04d-%02d-%02d", day.year, day.month, day.day);
        iso = text;
        std::snprintf(text, sizeof text, "%02d-%02d-%04d", day.month, day.day, day.year);
        dashed = text;
    }

    bool mayStart(std::string_view line) const
    {
        if (line.empty())
            return false;
        if (!isDigit(line[0]))
            return line.starts_with(classicBlank) || line.starts_with(classicZero);
        return line.starts_with(dashed) || line.starts_with(iso);
    }

    std::string classicBlank;
    std::string classicZero;
    std::string iso;
    std::string dashed;
};

// Visits the file's lines from the last to the first, reading blocks backwards with pread
// (unlike a mapping, a log truncated meanwhile cannot fault). Stops when visit returns false.
// The kernel reads ahead only forwards: the blocks before the one scanned are asked for
// ahead, so the disk reads them while this one is scanned, instead of one block at a time.
// As the kernel does, it asks for more the longer the scan goes on.
template<typename Visit>
void forEachLineBackwards(int fd, off_t size, Visit visit)
{
    std::vector<char> buffer;
    std::string carry; // the end of a line that begins in the earlier block, read next
    bool skippingLongLine = false;
    off_t position = size;
    off_t askedFrom = size;
    off_t ahead = kBlockSize;
    while (position > 0) {
        const auto count = static_cast<std::size_t>(std::min<off_t>(position, kBlockSize));
        position -= static_cast<off_t>(count);
        const off_t askFrom = std::max<off_t>(0, position - ahead);
        ahead = std::min<off_t>(2 * ahead, kReadAheadBytes);
        if (askFrom < askedFrom) {
            posix_fadvise(fd, askFrom, askedFrom - askFrom, POSIX_FADV_WILLNEED);
            askedFrom = askFrom;
        }
        buffer.resize(count);
        std::size_t filled = 0;
        while (filled < count) {
            const ssize_t got = pread(fd, buffer.data() + filled, count - filled,
                                      position + static_cast<off_t>(filled));
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                return;
            filled += static_cast<std::size_t>(got);
        }
        buffer.insert(buffer.end(), carry.begin(), carry.end());
        carry.clear();

        std::size_t end = buffer.size();
        bool lastOfBlock = true;
        while (true) {
            const void *found = end ? memrchr(buffer.data(), '\n', end) : nullptr;
            const std::size_t begin =
                found ? static_cast<std::size_t>(static_cast<const char *>(found) - buffer.data()) + 1 : 0;
            if (!found && position > 0) {
                if (!(lastOfBlock && skippingLongLine) && end <= kMaxLineLength)
                    carry.assign(buffer.data(), end);
                else
                    skippingLongLine = true;
                break;
            }
            const bool partOfLongLine = lastOfBlock && skippingLongLine;
            lastOfBlock = false;
            skippingLongLine = false;
            if (!partOfLongLine && end - begin <= kMaxLineLength
                && !visit(std::string_view(buffer.data() + begin, end - begin)))
                return;
            if (!found)
                break;
            end = begin - 1;
        }
    }
}

} // namespace

std::optional<std::string> FindModemLogRecord(const std::string &path, std::string_view date,
                                              std::string_view searchText)
{
    LogDay asked;
    if (!parseAskedDay(date, asked))
        return std::nullopt;
    if (IsJournalFolder(path))
        return FindJournalRecord(asked, date, searchText);
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return std::nullopt;
    struct stat status {};
    ModemLogMatch match(date, searchText);
    if (fstat(fd, &status) == 0 && S_ISREG(status.st_mode)) {
        const DayPrefixes prefixes(asked);
        bool inDay = false;
        forEachLineBackwards(fd, status.st_size, [&](std::string_view raw) {
            if (!inDay && !prefixes.mayStart(raw))
                return true;
            if (!raw.empty() && raw.back() == '\r')
                raw.remove_suffix(1);
            LogLine line;
            std::size_t rest = 0;
            bool syslogForm = false;
            if (!parseStamp(raw, line, rest, syslogForm))
                return true;
            if (!sameDay(line, asked))
                return !inDay; // logs run forward in time: past the day's lines, stop
            inDay = true;
            line.text = raw;
            parseMessage(raw, rest, syslogForm, line);
            return match.take(line);
        });
    }
    close(fd);
    return match.record();
}
