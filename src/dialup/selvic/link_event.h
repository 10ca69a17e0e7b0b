#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <sys/types.h>

// One line of the pppd hooks' records file, written by the hook and read by the library:
//   kavelin2 up|down BOOT-ID PID START-TICKS BOOT-SECONDS WALL-SECONDS LENGTH|- ENTRY-HEX
// BOOT-ID, PID and START-TICKS name the link's pppd; BOOT-SECONDS is the boot clock and
// WALL-SECONDS the wall clock at the event; LENGTH, on a down line, the checked seconds the
// link was up. The first format, still read, had no identity and no boot clock:
//   kavelin1 up|down PID WALL-SECONDS CONNECT-TIME|- ENTRY-HEX
struct LinkEvent
{
    int version = 2;
    bool up = false;
    // Empty, with startTicks and boot unknown, in the first format.
    std::string bootId;
    pid_t pid = 0;
    uint64_t startTicks = 0;
    int64_t boot = -1;
    int64_t wall = 0;
    // -1 when not known.
    int64_t length = -1;
    std::string entry;
};

// What the hooks write at most for an entry's name, in bytes.
constexpr std::size_t kMaxLinkEntryBytes = 255;

// False when the line is not a whole record of either format. A carriage return ending it
// (a file given CRLF line ends) is not part of the record.
bool ParseLinkEvent(std::string_view line, LinkEvent &event);

// The event as a line of the current format, newline included.
std::string FormatLinkEvent(const LinkEvent &event);

// A boot id as the kernel writes it: 36 characters of lowercase hex and dashes.
bool IsBootId(std::string_view text);

// The name of the heartbeat file of a pppd: "beat-BOOT-ID-PID-START-TICKS".
std::string HeartbeatFileName(std::string_view bootId, pid_t pid, uint64_t startTicks);
