// The modem-log lookup in the system journal beside journalctl on the same files: a journal
// of 1,000,000 entries over 25 days, made by systemd-journal-remote, looked up a day at a
// time, each measurement alternating the two so both see the same cache and load.
#include "selvic.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <vector>

extern char **environ;

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

constexpr long kEntries = 1000000;
constexpr int kDays = 25; // Nov 19 to Dec 13, 2026
// 1,000,000 / 25 gives 40000 entries a day, and 40000 / 24 truncates to 1666 an hour. The last 16
// entries of a day therefore start a 25th block, which begins again with chat's dialogue.
constexpr long kPerDay = kEntries / kDays;
constexpr long kPerHour = kPerDay / 24;
// Thirty-two hex digits, the form of a journal machine ID, used as the folder name under
// var/log/journal.
constexpr const char *kMachine = "0123456789abcdef0123456789abcdef";
constexpr const char *kStatistics = "\xE3\x81\xAE\xE7\xB5\xB1\xE8\xA8\x88"; // の統計

std::time_t localMidnight(int year, int month, int day)
{
    std::tm midnight {};
    midnight.tm_year = year - 1900;
    midnight.tm_mon = month - 1;
    midnight.tm_mday = day;
    // -1 lets mktime decide whether daylight saving applies, so the result is local midnight in
    // the current time zone.
    midnight.tm_isdst = -1;
    return std::mktime(&midnight);
}

void writeEntry(std::FILE *out, long long realtime, long long monotonic, const char *program,
                int pid, const std::string &message)
{
    // Journal export format: one FIELD=value per line, with a blank line ending each entry; both
    // timestamps are in microseconds.
    std::fprintf(out,
                 "__REALTIME_TIMESTAMP=%lld\n__MONOTONIC_TIMESTAMP=%lld\n"
                 "_BOOT_ID=fedcba9876543210fedcba9876543210\n_HOSTNAME=host\n_TRANSPORT=syslog\n"
                 "PRIORITY=6\nSYSLOG_FACILITY=3\n_UID=0\n_COMM=%s\nSYSLOG_IDENTIFIER=%s\n"
                 "_PID=%d\nSYSLOG_PID=%d\nMESSAGE=%s\n\n",
                 realtime, monotonic, program, program, pid, pid, message.c_str());
}

// System noise with a half-hour dial-up call every hour: chat -v's dialogue, pppd's link up,
// its LCP echoes every 30 s (pppd's debug), the end of the call.
bool makeJournal(const fs::path &file)
{
    // Given "-", systemd-journal-remote reads the export stream from its standard input, which
    // popen connects to out.
    const std::string command = "/lib/systemd/systemd-journal-remote --output=" + file.string() + " -";
    std::FILE *out = popen(command.c_str(), "w");
    if (!out)
        return false;
    const std::time_t first = localMidnight(2026, 11, 19);
    long written = 0;
    for (int day = 0; day < kDays; ++day) {
        const long long dayStart = static_cast<long long>(first + day * 86400L) * 1000000;
        for (long i = 0; i < kPerDay; ++i, ++written) {
            // Entries are spaced evenly at 86400 s / 40000 = 2.16 s, so entry 100 sits 216 s after
            // midnight.
            const long long offset = i * 86400LL * 1000000 / kPerDay;
            const long long realtime = dayStart + offset;
            // Monotonic time starts at 1000000 µs for the first entry and grows with realtime, so
            // it never goes below one second.
            const long long monotonic = realtime - static_cast<long long>(first) * 1000000 + 1000000;
            const long inHour = i % kPerHour; // the hour's entries, from its first
            // The hour is counted across the whole journal, so hour 5 of day 2 is call 53.
            const int call = static_cast<int>(i / kPerHour) + 24 * day;
            // pppd's pid is even and chat's (pid + 1) is odd, so within a call they never clash;
            // pids repeat after 20000 calls.
            const int pppd = 4000 + 2 * (call % 20000);
            if (inHour < 7) {
                static const char *const dialogue[] = {"abort on (BUSY)", "send (ATDT0120123456^M)",
                                                       "expect (CONNECT)", "^M",
                                                       "CONNECT 115200", " -- got it", "send (^M)"};
                writeEntry(out, realtime, monotonic, "chat", pppd + 1, dialogue[inHour]);
            } else if (inHour < 9) {
                writeEntry(out, realtime, monotonic, "pppd", pppd,
                           inHour == 7 ? "Serial connection established." : "Using interface ppp0");
            } else if (inHour < kPerHour / 2 && inHour % 12 == 0) {
                writeEntry(out, realtime, monotonic, "pppd", pppd,
                           "rcvd [LCP EchoRep id=0x" + std::to_string(inHour % 256) + " magic=0x5e2f1a3c]");
            } else if (inHour == kPerHour / 2 || inHour == kPerHour / 2 + 1) {
                writeEntry(out, realtime, monotonic, "pppd", pppd,
                           inHour == kPerHour / 2 ? "Connect time 30.0 minutes." : "Connection terminated.");
            } else {
                // The rest rotate among four programs with pids 100 to 103, and the entry index
                // makes each message distinct.
                static const char *const noise[] = {"systemd", "kernel", "CRON", "NetworkManager"};
                writeEntry(out, realtime, monotonic, noise[i % 4], 100 + static_cast<int>(i % 4),
                           "some service reported its state again, nothing to do " + std::to_string(i));
            }
        }
    }
    // pclose waits for systemd-journal-remote to exit and returns its wait status, so 0 means a
    // clean exit.
    const int status = pclose(out);
    std::printf("journal of %ld entries made by systemd-journal-remote (exit %d)\n", written, status);
    return status == 0;
}

// Times only the library call; building the result string stays outside the measured span.
double lookUpMs(const fs::path &journal, const char *date, const char *text, std::string &line)
{
    char buffer[SELVIC_LOG_RECORD_SIZE];
    std::memset(buffer, ' ', sizeof buffer);
    int32_t status = 0;
    const auto start = Clock::now();
    const int result = Selvic_GetModemLogRecord(journal.c_str(), date, text, buffer, &status);
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    line = result == 0 ? std::string(buffer) : std::string("(none)");
    return ms;
}

// journalctl --file … --since … --until … -g PATTERN, its output to the file output.
double journalctlMs(const std::string &files, const std::string &since, const std::string &until,
                    const char *pattern, const fs::path &output)
{
    // journalctl always searches with -g for "CONNECT", whatever text the library looks for. files
    // holds a "*.journal" glob that journalctl expands itself, since no shell runs.
    std::vector<std::string> words = {"/usr/bin/journalctl", "--file", files, "--since", since,
                                      "--until", until, "-g", pattern, "--no-pager", "-q"};
    std::vector<char *> argv;
    for (std::string &word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Standard output goes to output, truncated on each run, so lineCount later sees only the last
    // run's lines.
    posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const auto start = Clock::now();
    pid_t pid = 0;
    int status = 0;
    // The time covers journalctl's start, its work and its exit; if spawning fails, the near-zero
    // time is still returned.
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0)
        waitpid(pid, &status, 0);
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    posix_spawn_file_actions_destroy(&actions);
    return ms;
}

long lineCount(const fs::path &file)
{
    std::FILE *in = std::fopen(file.c_str(), "r");
    long lines = 0;
    // A missing file counts as 0 lines.
    for (int c = in ? std::fgetc(in) : EOF; c != EOF; c = std::fgetc(in))
        lines += c == '\n';
    if (in)
        std::fclose(in);
    return lines;
}

// Takes a copy so the caller's vector keeps its run order; with 9 times, index 4 is the true
// median.
double median(std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

struct Case
{
    const char *what;
    const char *date;      // the library's form
    const char *isoDate;   // journalctl's
    const char *text;      // the library's search text
};

} // namespace

int main()
{
    char folder[] = "/tmp/kavelin-bench-journal-XXXXXX";
    if (!mkdtemp(folder))
        return 1;
    const fs::path root(folder);
    // Laid out like a system's journal folder, var/log/journal/<machine id>, under the temporary
    // root.
    const fs::path journalFolder = root / "var/log/journal";
    const fs::path machineFolder = journalFolder / kMachine;
    fs::create_directories(machineFolder);
    const auto made = Clock::now();
    if (!makeJournal(machineFolder / "system.journal"))
        return 1;
    std::uintmax_t bytes = 0;
    // Sums every file that systemd-journal-remote left in the folder.
    for (const auto &file : fs::directory_iterator(machineFolder))
        bytes += file.file_size();
    std::printf("  %.0f MB in %.1f s\n", bytes / 1048576.0,
                std::chrono::duration<double>(Clock::now() - made).count());
    setenv("SELVIC_ROOT", folder, 1);
    const std::string files = (machineFolder / "*.journal").string();
    const fs::path output = root / "journalctl.out";

    // The library takes month-day-year dates and journalctl year-month-day, and each day is
    // bounded by 00:00:00 and 23:59:59.
    const Case cases[] = {
        {"latest day, \"CARRIER \" (the hang-up lookup)", "12-13-2026", "2026-12-13", "CARRIER "},
        {"mid-journal day, \"CARRIER \"", "12-01-2026", "2026-12-01", "CARRIER "},
        {"mid-journal day, \"の統計\"", "12-01-2026", "2026-12-01", kStatistics},
        {"first day, nothing matches (whole day read)", "11-19-2026", "2026-11-19", "NO SUCH TEXT"},
    };
    constexpr int kRepeat = 9;
    std::printf("%-46s %12s %12s %7s\n", "median of 9, alternating", "libselvic", "journalctl", "ratio");
    for (const Case &c : cases) {
        std::vector<double> ours;
        std::vector<double> theirs;
        std::string line;
        // Each repetition runs the library and then journalctl back to back, so a change in load
        // or cache touches both.
        for (int i = 0; i < kRepeat; ++i) {
            ours.push_back(lookUpMs(journalFolder, c.date, c.text, line));
            theirs.push_back(journalctlMs(files, std::string(c.isoDate) + " 00:00:00",
                                          std::string(c.isoDate) + " 23:59:59", "CONNECT", output));
        }
        // A ratio below 1 means the library was faster: 2.00 ms against 8.00 ms prints 0.25x.
        const double a = median(ours);
        const double b = median(theirs);
        // line and the line count come from the last repetition only.
        std::printf("%-46s %9.2f ms %9.2f ms %6.2fx\n    -> %s\n    journalctl: %ld lines\n",
                    c.what, a, b, a / b, line.c_str(), lineCount(output));
    }
    fs::remove_all(root);
    return 0;
}
