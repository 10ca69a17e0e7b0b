#pragma once

#include "modem_log_match.h"

#include <optional>
#include <string>
#include <string_view>

// The folder that stands for the system journal among the modem logs: the root's
// /var/log/journal, else its /run/log/journal; empty when the root has neither.
std::string JournalFolder();

bool IsJournalFolder(const std::string &path);

// The latest line of pppd or chat on the given local day in the journal that matches the
// search text, with its local time of day: the journal files under the root's
// /var/log/journal and /run/log/journal, or the system's journal when the root is "/".
std::optional<std::string> FindJournalRecord(const LogDay &day, std::string_view date,
                                             std::string_view searchText);
