#pragma once

#include "link_event.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <sys/types.h>

// Mode of the files Kavelin reads: the records and the heartbeats.
constexpr mode_t kReadableRecordMode = 0644;
// Mode of the locks only the hook may take: no other user can open them, so none can hold them.
constexpr mode_t kRootOnlyMode = 0600;

// The records folder ROOT/var/lib/kavelin, reached from the root without following a link
// and made (as its parents) when missing. -1 when it is refused: not a folder, not owned by the user the hook
// runs as (root once installed), or writable by group or others.
int OpenRecordsFolder(const std::string &root);

// Opens name in the folder without following a link and without waiting (a FIFO in its
// place must never hold pppd), creating it with mode when flags ask for that, and checks it:
// a regular file with one link, owned by the hook's user and writable by no one else. Its
// mode is set through the descriptor. -1 when refused.
int OpenRecordsFile(int folder, const char *name, int flags, mode_t mode);

// Appends one whole line to the records file, under the writers' lock; false when it is
// refused.
bool AppendRecord(int folder, std::string_view line);

// Appends the down line of a call under the writers' lock unless the call is closed already:
// once its pppd has ended, a pppd whose last line is a down has nothing open, so the end of a
// call is written once, by its ip-down hook or by its heartbeat, whichever comes first. The
// down takes its entry from its pppd's last up line where there is one. True when the call's
// end is on record (written now or before, or nothing open); false when it could not be.
bool AppendDownRecord(int folder, LinkEvent down);

// Rewrites the records file without the links that ended long ago and removes their
// heartbeat files, atomically and under the writers' lock and the folder's exclusive lock;
// nothing is done while the file is small or a reader holds the folder's lock.
void CompactRecords(int folder, const std::string &bootId, int64_t bootNow, int64_t wallNow);
