#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <sys/types.h>
#include <vector>

// What pppd keeps about itself in its database (pppd2.tdb), which its manual offers to
// other programs: the variables it hands to its scripts.
struct PppdRecord
{
    std::string interface; // IFNAME
    std::string linkName;  // LINKNAME
    std::string calledPeer; // CALL_FILE, the peer of its call option
    // IPCP has come up (IPREMOTE is set then) and the link has not ended since (pppd sets
    // CONNECT_TIME when a link ends and clears it when it starts the next one).
    bool linkUp = false;
};

enum class PppdDatabaseState { Missing, Read, Unchanged, Busy };

// The records of the database at path, by the pid each pppd gives as PPPD_PID; a pid names
// the record its latest pppd wrote. Busy: pppd was writing it, or it was not sound.
// hashSize is the number of its hash chains as last read, 0 when not known: it is fixed
// when the database is made, so its header need not be read again for it.
// lastRead holds the bytes of the last sound reading: Unchanged, and records left alone,
// when the file holds them still (pppd writes through a memory map, which moves no file time).
PppdDatabaseState ReadPppdDatabase(const std::string &path, std::uint32_t &hashSize,
                                   std::map<pid_t, PppdRecord> &records, std::vector<char> &lastRead);
