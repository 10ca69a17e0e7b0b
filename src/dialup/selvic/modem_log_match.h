#pragma once

#include <optional>
#include <string>
#include <string_view>

// A date as the caller asks for it, "mm-dd-yyyy".
struct LogDay
{
    int month = 0;
    int day = 0;
    int year = 0;
};

// One log line as the lookup sees it, whichever log it comes from.
struct ModemLogLine
{
    std::string_view text;    // the whole line, searched for plain texts
    std::string_view time;    // hh:mm:ss
    std::string_view message; // what follows the time stamp (and the syslog host name)
    std::string_view program; // "pppd" of "pppd[123]: ...", empty when untagged
    std::string_view body;    // the message after its program tag
};

// The lookup of one search text among one day's lines, fed from the latest line back.
// "CARRIER " also finds where the latest call's carrier came up: the modem's report (a
// "CARRIER " line or chat's CONNECT), else pppd's "Serial connection established.";
// "の統計" also matches where a link ended (pppd's "Connect time" report or "Connection
// terminated."). The record is "mm-dd-yyyy hh:mm:ss message".
class ModemLogMatch
{
public:
    ModemLogMatch(std::string_view date, std::string_view searchText);

    // Takes the next earlier line of the day; false once the search is settled.
    bool take(const ModemLogLine &line);
    std::optional<std::string> record() const;

private:
    std::string_view m_date;
    std::string_view m_searchText;
    std::optional<std::string> m_record;
    // pppd's "Serial connection established." of the latest call, while its carrier report
    // (logged by chat a moment or seconds earlier) is looked for.
    std::optional<std::string> m_serialLinkUp;
};
