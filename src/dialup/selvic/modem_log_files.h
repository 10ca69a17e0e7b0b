#pragma once

#include <cstddef>
#include <string>
#include <vector>

// pppd's log files under the root, in search order: each "logfile" named in the pppd
// options or a peer file, then the usual system logs that exist, then the folder that
// stands for the journal. Paths longer than maxLength bytes are left out, since a cut
// path would name another file.
std::vector<std::string> ModemLogFiles(std::size_t maxLength);
