/*
 * Reads pppd's trivial database at a path into one PppdRecord per pppd pid, the way pppd's scripts
 * see their variables. The chain heads are read-locked without waiting, the whole file is read,
 * and its header must still show the hash size the lock was taken for. If pppd holds a lock or the
 * header changed, the result is Busy. Bytes equal to the caller's last sound reading return
 * Unchanged without parsing. Otherwise every chain is walked to collect the live key/data pairs,
 * and each "PPPD_PID=N" key is followed to the key holding that pppd's variables.
 */
#include "pppd_database.h"

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// The trivial database format of pppd's own copy of tdb.
constexpr std::string_view kMagic = "TDB file\n";
constexpr std::uint32_t kVersion = 0x26011967 + 6;
constexpr std::uint32_t kRecordMagic = 0x26011999;
constexpr std::size_t kHeaderSize = 168; // magic[32], version, hash size, rwlocks, reserved[31]
constexpr std::size_t kRecordHeaderSize = 24; // next, rec_len, key_len, data_len, full_hash, magic
constexpr std::size_t kFileLimit = 1 << 22;
constexpr std::size_t kMaxHashSize = 1 << 16;

// The file's bytes, with 32-bit words read in the file's own byte order; readHeader must run on an
// Image before word gives true values, since it sets m_swapped.
class Image
{
public:
    explicit Image(std::vector<char> bytes) : m_bytes(std::move(bytes)) {}

    bool word(std::size_t at, std::uint32_t &value) const
    {
        // Written so that at + 4 cannot overflow; any word reaching past the end fails rather than
        // reading out of range.
        if (at > m_bytes.size() || m_bytes.size() - at < 4)
            return false;
        std::memcpy(&value, m_bytes.data() + at, 4);
        if (m_swapped)
            value = __builtin_bswap32(value);
        return true;
    }

    std::string_view text(std::size_t at, std::size_t size) const
    {
        // An out-of-range span gives an empty view, and trailing NULs are dropped so keys and
        // values compare as plain text.
        if (at > m_bytes.size() || m_bytes.size() - at < size)
            return {};
        std::string_view text(m_bytes.data() + at, size);
        while (!text.empty() && text.back() == '\0')
            text.remove_suffix(1);
        return text;
    }

    bool readHeader(std::uint32_t &hashSize)
    {
        std::uint32_t version = 0;
        if (text(0, kMagic.size()) != kMagic || !word(32, version))
            return false;
        // The first read is in host order, so a mismatch is taken as a file in the other byte
        // order; the re-read then must match kVersion after swapping, or the header is refused.
        m_swapped = version != kVersion;
        // A hash size of 0 or over 65536 is refused, which also bounds the lock length and the
        // chain walk.
        return word(32, version) && version == kVersion && word(36, hashSize) && hashSize > 0
               && hashSize <= kMaxHashSize;
    }

private:
    std::vector<char> m_bytes;
    bool m_swapped = false;
};

// The value of a variable of "NAME=value;NAME=value", none when it is not set.
std::optional<std::string_view> variable(std::string_view environment, std::string_view name)
{
    // With "IFNAME=ppp0;LINKNAME=isp" and name "IFNAME" this gives "ppp0"; "IFNAMEX=1" is not
    // matched because the character after the name must be '='; "IFNAME=" gives a set but empty
    // value.
    while (!environment.empty()) {
        const std::size_t end = environment.find(';');
        const std::string_view entry = environment.substr(0, end);
        if (entry.size() > name.size() && entry.starts_with(name) && entry[name.size()] == '=')
            return entry.substr(name.size() + 1);
        if (end == std::string_view::npos)
            break;
        environment.remove_prefix(end + 1);
    }
    return std::nullopt;
}

bool parsePid(std::string_view text, pid_t &pid)
{
    // At most 10 digits with no sign, then 1..INT_MAX: "0", "+5" and "99999999999" are all
    // refused.
    if (text.empty() || text.size() > 10)
        return false;
    long long value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + (c - '0');
    }
    if (value <= 0 || value > INT_MAX)
        return false;
    pid = static_cast<pid_t>(value);
    return true;
}

// Holds a read lock on every hash chain, so that no pppd changes them meanwhile.
bool lockChains(int fd, std::uint32_t hashSize)
{
    // F_SETLK does not wait: if a pppd holds a write lock on these bytes the call fails at once
    // and the caller reports Busy. The range starts at offset 164 and spans 4*(hashSize+1) bytes.
    struct flock lock {};
    lock.l_type = F_RDLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = kHeaderSize - 4;
    lock.l_len = 4 * (static_cast<off_t>(hashSize) + 1);
    return fcntl(fd, F_SETLK, &lock) == 0;
}

bool readAll(int fd, std::vector<char> &bytes)
{
    struct stat status {};
    // Only a regular file of at most 4 MiB is read; a read that stops early keeps the bytes
    // already got.
    if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || status.st_size < 0
        || static_cast<std::size_t>(status.st_size) > kFileLimit)
        return false;
    bytes.resize(static_cast<std::size_t>(status.st_size));
    std::size_t filled = 0;
    while (filled < bytes.size()) {
        const ssize_t got = pread(fd, bytes.data() + filled, bytes.size() - filled,
                                  static_cast<off_t>(filled));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        filled += static_cast<std::size_t>(got);
    }
    bytes.resize(filled);
    return true;
}

} // namespace

PppdDatabaseState ReadPppdDatabase(const std::string &path, std::uint32_t &hashSize,
                                   std::map<pid_t, PppdRecord> &records, std::vector<char> &lastRead)
{
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return errno == ENOENT ? PppdDatabaseState::Missing : PppdDatabaseState::Busy;
    std::vector<char> bytes;
    std::uint32_t readHashSize = 0;
    // The chains locked must be those of the file read: the header of a database made
    // afresh is read again.
    for (int attempt = 0; attempt < 2 && readHashSize == 0; ++attempt) {
        // A hash size known from an earlier call skips the header read; a file made afresh with
        // another size then fails the check below and, on the second pass, is read again from its
        // header.
        if (hashSize == 0) {
            std::vector<char> header(kHeaderSize);
            if (pread(fd, header.data(), header.size(), 0) != static_cast<ssize_t>(header.size())
                || !Image(header).readHeader(hashSize)) {
                hashSize = 0;
                break;
            }
        }
        if (!lockChains(fd, hashSize) || !readAll(fd, bytes))
            break;
        Image image(bytes);
        std::uint32_t fileHashSize = 0;
        if (image.readHeader(fileHashSize) && fileHashSize == hashSize)
            readHashSize = hashSize;
        else
            hashSize = 0;
    }
    // Closing the descriptor releases the fcntl lock, so records are parsed after pppd can write
    // again, from the copy in bytes.
    close(fd); // also drops the lock
    if (readHashSize == 0)
        return PppdDatabaseState::Busy;
    if (bytes == lastRead)
        return PppdDatabaseState::Unchanged;
    records.clear();
    lastRead.clear();
    // Kept apart so that lastRead is set only after a full walk; a Busy return from the walk
    // leaves records and lastRead empty, so the next call parses again.
    const std::vector<char> read = bytes;
    Image image(std::move(bytes));
    // A new Image starts unswapped, so the header is read again to set its byte order.
    image.readHeader(readHashSize);

    // Every live record: the variables of each pppd under its own key, and a key
    // "PPPD_PID=N" naming that key.
    std::map<std::string_view, std::string_view> values;
    // 4 MiB / 24 = 174762 records at most; a chain that loops back on itself ends in Busy instead
    // of running forever.
    const std::size_t recordLimit = kFileLimit / kRecordHeaderSize;
    std::size_t visited = 0;
    for (std::uint32_t bucket = 0; bucket < readHashSize; ++bucket) {
        std::uint32_t offset = 0;
        if (!image.word(kHeaderSize + 4 * (static_cast<std::size_t>(bucket) + 1), offset))
            return PppdDatabaseState::Busy;
        while (offset != 0) {
            std::uint32_t next = 0, keyLength = 0, dataLength = 0, magic = 0;
            // Record header words: next at 0, key length at 8, data length at 12, magic at 20.
            if (++visited > recordLimit || !image.word(offset, next)
                || !image.word(offset + 8, keyLength) || !image.word(offset + 12, dataLength)
                || !image.word(offset + 20, magic))
                return PppdDatabaseState::Busy;
            // Records without the live magic are skipped; a repeated key keeps the data of the
            // later one walked.
            if (magic == kRecordMagic) {
                const std::size_t keyAt = offset + kRecordHeaderSize;
                values[image.text(keyAt, keyLength)] = image.text(keyAt + keyLength, dataLength);
            }
            offset = next;
        }
    }
    constexpr std::string_view kPidKey = "PPPD_PID=";
    for (const auto &[key, value] : values) {
        pid_t pid = 0;
        if (!key.starts_with(kPidKey) || !parsePid(key.substr(kPidKey.size()), pid))
            continue;
        // The value of a PPPD_PID key is itself a key: the one under which that pppd stored its
        // "NAME=value;" variables.
        const auto environment = values.find(value);
        if (environment == values.end())
            continue;
        const std::string_view variables = environment->second;
        PppdRecord &record = records[pid];
        record.interface = variable(variables, "IFNAME").value_or("");
        record.linkName = variable(variables, "LINKNAME").value_or("");
        record.calledPeer = variable(variables, "CALL_FILE").value_or("");
        record.linkUp = variable(variables, "IPREMOTE") && !variable(variables, "CONNECT_TIME");
    }
    lastRead = read;
    return PppdDatabaseState::Read;
}
