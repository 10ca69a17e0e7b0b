// Speed of libselvic's two calls that users wait for: the modem-log lookup at hang-up on a
// large system log (also from a cold page cache, against grep -F), and the connection check
// the monitor makes every 300 ms.
#include "selvic.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <signal.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

constexpr std::size_t kLogBytes = 200u * 1024 * 1024;
constexpr int kDays = 30; // Nov 14 to Dec 13

std::string stamp(int dayIndex, int secondOfDay)
{
    // Day indexes 0 to 16 map to November 14 to 30, and 17 onward map to December: index 16 gives
    // Nov 30, index 17 gives Dec 1 and index 29 gives Dec 13.
    const int month = dayIndex < 17 ? 11 : 12;
    const int day = dayIndex < 17 ? 14 + dayIndex : dayIndex - 16;
    char text[32];
    // Builds the syslog form "Mon DD HH:MM:SS" with the day padded by a space, so second 3725 of
    // day 3 gives "Nov 17 01:02:05".
    std::snprintf(text, sizeof text, "%s %2d %02d:%02d:%02d", month == 11 ? "Nov" : "Dec", day,
                  secondOfDay / 3600, secondOfDay / 60 % 60, secondOfDay % 60);
    return text;
}

// Syslog noise with one dial-up call an hour: chat's CONNECT, pppd's link up, its end.
void writeLog(const fs::path &path)
{
    std::ofstream out(path, std::ios::binary);
    const std::size_t perDay = kLogBytes / kDays;
    const long linesPerDay = static_cast<long>(perDay / 100); // lines are about 100 bytes
    std::string chunk;
    std::size_t written = 0;
    for (int day = 0; day < kDays; ++day) {
        // today counts only flushed bytes and is checked after every line, so a day ends at the
        // first 1 MiB flush that brings it to perDay or past it; whatever is still in chunk then
        // counts toward the next day.
        std::size_t today = 0;
        long line = 0;
        while (today < perDay) {
            const int second = static_cast<int>(std::min(line * 86400 / linesPerDay, 86399L));
            const std::string when = stamp(day, second);
            // One call every 3000 lines, about 3708 s at that rate: it starts at offset 1000 and
            // ends at offset 2000, so the two pairs sit about 1236 s apart.
            if (line % 3000 == 1000) {
                chunk += when + " host chat[4242]: CONNECT 115200\n";
                chunk += when + " host pppd[4241]: Serial connection established.\n";
            } else if (line % 3000 == 2000) {
                chunk += when + " host pppd[4241]: Connect time 29.0 minutes.\n";
                chunk += when + " host pppd[4241]: Connection terminated.\n";
            }
            // Every line, call lines included, gets this kernel line, and the line number makes
            // each one distinct.
            chunk += when + " host kernel: [" + std::to_string(line) +
                     ".000000] usb 1-1.4: some device reported its state again, nothing to do\n";
            ++line;
            // Writes in blocks of just over 1 MiB rather than one stream write per line.
            if (chunk.size() > (1 << 20)) {
                out << chunk;
                today += chunk.size();
                written += chunk.size();
                chunk.clear();
            }
        }
    }
    out << chunk;
    // written misses the last, unflushed chunk, so that chunk is added for the printed size.
    std::printf("generated %s: %.0f MB\n", path.c_str(), (written + chunk.size()) / 1048576.0);
}

template<typename Call>
void measure(const char *what, int repeat, Call call)
{
    std::vector<double> times;
    for (int i = 0; i < repeat; ++i) {
        const auto start = Clock::now();
        call();
        times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    // After sorting, the fastest run is at the front and index size / 2 is the median; for 10 runs
    // that is the sixth smallest.
    std::sort(times.begin(), times.end());
    std::printf("%-58s min %9.3f ms  median %9.3f ms\n", what, times.front(), times[times.size() / 2]);
}

void lookUp(const fs::path &log, const char *date, const char *text)
{
    char buffer[SELVIC_LOG_RECORD_SIZE];
    // Filled before the call so the library never gets uninitialised bytes.
    std::memset(buffer, ' ', sizeof buffer);
    int32_t status = 0;
    const int result = Selvic_GetModemLogRecord(log.c_str(), date, text, buffer, &status);
    // Shared by every lookup, cold-scan runs included, so a result is printed only when it differs
    // from the previous one; ten identical lookups print one line.
    static std::string last;
    const std::string line = result == 0 ? std::string(buffer) : std::string("(none)");
    if (line != last)
        std::printf("    -> %s\n", line.c_str());
    last = line;
}

// Drops the file's pages from the page cache, as for a log larger than the cache.
void evict(const fs::path &file)
{
    // If the file cannot be opened, the cache is left as it is and the next run is measured warm.
    const int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return;
    // POSIX_FADV_DONTNEED does not drop dirty pages, so they are written out first; offset 0 with
    // length 0 covers the whole file.
    fsync(fd);
    posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    close(fd);
}

// The whole file scanned from a cold cache, by the lookup and by grep -F -c, runs times each.
void coldScanAgainstGrep(const fs::path &log, int runs)
{
    std::vector<double> lookups;
    std::vector<double> greps;
    for (int run = 0; run < runs; ++run) {
        // Each tool is timed right after its own eviction, so neither gains from pages the other
        // one read.
        evict(log);
        auto start = Clock::now();
        // The log spans only Nov 14 to Dec 13, so this date matches nothing and the lookup reads
        // the entire file.
        lookUp(log, "01-01-2026", "CARRIER ");
        lookups.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        evict(log);
        // -c prints only a count, and that goes to /dev/null, so the time is the scan plus
        // starting a shell and grep.
        std::string command = "grep -F -c 'CARRIER ' '" + log.string() + "' > /dev/null";
        start = Clock::now();
        // A negative result means no shell could be run; the function then returns without
        // printing anything.
        if (std::system(command.c_str()) < 0)
            return;
        greps.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    std::sort(lookups.begin(), lookups.end());
    std::sort(greps.begin(), greps.end());
    // With runs = 5 the median is the third value, and the range is the front and back of the
    // sorted list.
    std::printf("%-58s median %9.1f ms (%.1f-%.1f)\n", "date not in the log, cold cache", lookups[lookups.size() / 2],
                lookups.front(), lookups.back());
    std::printf("%-58s median %9.1f ms (%.1f-%.1f)\n", "grep -F -c on the same, cold cache", greps[greps.size() / 2],
                greps.front(), greps.back());
}

void connectionTimes(const char *what, int calls)
{
    char buffer[SELVIC_CONNECTION_NAME_SIZE];
    int16_t h = 0, m = 0, s = 0;
    int32_t status = 0;
    int result = 0;
    const auto start = Clock::now();
    // Only the total over all calls is timed and then divided by calls, so reading the clock does
    // not weigh on calls of a few microseconds.
    for (int i = 0; i < calls; ++i) {
        std::memset(buffer, ' ', sizeof buffer);
        result = Selvic_GetConnectionTimes(98, "isp", buffer, &h, &m, &s, &status);
    }
    const double micros = std::chrono::duration<double, std::micro>(Clock::now() - start).count();
    // result is that of the last call only.
    std::printf("%-58s %9.1f us per call (result %d)\n", what, micros / calls, result);
}

} // namespace

int main()
{
    // mkdtemp replaces the six X's with a unique name and creates the folder; on failure it
    // returns null and the benchmark exits with 1.
    char folder[] = "/tmp/kavelin-bench-XXXXXX";
    if (!mkdtemp(folder))
        return 1;
    const fs::path root(folder);
    const fs::path log = root / "syslog";
    writeLog(log);

    std::printf("Selvic_GetModemLogRecord on the 200 MB log:\n");
    measure("latest day, \"CARRIER \" (line near the end)", 10, [&] { lookUp(log, "12-13-2026", "CARRIER "); });
    measure("latest day, \"の統計\"", 10, [&] { lookUp(log, "12-13-2026", "\xE3\x81\xAE\xE7\xB5\xB1\xE8\xA8\x88"); });
    measure("mid-file day (Nov 29), \"CARRIER \"", 5, [&] { lookUp(log, "11-29-2026", "CARRIER "); });
    measure("first day (Nov 14), plain text", 5, [&] { lookUp(log, "11-14-2026", "Connect time"); });
    measure("date not in the log (whole file)", 5, [&] { lookUp(log, "01-01-2026", "CARRIER "); });
    coldScanAgainstGrep(log, 5);

    std::printf("Selvic_GetConnectionTimes:\n");
    // From here the library's calls see SELVIC_ROOT set to the new folder, which holds only the
    // generated log.
    setenv("SELVIC_ROOT", folder, 1);
    connectionTimes("no pid files", 20000);

    const std::string rootArg = folder;
    // The setup run must finish before the dialling run starts, and the dialling run stays up as
    // the link the later calls see.
    std::vector<std::string> setup = {KAVELIN_FAKE_PPPD, "--root", rootArg, "--setup", "call", "isp"};
    std::vector<std::string> dial = {KAVELIN_FAKE_PPPD, "--root", rootArg, "call", "isp",
                                     "linkname", "isp", "--delay", "0"};
    auto spawn = [](std::vector<std::string> &words) {
        std::vector<char *> argv;
        for (std::string &word : words)
            argv.push_back(word.data());
        argv.push_back(nullptr);
        pid_t pid = 0;
        // argv[0] must be the executable's path, because posix_spawn does not search PATH; the
        // strings in words live in the caller's vector, which outlives the call.
        posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ);
        return pid;
    };
    int exitStatus = 0;
    waitpid(spawn(setup), &exitStatus, 0);
    const pid_t pppd = spawn(dial);
    // Half a second for the link to come up, so the next 5000 calls fall within its first second.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    // Files written in the last second are read again at every call.
    connectionTimes("one link up (kavelin-fake-pppd), its first second", 5000);
    // 500 plus 1500 ms makes the link two seconds old, past its first second.
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    connectionTimes("one link up (kavelin-fake-pppd), after", 20000);
    // Ends the dialling run and reaps it, so no zombie is left.
    kill(pppd, SIGTERM);
    waitpid(pppd, &exitStatus, 0);

    // Without SELVIC_ROOT, the last figure is taken against the machine's own root.
    unsetenv("SELVIC_ROOT");
    connectionTimes("this machine's own root /", 20000);

    // Deletes the log and everything the fake pppd wrote under the folder.
    fs::remove_all(root);
    return 0;
}
