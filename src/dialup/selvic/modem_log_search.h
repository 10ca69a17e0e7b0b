#pragma once

#include <optional>
#include <string>
#include <string_view>

// The latest line of the given date ("mm-dd-yyyy") in the log at path that matches the
// search text, as ModemLogMatch finds it. Reads classic syslog time stamps (the year taken
// from the date asked), ISO time stamps and "mm-dd-yyyy hh:mm:ss" lines; lines without a
// time are passed over. The journal's folder stands for the system journal.
std::optional<std::string> FindModemLogRecord(const std::string &path, std::string_view date,
                                              std::string_view searchText);
