#pragma once

#include <cstdint>
#include <string>
#include <sys/types.h>
#include <vector>

// A link that pppd's hooks saw come up and go down.
struct LinkRecord
{
    std::string entry;
    pid_t pid = 0;
    // Seconds since the epoch.
    int64_t up = 0;
    int64_t down = 0;
    // pppd's CONNECT_TIME, -1 when the hook was not given one.
    int64_t connectTime = -1;
};

// The ended links recorded by the hooks under var/lib/kavelin of the root, in the order they
// ended. A down line is paired with the last up line of the same pppd before it (one pppd
// may bring its link up several times); without one the link came up CONNECT_TIME before it
// went down. Lines that do not read as a record are passed over.
std::vector<LinkRecord> ReadLinkRecords();
