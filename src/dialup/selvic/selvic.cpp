// The six C calls of libselvic over pppd. No exception leaves a call.
#include "selvic.h"

#include "buffer_text.h"
#include "link_records.h"
#include "modem_log_files.h"
#include "modem_log_search.h"
#include "peer_list.h"
#include "ppp_links.h"
#include "pppd_process.h"
#include "process_stat.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <csignal>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <sys/syscall.h>
#include <unistd.h>
#include <vector>

namespace {

// The codes every C call returns. TooSmall takes the header's value, so callers can compare it
// with SELVIC_BUFFER_TOO_SMALL.
enum Result : int32_t {
    Success = 0,
    NotFound = 1,
    Failed = 2,
    TooSmall = SELVIC_BUFFER_TOO_SMALL
};

// The largest hour count an int16_t can carry to the caller.
constexpr int kMaxElapsedHours = 32767;

// The entry list of the last Selvic_CorrectDupNames, so that indexes stay put between calls.
std::mutex peersMutex;
// This list is replaced whole by a successful Selvic_CorrectDupNames, and Selvic_GetDupNameSized
// indexes into it.
std::vector<std::string> listedPeers;
// False until a listing has succeeded. Selvic_GetDupNameSized then lists on its own first.
bool peersListed = false;

// The records of the last Selvic_CorrectLinkRecords, so that indexes stay put between calls.
std::mutex linkRecordsMutex;
// Selvic_CorrectLinkRecords replaces this list, and writeListedLink reads it by index.
std::vector<LinkRecord> listedLinks;

void setStatus(int32_t *status, int32_t value)
{
    if (status)
        *status = value;
}

// Signals through a pidfd opened before the check, so a pid reused after the check cannot
// receive the signal.
int terminate(const PppLink &candidate, const std::string &entry)
{
    const long pidfd = syscall(SYS_pidfd_open, candidate.pid, 0);
    // ENOSYS means the kernel has no pidfds: the pid alone is used below. Any other failure, such
    // as ESRCH for a pid already gone, is returned as it is.
    if (pidfd < 0 && errno != ENOSYS)
        return errno;
    bool stillThere = false;
    // A fresh scan after the handle is open. The signal goes out only if the same pid still serves
    // the same entry.
    for (const PppLink &link : FindPppLinks())
        stillThere = stillThere || (link.pid == candidate.pid && link.entry == entry);
    // If the pid no longer serves the entry, ESRCH is reported and nothing is sent.
    int error = ESRCH;
    if (stillThere) {
        const long sent = pidfd >= 0 ? syscall(SYS_pidfd_send_signal, pidfd, SIGTERM, nullptr, 0)
                                     : kill(candidate.pid, SIGTERM);
        error = sent == 0 ? 0 : errno;
    }
    if (pidfd >= 0)
        close(static_cast<int>(pidfd));
    return error;
}

// The link reported for followedName: that entry's when it is up, else the first link up.
const PppLink *shownLink(const std::vector<PppLink> &links, const char *followedName,
                         int32_t &linksUp)
{
    // With no link up, this returns null and linksUp stays 0.
    const PppLink *shown = nullptr;
    linksUp = 0;
    for (const PppLink &link : links) {
        if (!link.up)
            continue;
        ++linksUp;
        // The first link up is kept unless a later one matches followedName and the kept one does
        // not. Example: A and B up, followed "B": A is taken, then replaced by B, and linksUp is
        // 2. A null followedName keeps the first link up.
        if (!shown || (followedName && link.entry == followedName && shown->entry != followedName))
            shown = &link;
    }
    return shown;
}

// A name into a caller's buffer of size bytes, cut at a whole character where it does not fit.
int32_t writeName(char *buffer, int32_t size, int32_t *needed, std::string_view name)
{
    // needed counts the terminating NUL: "abc" needs 4. It is capped at INT32_MAX.
    if (needed)
        *needed = static_cast<int32_t>(std::min<std::size_t>(name.size() + 1, INT32_MAX));
    // Nothing is written into an empty or negative-sized buffer. Only an empty name counts as
    // fitting.
    if (size <= 0)
        return name.empty() ? Success : TooSmall;
    WriteBufferText(buffer, static_cast<std::size_t>(size), name);
    // Success only when the name and its NUL fit: a 4-byte name in a 4-byte buffer gives TooSmall.
    return name.size() < static_cast<std::size_t>(size) ? Success : TooSmall;
}

// What the C calls give of a recorded link, each where the caller asked for it.
struct LinkFields
{
    // writeListedLink writes entry on every call and every other member only when it is not null.
    char *entry = nullptr;
    char *bootId = nullptr;
    int32_t *pid = nullptr;
    int64_t *startTicks = nullptr;
    int64_t *upBoot = nullptr;
    int64_t *up = nullptr;
    int64_t *down = nullptr;
    int64_t *length = nullptr;
    int32_t *end = nullptr;
    int32_t *connectTime = nullptr;
};

// The link at index of the last Selvic_CorrectLinkRecords into the caller's buffers.
int32_t writeListedLink(int32_t index, const LinkFields &fields)
{
    // The text buffers are emptied before the index check, so a NotFound leaves empty text rather
    // than what the caller had there.
    WriteBufferText(fields.entry, SELVIC_LINK_ENTRY_SIZE, "");
    if (fields.bootId)
        WriteBufferText(fields.bootId, SELVIC_BOOT_ID_SIZE, "");
    const std::lock_guard lock(linkRecordsMutex);
    // The lock is held across the reads, so a concurrent Selvic_CorrectLinkRecords cannot swap the
    // list mid-copy.
    if (index < 0 || static_cast<std::size_t>(index) >= listedLinks.size())
        return NotFound;
    const LinkRecord &link = listedLinks[static_cast<std::size_t>(index)];
    WriteBufferText(fields.entry, SELVIC_LINK_ENTRY_SIZE, link.entry);
    if (fields.bootId)
        WriteBufferText(fields.bootId, SELVIC_BOOT_ID_SIZE, link.bootId);
    if (fields.pid)
        *fields.pid = static_cast<int32_t>(link.pid);
    if (fields.startTicks)
        *fields.startTicks = static_cast<int64_t>(link.startTicks);
    if (fields.upBoot)
        *fields.upBoot = link.upBoot;
    if (fields.up)
        *fields.up = link.up;
    if (fields.down)
        *fields.down = link.down;
    if (fields.length)
        *fields.length = link.length;
    if (fields.end)
        *fields.end = link.end == LinkRecord::End::Down ? SELVIC_LINK_END_DOWN
                                                        : SELVIC_LINK_END_LAST_ALIVE;
    if (fields.connectTime)
        *fields.connectTime = static_cast<int32_t>(std::min<int64_t>(link.connectTime, INT32_MAX));
    return Success;
}

} // namespace

extern "C" {

int32_t Selvic_CorrectModemLogFileName(int32_t index, char *buffer, int32_t *status)
{
    try {
        WriteBufferText(buffer, SELVIC_LOG_PATH_SIZE, "");
        // The log file list is built afresh on each call, so an index names a file only within
        // this call's list.
        const std::vector<std::string> files = ModemLogFiles(SELVIC_LOG_PATH_SIZE - 1);
        // status gets the file count even when the index is out of range, so a caller can loop
        // from 0 to the count.
        setStatus(status, static_cast<int32_t>(files.size()));
        if (index < 0 || static_cast<std::size_t>(index) >= files.size())
            return NotFound;
        WriteBufferText(buffer, SELVIC_LOG_PATH_SIZE, files[static_cast<std::size_t>(index)]);
        return Success;
    } catch (...) {
        return Failed;
    }
}

int32_t Selvic_CorrectDupNames(int32_t *count, int32_t *lastError)
{
    try {
        std::vector<std::string> peers;
        int error = 0;
        const bool listed = ListPeers(peers, error);
        if (lastError)
            *lastError = error;
        // On failure the kept list and its indexes stay as they were. lastError holds ListPeers'
        // error code.
        if (!listed)
            return Failed;
        if (count)
            *count = static_cast<int32_t>(peers.size());
        // The list is built before the lock is taken, so readers wait only for the swap.
        const std::lock_guard lock(peersMutex);
        listedPeers = std::move(peers);
        peersListed = true;
        return Success;
    } catch (...) {
        // Any exception is reported as ENOMEM.
        if (lastError)
            *lastError = ENOMEM;
        return Failed;
    }
}

int32_t Selvic_GetDupName(int32_t index, char *buffer)
{
    const int32_t result = Selvic_GetDupNameSized(index, buffer, SELVIC_DUP_NAME_SIZE, nullptr);
    // Callers of the fixed-size call get a cut name with Success rather than TooSmall.
    return result == TooSmall ? Success : result;
}

int32_t Selvic_GetDupNameSized(int32_t index, char *buffer, int32_t size, int32_t *needed)
{
    try {
        // The output is emptied and needed set to 1 before anything can fail.
        writeName(buffer, size, needed, "");
        const std::lock_guard lock(peersMutex);
        // A failed listing leaves peersListed false, so the next call tries again.
        if (!peersListed) {
            int error = 0;
            peersListed = ListPeers(listedPeers, error);
        }
        if (index < 0 || static_cast<std::size_t>(index) >= listedPeers.size())
            return NotFound;
        return writeName(buffer, size, needed, listedPeers[static_cast<std::size_t>(index)]);
    } catch (...) {
        return Failed;
    }
}

int32_t Selvic_GetConnectionTimes(int32_t platformCode, const char *followedName,
                                  char *buffer, int16_t *hours, int16_t *minutes,
                                  int16_t *seconds, int32_t *status)
{
    const int32_t result = Selvic_GetConnectionTimesSized(platformCode, followedName, buffer,
                                                          SELVIC_CONNECTION_NAME_SIZE, nullptr,
                                                          hours, minutes, seconds, status);
    return result == TooSmall ? Success : result;
}

int32_t Selvic_GetConnectionTimesSized(int32_t /*platformCode*/, const char *followedName,
                                       char *buffer, int32_t size, int32_t *needed,
                                       int16_t *hours, int16_t *minutes, int16_t *seconds,
                                       int32_t *status)
{
    try {
        // The output is emptied first, so a NotFound leaves an empty name.
        writeName(buffer, size, needed, "");
        const std::vector<PppLink> links = FindPppLinks();
        int32_t linksUp = 0;
        const PppLink *shown = shownLink(links, followedName, linksUp);
        setStatus(status, linksUp);
        if (!shown)
            return NotFound;
        // upSince is in boot-clock seconds. Setting the wall clock therefore does not change the
        // elapsed time. Time before upSince counts as 0.
        const double elapsed = BootClockNow() - shown->upSince;
        long total = elapsed > 0 ? static_cast<long>(elapsed) : 0;
        // The cap is 32767 × 3600 + 3599 = 117,964,799 seconds, so hours fit in int16_t and
        // minutes and seconds stay below 60. Example: 3725 seconds gives 1 hour, 2 minutes, 5
        // seconds.
        total = std::min<long>(total, kMaxElapsedHours * 3600L + 3599);
        // The name's result is returned only after the times are filled, so a TooSmall still
        // delivers the times.
        const int32_t written = writeName(buffer, size, needed, shown->entry);
        if (hours)
            *hours = static_cast<int16_t>(total / 3600);
        if (minutes)
            *minutes = static_cast<int16_t>(total / 60 % 60);
        if (seconds)
            *seconds = static_cast<int16_t>(total % 60);
        return written;
    } catch (...) {
        return Failed;
    }
}

int32_t Selvic_GetModemLogRecord(const char *logPath, const char *date, const char *searchText,
                                 char *buffer, int32_t *status)
{
    try {
        WriteBufferText(buffer, SELVIC_LOG_RECORD_SIZE, "");
        setStatus(status, 0);
        // A null argument gives Failed, with status 0 and an empty buffer.
        if (!logPath || !date || !searchText)
            return Failed;
        const std::optional<std::string> record = FindModemLogRecord(logPath, date, searchText);
        if (!record)
            return NotFound;
        WriteBufferText(buffer, SELVIC_LOG_RECORD_SIZE, *record);
        return Success;
    } catch (...) {
        return Failed;
    }
}

int32_t Selvic_DisconnectDup(int32_t /*platformCode*/, const char *entryName, int32_t *status)
{
    try {
        setStatus(status, 0);
        if (!entryName)
            return Failed;
        const std::string entry(entryName);
        int signalled = 0;
        int lastError = 0;
        // Every link serving the entry is signalled, not only the first.
        for (const PppLink &link : FindPppLinks()) {
            if (link.entry != entry)
                continue;
            const int error = terminate(link, entry);
            if (error == 0)
                ++signalled;
            else
                lastError = error;
        }
        // status is 0 when any link was signalled; otherwise it is the last error.
        setStatus(status, signalled ? 0 : lastError);
        if (signalled)
            return Success;
        // terminate reports an error for each link it does not signal. So NotFound comes only when
        // no link serves the entry.
        return lastError ? Failed : NotFound;
    } catch (...) {
        return Failed;
    }
}

int32_t Selvic_CorrectLinkRecords(int32_t *count, int32_t *lastError)
{
    try {
        // ReadLinkRecords reports no error code, so lastError is 0 whenever this succeeds.
        std::vector<LinkRecord> links = ReadLinkRecords();
        if (lastError)
            *lastError = 0;
        // More than INT32_MAX records are reported as INT32_MAX, though all of them stay listed.
        if (count)
            *count = static_cast<int32_t>(std::min<std::size_t>(links.size(), INT32_MAX));
        const std::lock_guard lock(linkRecordsMutex);
        listedLinks = std::move(links);
        return Success;
    } catch (...) {
        if (lastError)
            *lastError = ENOMEM;
        return Failed;
    }
}

int32_t Selvic_GetLinkRecord(int32_t index, char *buffer, int32_t *pid, int64_t *upMoment,
                             int64_t *downMoment, int32_t *connectTime)
{
    try {
        // The fixed-size call gives entry, pid, up and down moments, and connect time. The other
        // fields are null, so they are skipped.
        return writeListedLink(index, {buffer, nullptr, pid, nullptr, nullptr, upMoment,
                                       downMoment, nullptr, nullptr, connectTime});
    } catch (...) {
        return Failed;
    }
}

int32_t Selvic_GetRecordedLink(int32_t index, char *buffer, char *bootId, int32_t *pid,
                               int64_t *startTicks, int64_t *upBoot, int64_t *upMoment,
                               int64_t *downMoment, int64_t *length, int32_t *end)
{
    try {
        // Everything but connect time, including the boot id and the record's length and end.
        return writeListedLink(index, {buffer, bootId, pid, startTicks, upBoot, upMoment,
                                       downMoment, length, end, nullptr});
    } catch (...) {
        return Failed;
    }
}

// upMoment receives the link's boot-clock up time in whole seconds, not a wall-clock moment.
int32_t Selvic_GetLinkIdentity(const char *followedName, int32_t *pid, int64_t *upMoment)
{
    return Selvic_GetFollowedLink(followedName, nullptr, pid, nullptr, upMoment);
}

int32_t Selvic_GetFollowedLink(const char *followedName, char *bootId, int32_t *pid,
                               int64_t *startTicks, int64_t *upBoot)
{
    try {
        // The boot id stays empty unless a link is found. If ReadBootId cannot read it, it stays
        // empty even then.
        if (bootId)
            WriteBufferText(bootId, SELVIC_BOOT_ID_SIZE, "");
        const std::vector<PppLink> links = FindPppLinks();
        int32_t linksUp = 0;
        const PppLink *shown = shownLink(links, followedName, linksUp);
        if (!shown)
            return NotFound;
        if (bootId)
            WriteBufferText(bootId, SELVIC_BOOT_ID_SIZE, ReadBootId());
        if (pid)
            *pid = static_cast<int32_t>(shown->pid);
        if (startTicks)
            *startTicks = static_cast<int64_t>(shown->startTicks);
        // The fraction of a second is dropped.
        if (upBoot)
            *upBoot = static_cast<int64_t>(shown->upSince);
        return Success;
    } catch (...) {
        return Failed;
    }
}

} // extern "C"
