/*
 * Finds the latest pppd or chat line of one local day in the systemd journal that matches a
 * search, and names the folder that stands for the journal. Journal owns an sd_journal handle: it
 * opens the running system's local journal when the root is "/", otherwise the journal files under
 * the root. FindJournalRecord turns the day into a microsecond range with localMidnight, restricts
 * the journal with matchPppdAndChat, seeks to the day's end and walks backward. It hands each
 * entry, in syslog form, to ModemLogMatch until take returns false. JournalFolder and
 * IsJournalFolder compare lexically normalized paths under the root.
 */
#include "journal_search.h"

#include "system_root.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <systemd/sd-journal.h>

namespace {

// Order matters: JournalFolder returns the first that exists, so the persistent folder wins over
// the volatile one.
constexpr std::array<std::string_view, 2> kJournalFolders = {"/var/log/journal", "/run/log/journal"};

std::string journalFolderPath(std::string_view folder)
{
    // Normalized so that IsJournalFolder's plain string comparison matches what JournalFolder
    // returned.
    return UnderRoot(folder).lexically_normal().string();
}

class Journal
{
public:
    Journal()
    {
        const std::filesystem::path root = SystemRoot();
        std::error_code error;
        const int opened = root == "/"
            ? sd_journal_open(&m_journal, SD_JOURNAL_LOCAL_ONLY)
            : sd_journal_open_directory(&m_journal, std::filesystem::absolute(root, error).c_str(),
                                        SD_JOURNAL_OS_ROOT);
        // A failed open leaves get() null; FindJournalRecord checks for that before any other
        // call.
        if (opened < 0)
            m_journal = nullptr;
    }
    ~Journal()
    {
        sd_journal_close(m_journal);
    }
    Journal(const Journal &) = delete;
    Journal &operator=(const Journal &) = delete;

    sd_journal *get() const
    {
        return m_journal;
    }

    // The field's value in the current entry; empty when it has none.
    std::string field(const char *name) const
    {
        const void *data = nullptr;
        std::size_t length = 0;
        if (sd_journal_get_data(m_journal, name, &data, &length) < 0)
            return {};
        const std::string_view whole(static_cast<const char *>(data), length);
        const std::size_t equals = whole.find('=');
        // The data comes as "NAME=value"; "MESSAGE=hello" yields "hello", and data without '='
        // yields empty.
        return equals == std::string_view::npos ? std::string() : std::string(whole.substr(equals + 1));
    }

private:
    sd_journal *m_journal = nullptr;
};

// Only pppd's and chat's entries are read, through the journal's field index.
bool matchPppdAndChat(sd_journal *journal)
{
    // Matches on one field are ORed, and the disjunction ORs the identifier pair with the _COMM
    // pair, so an entry passes by either field.
    return sd_journal_add_match(journal, "SYSLOG_IDENTIFIER=pppd", 0) >= 0
           && sd_journal_add_match(journal, "SYSLOG_IDENTIFIER=chat", 0) >= 0
           && sd_journal_add_disjunction(journal) >= 0
           && sd_journal_add_match(journal, "_COMM=pppd", 0) >= 0
           && sd_journal_add_match(journal, "_COMM=chat", 0) >= 0;
}

// Local midnight that begins the day, offset by whole days, in µs since the epoch.
std::uint64_t localMidnight(const LogDay &day, int offsetDays)
{
    std::tm midnight {};
    midnight.tm_year = day.year - 1900;
    midnight.tm_mon = day.month - 1;
    // mktime normalizes overflowing days, so 31 January plus one gives 1 February; tm_isdst -1
    // lets it pick DST for that date.
    midnight.tm_mday = day.day + offsetDays;
    midnight.tm_isdst = -1;
    const std::time_t seconds = std::mktime(&midnight);
    // A failed or pre-epoch mktime gives 0; when both bounds are 0 the search returns nullopt.
    return seconds > 0 ? static_cast<std::uint64_t>(seconds) * 1000000u : 0;
}

// The entry's time of day as "hh:mm:ss" when it lies on the day asked, local time.
bool localTimeOfDay(std::uint64_t realtime, const LogDay &day, char (&text)[9])
{
    const auto seconds = static_cast<std::time_t>(realtime / 1000000u);
    std::tm local {};
    // The date is checked again in local time, so an entry only counts when its own local day is
    // the day asked.
    if (!localtime_r(&seconds, &local) || local.tm_year != day.year - 1900
        || local.tm_mon != day.month - 1 || local.tm_mday != day.day)
        return false;
    // Eight characters and the NUL fill the nine-byte buffer.
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", local.tm_hour, local.tm_min, local.tm_sec);
    return true;
}

} // namespace

std::string JournalFolder()
{
    for (std::string_view folder : kJournalFolders) {
        std::error_code error;
        if (std::filesystem::is_directory(UnderRoot(folder), error))
            return journalFolderPath(folder);
    }
    return {};
}

bool IsJournalFolder(const std::string &path)
{
    const std::string normal = std::filesystem::path(path).lexically_normal().string();
    for (std::string_view folder : kJournalFolders) {
        if (normal == journalFolderPath(folder))
            return true;
    }
    return false;
}

std::optional<std::string> FindJournalRecord(const LogDay &day, std::string_view date,
                                             std::string_view searchText)
{
    const std::uint64_t dayStart = localMidnight(day, 0);
    const std::uint64_t dayEnd = localMidnight(day, 1);
    const Journal journal;
    // Seeking to dayEnd lets the first sd_journal_previous land on the newest entry before that
    // moment.
    if (!journal.get() || dayEnd <= dayStart || !matchPppdAndChat(journal.get())
        || sd_journal_seek_realtime_usec(journal.get(), dayEnd) < 0)
        return std::nullopt;

    ModemLogMatch match(date, searchText);
    // Newest first, so the walk meets the day's latest entries before its earlier ones.
    while (sd_journal_previous(journal.get()) > 0) {
        std::uint64_t realtime = 0;
        if (sd_journal_get_realtime_usec(journal.get(), &realtime) < 0)
            continue;
        if (realtime < dayStart)
            break; // entries run forward in time: past the day's entries, stop
        char timeOfDay[9];
        // An entry at or after dayEnd can still come back from the seek and is skipped.
        if (realtime >= dayEnd || !localTimeOfDay(realtime, day, timeOfDay))
            continue;
        // SYSLOG_IDENTIFIER and SYSLOG_PID come first, with _COMM and _PID as fallbacks when they
        // are absent.
        std::string program = journal.field("SYSLOG_IDENTIFIER");
        if (program.empty())
            program = journal.field("_COMM");
        std::string pid = journal.field("SYSLOG_PID");
        if (pid.empty())
            pid = journal.field("_PID");
        const std::string body = journal.field("MESSAGE");
        // Shown as syslog shows it: "pppd[123]: message".
        const std::string message = program + (pid.empty() ? "" : "[" + pid + "]") + ": " + body;
        ModemLogLine line;
        line.text = message;
        line.time = timeOfDay;
        line.message = message;
        line.program = program;
        line.body = body;
        // A false from take ends the walk early.
        if (!match.take(line))
            break;
    }
    return match.record();
}
