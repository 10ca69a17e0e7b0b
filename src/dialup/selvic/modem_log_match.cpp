/*
 * Decides which of one day's log lines, fed from the latest back, answers a search, and turns that
 * line into a dated record. take checks each line with matches, which adds wider meanings for the
 * carrier and statistics texts to a plain substring find. The first hit settles the search, except
 * for a pppd serial-link line found for the carrier text: that line is held aside while earlier
 * lines are searched for the modem's own report of the same call. record gives that report if
 * found, else the held line.
 */
#include "modem_log_match.h"

namespace {

constexpr std::string_view kCarrierText = "CARRIER ";
constexpr std::string_view kStatisticsText = "\xE3\x81\xAE\xE7\xB5\xB1\xE8\xA8\x88"; // の統計

bool contains(std::string_view text, std::string_view part)
{
    return text.find(part) != std::string_view::npos;
}

bool fromProgram(const ModemLogLine &line, std::string_view program)
{
    // An untagged line counts as coming from any program.
    return line.program.empty() || line.program == program;
}

// The modem's own carrier report: a "CARRIER " line, or chat's log of the modem's CONNECT.
bool isCarrierReport(const ModemLogLine &line)
{
    return contains(line.text, kCarrierText)
           || (fromProgram(line, "chat") && line.body.starts_with("CONNECT"));
}

bool isSerialLinkUp(const ModemLogLine &line)
{
    return fromProgram(line, "pppd") && line.body.starts_with("Serial connection established.");
}

// A pppd line that belongs to an earlier call than the one being traced back.
bool isEarlierCall(const ModemLogLine &line)
{
    return fromProgram(line, "pppd")
           && (isSerialLinkUp(line) || line.body.starts_with("Connection terminated.")
               || line.body.starts_with("Exit.") || contains(line.body, " started by "));
}

bool matches(const ModemLogLine &line, std::string_view searchText)
{
    if (contains(line.text, searchText))
        return true;
    if (searchText == kCarrierText)
        return isCarrierReport(line) || isSerialLinkUp(line);
    if (searchText == kStatisticsText) {
        return fromProgram(line, "pppd")
               && (line.body.starts_with("Connection terminated.")
                   || line.body.starts_with("Connect time "));
    }
    return false;
}

std::string recordOf(std::string_view date, const ModemLogLine &line)
{
    std::string record;
    record.reserve(20 + line.message.size());
    record.append(date).append(" ").append(line.time).append(" ");
    for (char c : line.message) {
        const auto byte = static_cast<unsigned char>(c);
        // Control bytes such as a tab become blanks, so the record stays one printable line;
        // trailing blanks are then cut.
        record.push_back(byte < 0x20 || byte == 0x7F ? ' ' : c);
    }
    while (!record.empty() && record.back() == ' ')
        record.pop_back();
    return record;
}

} // namespace

ModemLogMatch::ModemLogMatch(std::string_view date, std::string_view searchText)
    : m_date(date)
    , m_searchText(searchText)
{
}

bool ModemLogMatch::take(const ModemLogLine &line)
{
    if (m_serialLinkUp) {
        if (isCarrierReport(line))
            m_record = recordOf(m_date, line);
        // The search ends once a carrier report is found or a pppd line of an earlier call is
        // reached; in the second case record falls back to the held serial-link line.
        return !m_record && !isEarlierCall(line);
    }
    if (!matches(line, m_searchText))
        return true;
    if (m_searchText == kCarrierText && !isCarrierReport(line)) {
        m_serialLinkUp = recordOf(m_date, line);
        return true;
    }
    m_record = recordOf(m_date, line);
    return false;
}

std::optional<std::string> ModemLogMatch::record() const
{
    return m_record ? m_record : m_serialLinkUp;
}
