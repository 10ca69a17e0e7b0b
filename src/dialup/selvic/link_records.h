#pragma once

#include "system_root.h"

#include <cstdint>
#include <map>
#include <string>
#include <sys/types.h>
#include <vector>

// A link that pppd's hooks saw come up and end.
struct LinkRecord
{
    // How the end is known: the ip-down hook or the pppd's heartbeat saw it, or its pppd is
    // gone without either and the end is the last moment it was seen alive (its heartbeat's
    // stamp; without one the length is not known).
    enum class End { Down, LastAlive };

    std::string entry;
    pid_t pid = 0;
    // With pid, what names the link: empty and 0 in records of the first format.
    std::string bootId;
    uint64_t startTicks = 0;
    // When the call came up, in whole seconds of the boot clock: with the pppd, what names
    // the call, since one pppd may make several. -1 in records of the first format.
    int64_t upBoot = -1;
    // Seconds since the epoch: the end's wall time less the length where the length is
    // known, else the up moment's; down is up plus the length.
    int64_t up = 0;
    int64_t down = 0;
    // Seconds the link was up, from the boot clock or pppd's checked CONNECT_TIME; -1 when
    // not known.
    int64_t length = -1;
    // pppd's CONNECT_TIME as recorded, -1 when the hook was not given one.
    int64_t connectTime = -1;
    End end = End::Down;
};

// The ended links recorded by the hooks under var/lib/kavelin of the root, in the order they
// ended, read under the records folder's shared lock. A down line is paired with the last up
// line of the same pppd before it (one pppd may bring its link up several times); without
// one the link came up its length before it went down, and a second down of a call already
// closed is passed over. An up line without a down whose pppd is gone ended at its last
// heartbeat. Lines that do not read as a record, and a last line without its newline, are
// passed over.
std::vector<LinkRecord> ReadLinkRecords();

// When the call each pppd has up now came up by the hooks' records: the boot-clock second of
// the newest up line of that pppd with no down after it. The records file is read again only
// when it has changed since it was last read. Not thread-safe; the owner locks.
class RecordedCallUps
{
public:
    RecordedCallUps();

    // The up moment of the call up now of the pppd (bootId, pid, startTicks); -1 when the
    // records hold none.
    int64_t upBoot(const std::string &bootId, pid_t pid, uint64_t startTicks);
    // True when the records file may differ from what was last read.
    bool changed() const;

private:
    struct Marks
    {
        bool exists = false;
        uint64_t device = 0;
        uint64_t inode = 0;
        int64_t size = 0;
        int64_t modified = 0;
        int64_t changed = 0;
        friend bool operator==(const Marks &, const Marks &) = default;
    };
    Marks marksNow() const;

    bool m_read = false;
    Marks m_marks;
    // By HeartbeatFileName of the pppd.
    std::map<std::string, int64_t> m_ups;
    // The records file under the root.
    mutable RootedPaths m_recordsFile;
};
