#pragma once

#include <optional>
#include <string>
#include <string_view>

// The latest line of the given date ("mm-dd-yyyy") in the log at path that matches the
// search text, as "mm-dd-yyyy hh:mm:ss message". "CARRIER " also finds where the latest
// call's carrier came up: the modem's report (a "CARRIER " line or chat's CONNECT), else
// pppd's "Serial connection established."; "の統計" also matches where a link ended
// (pppd's "Connect time" report or "Connection terminated."). Reads classic syslog time stamps (the year taken from the date asked), ISO
// time stamps and "mm-dd-yyyy hh:mm:ss" lines; lines without a time are passed over.
std::optional<std::string> FindModemLogRecord(const std::string &path, std::string_view date,
                                              std::string_view searchText);
