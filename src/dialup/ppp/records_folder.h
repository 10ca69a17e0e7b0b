#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The records folder ROOT/var/lib/kavelin, reached from the root without following a link
// and made (as its parents) when missing. -1 when it is refused: not a folder, not owned by the user the hook
// runs as (root once installed), or writable by group or others.
int OpenRecordsFolder(const std::string &root);

// Opens name in the folder without following a link and without waiting (a FIFO in its
// place must never hold pppd), creating it when flags ask for that, and checks it: a regular
// file with one link, owned by the hook's user and writable by no one else. Its mode is set
// through the descriptor. -1 when refused.
int OpenRecordsFile(int folder, const char *name, int flags);

// Takes the folder's lock, which the library's reader also takes (shared), within about a
// second; false when another holds it that long.
bool LockRecordsFolder(int folder, int operation);

// Appends one whole line to the records file; false when it is refused.
bool AppendRecord(int folder, std::string_view line);

// Rewrites the records file without the links that ended long ago and removes their
// heartbeat files, atomically and under the folder's exclusive lock; nothing is done while
// the file is small or the lock is held by another.
void CompactRecords(int folder, const std::string &bootId, int64_t bootNow, int64_t wallNow);
