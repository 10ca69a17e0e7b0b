// kavelin-fake-pppd: behaves like pppd dialing a peer, as far as files and log lines go.
// Under a root folder it writes the log lines pppd and chat write, creates pppd's pid files
// when the link comes up, and on SIGTERM (or when its time is up) writes the hang-up lines,
// removes the pid files and exits, as pppd does. It runs the root's etc/ppp/ip-up and
// ip-down scripts as pppd does, or, where the root has only ip-up.d and ip-down.d, runs
// their scripts with run-parts the way Debian's ip-up and ip-down do.
#include "pppd_options.h"
#include "system_root.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <fcntl.h>
#include <pwd.h>
#include <string>
#include <string_view>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// pppd's exit codes for a user's request and for the connect time limit.
constexpr int kExitUserRequest = 5;
constexpr int kExitConnectTime = 13;
// The other two codes this program returns: 1 when no ppp unit can be claimed, and 2 for bad
// options or a missing peer file.
constexpr int kExitFatalError = 1;
constexpr int kExitOptionError = 2;
// Bytes per second the fake link "carries", for the statistics line.
constexpr unsigned kSentPerSecond = 420;
// Both rates are multiplied by the seconds the link was up. For example, 60 seconds give 25200
// bytes sent and 186000 received, for the log line and for ip-down's BYTES_SENT and BYTES_RCVD.
constexpr unsigned kReceivedPerSecond = 3100;

// Printed to standard output on --help, and to standard error after any option error.
const char kUsage[] =
    "usage: kavelin-fake-pppd [--help] [--root DIR] [--setup] call PEER [linkname NAME] [unit N]\n"
    "                         [logfile PATH] [--delay SECONDS] [--duration SECONDS]\n"
    "                         [--carrier-lead SECONDS] [--pid-dir DIR]\n"
    "  --root DIR           folder standing for / (default: $SELVIC_ROOT, else /)\n"
    "  --setup              create etc/ppp/peers/PEER (with linkname and logfile when given) and exit\n"
    "  call PEER            dial the peer of etc/ppp/peers/PEER, which must exist\n"
    "  (--peer, --linkname, --unit and --logfile are taken for call, linkname, unit, logfile)\n"
    "  linkname NAME        also write ppp-NAME.pid, as pppd's linkname option does\n"
    "  unit N               use interface pppN (default: the first free unit)\n"
    "  logfile PATH         log file below the root (default: the peer file's, else /var/log/ppp.log)\n"
    "  --delay SECONDS      time until the link comes up (default 1)\n"
    "  --duration SECONDS   time the link stays up, 0 until SIGTERM (default 0)\n"
    "  --carrier-lead SECONDS  chat reports CONNECT this long before the link is up (default 1)\n"
    "  --pid-dir DIR        folder of the pid files below the root (default /var/run)\n";

// Filled by parseOptions from the command line; main then fills linkName and logFile from the peer
// file when they are still empty.
struct Options
{
    bool setup = false;
    std::string peer;
    std::string linkName;
    // Empty means the first free unit, which claimUnit finds by searching upward from 0.
    std::optional<int> unit;
    std::string logFile;
    double delay = 1.0;
    // 0 keeps the link up until SIGTERM, SIGINT or SIGHUP; main turns it into -1 for
    // waitForSignal.
    double duration = 0.0;
    double carrierLead = 1.0;
    // Taken below the root, as logFile is.
    std::string pidDir = "/var/run";
};

// A name that stays one file name inside its folder.
bool isPlainName(std::string_view name)
{
    // Rejecting a leading dot also rejects "." and "..". So "isp" passes while "../isp" and "a/b"
    // fail, which keeps peer and link names inside etc/ppp/peers and the pid folder.
    return !name.empty() && name.front() != '.' && name.find('/') == std::string_view::npos;
}

bool parseSeconds(const char *text, double &value)
{
    char *end = nullptr;
    value = std::strtod(text, &end);
    // end must have moved and must stop at the string's end, so "" and "2s" fail. inf, nan and
    // negative values fail too, while "1.5" gives 1.5.
    return end != text && *end == '\0' && std::isfinite(value) && value >= 0;
}

bool parseOptions(int argc, char **argv, Options &options)
{
    for (int i = 1; i < argc; ++i) {
        const std::string_view word = argv[i];
        // --help prints and exits at once, before any later bad option is looked at.
        if (word == "--help") {
            std::cout << kUsage;
            std::exit(0);
        }
        if (word == "--setup") {
            options.setup = true;
            continue;
        }
        // Every option but --help and --setup takes the next word as its value, so an option at
        // the very end without one is an error.
        if (i + 1 >= argc) {
            std::cerr << "kavelin-fake-pppd: " << word << " needs a value\n";
            return false;
        }
        const char *value = argv[++i];
        bool good = true;
        if (word == "--root") {
            // The root is kept only in the environment, which is also how startLinkScript hands
            // SELVIC_ROOT on to the scripts.
            setenv("SELVIC_ROOT", value, 1);
        } else if (word == "call") {
            options.peer = value;
            good = isPlainName(options.peer);
        } else if (word == "linkname") {
            options.linkName = value;
            good = isPlainName(options.linkName);
        } else if (word == "unit") {
            char *end = nullptr;
            const long unit = std::strtol(value, &end, 10);
            // The bound matches claimUnit's search, so 9999 is the highest unit accepted.
            good = end != value && *end == '\0' && unit >= 0 && unit < 10000;
            options.unit = static_cast<int>(unit);
        } else if (word == "logfile") {
            options.logFile = value;
        } else if (word == "--delay") {
            good = parseSeconds(value, options.delay);
        } else if (word == "--duration") {
            good = parseSeconds(value, options.duration);
        } else if (word == "--carrier-lead") {
            good = parseSeconds(value, options.carrierLead);
        } else if (word == "--pid-dir") {
            options.pidDir = value;
        } else {
            std::cerr << "kavelin-fake-pppd: unknown option " << word << "\n";
            return false;
        }
        if (!good) {
            std::cerr << "kavelin-fake-pppd: bad value for " << word << ": " << value << "\n";
            return false;
        }
    }
    // The peer is the only required option; --setup needs it too, since it names the file written.
    if (options.peer.empty()) {
        std::cerr << "kavelin-fake-pppd: no peer (call PEER)\n";
        return false;
    }
    return true;
}

class Log
{
public:
    Log(fs::path path, pid_t pid) : m_path(std::move(path)), m_pppdPid(pid)
    {
        // The buffer starts zero-filled and gethostname is given one byte less than its size, so
        // the last byte stays a terminator even when the name is cut.
        char host[256] = "localhost";
        gethostname(host, sizeof host - 1);
        m_host = host;
    }

    void pppd(std::string_view message) const { write("pppd", m_pppdPid, message); }
    // chat is logged under pppd's pid plus one, the same number main reports when the chat script
    // finishes.
    void chat(std::string_view message) const { write("chat", m_pppdPid + 1, message); }

private:
    // One syslog line, "Dec 13 07:55:04 host pppd[123]: message", appended in one write.
    void write(std::string_view program, pid_t pid, std::string_view message) const
    {
        const std::time_t now = std::time(nullptr);
        std::tm local{};
        localtime_r(&now, &local);
        char stamp[32];
        std::strftime(stamp, sizeof stamp, "%b %e %H:%M:%S", &local);
        std::string line = std::string(stamp) + " " + m_host + " " + std::string(program) + "["
                           + std::to_string(pid) + "]: " + std::string(message) + "\n";
        // The file is reopened in append mode for every line, so no handle is held between lines.
        std::ofstream out(m_path, std::ios::app | std::ios::binary);
        out << line << std::flush;
    }

    fs::path m_path;
    pid_t m_pppdPid;
    std::string m_host;
};

// Written whole under a temporary name and renamed, so a reader never sees half a file.
bool writeFileAtomically(const fs::path &path, const std::string &text)
{
    // The temporary file sits in the target's own folder, so the rename stays within one
    // filesystem and replaces any existing file in one step; its name carries this process's pid.
    const fs::path temporary =
        path.parent_path() / (".kavelin-fake-pppd." + std::to_string(getpid()) + ".tmp");
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        // On a failed write the rename never happens, so the target keeps its previous content.
        if (!(out << text << std::flush))
            return false;
    }
    std::error_code code;
    fs::rename(temporary, path, code);
    return !code;
}

int setupPeer(const Options &options)
{
    // Errors from create_directories are ignored here; a missing folder shows up as the write
    // failing.
    const fs::path peers = UnderRoot("/etc/ppp/peers");
    std::error_code code;
    fs::create_directories(peers, code);
    // Of this text, main reads back only the linkname and logfile lines.
    std::string text = "# " + options.peer + ": a peer dialed by kavelin-fake-pppd\n"
                       "/dev/ttyS0\n115200\nmodem\ncrtscts\nlock\nnoauth\ndefaultroute\n"
                       "connect \"/usr/sbin/chat -v -f /etc/chatscripts/" + options.peer + "\"\n";
    if (!options.linkName.empty())
        text += "linkname " + options.linkName + "\n";
    if (!options.logFile.empty())
        text += "logfile " + options.logFile + "\n";
    if (!writeFileAtomically(peers / options.peer, text)) {
        std::cerr << "kavelin-fake-pppd: cannot write " << (peers / options.peer) << "\n";
        return 1;
    }
    return 0;
}

// Waits up to seconds (forever when negative) for SIGTERM, SIGINT or SIGHUP.
std::optional<int> waitForSignal(const sigset_t &signals, double seconds)
{
    // A negative wait is clamped to 0 only to build the deadline, which then goes unused because
    // no timeout is set.
    const auto until = std::chrono::steady_clock::now()
                       + std::chrono::duration<double>(seconds < 0 ? 0 : seconds);
    // The loop lets an interrupted wait start again with only the time still left before the
    // deadline.
    while (true) {
        timespec timeout{};
        const timespec *limit = nullptr;
        if (seconds >= 0) {
            const auto left = until - std::chrono::steady_clock::now();
            // With 0 seconds the deadline has already passed, so this returns at once without
            // looking at pending signals.
            if (left <= std::chrono::nanoseconds(0))
                return std::nullopt;
            const auto nanoseconds = std::chrono::duration_cast<std::chrono::nanoseconds>(left).count();
            timeout.tv_sec = static_cast<time_t>(nanoseconds / 1000000000);
            timeout.tv_nsec = static_cast<long>(nanoseconds % 1000000000);
            limit = &timeout;
        }
        // sigtimedwait only takes signals that main has blocked beforehand; otherwise their
        // default action would end the process first.
        const int signal = sigtimedwait(&signals, nullptr, limit);
        if (signal > 0)
            return signal;
        if (errno == EAGAIN)
            return std::nullopt;
    }
}

// Like the kernel handing out ppp units: the first unit (or the one asked for) whose pid
// file this pppd creates; link() fails when the file exists, so two never share a unit.
std::optional<int> claimUnit(const fs::path &pidDir, std::optional<int> wanted, pid_t pid)
{
    // The temporary file holds the pid, and each claimed pppN.pid becomes a hard link to it, so
    // the pid file appears with its content already in place.
    const fs::path temporary = pidDir / (".kavelin-fake-pppd." + std::to_string(pid) + ".unit");
    if (!writeFileAtomically(temporary, std::to_string(pid) + "\n"))
        return std::nullopt;
    std::optional<int> claimed;
    // Without a wanted unit, EEXIST moves on to the next unit: with ppp0.pid and ppp1.pid present,
    // unit 2 is claimed. With a wanted unit, or on any other error, the search stops after one
    // try.
    for (int unit = wanted.value_or(0); unit < 10000 && !claimed; ++unit) {
        const fs::path file = pidDir / ("ppp" + std::to_string(unit) + ".pid");
        if (link(temporary.c_str(), file.c_str()) == 0)
            claimed = unit;
        else if (errno != EEXIST || wanted)
            break;
    }
    std::error_code code;
    // The claimed pid file is its own link, so removing the temporary name leaves it in place.
    fs::remove(temporary, code);
    return claimed;
}

// What pppd tells its ip-up and ip-down scripts about the link.
struct LinkScriptFacts
{
    std::string peer;
    std::string linkName;
    std::string interface;
    // connectTime and both byte counts stay empty for ip-up; startLinkScript adds CONNECT_TIME and
    // the byte variables only when connectTime is set.
    std::string connectTime;
    std::string bytesSent;
    std::string bytesReceived;
};

// Fixed values of the fake link, used both in the log and as the scripts' arguments and variables.
constexpr std::string_view kTty = "/dev/ttyS0";
constexpr std::string_view kSpeed = "115200";
constexpr std::string_view kLocalAddress = "10.64.64.64";
constexpr std::string_view kRemoteAddress = "10.112.112.112";

// Starts the root's etc/ppp/NAME (ip-up or ip-down) without waiting, in an environment that
// holds only the link's variables (and SELVIC_ROOT, as pppd's "set" option would pass it),
// standard streams on /dev/null. Without that script, the scripts of NAME.d are run by
// run-parts with Debian's PPP_* variables and arguments. 0 when there is nothing to run.
pid_t startLinkScript(std::string_view name, const LinkScriptFacts &facts)
{
    const fs::path script = UnderRoot("/etc/ppp") / std::string(name);
    const fs::path folder = UnderRoot("/etc/ppp") / (std::string(name) + ".d");
    std::error_code code;
    // An executable ip-up or ip-down of the root's own takes precedence over the .d folder.
    const bool own = access(script.c_str(), X_OK) == 0;
    if (!own && !fs::is_directory(folder, code))
        return 0;

    // These are the six arguments pppd gives its scripts: interface, tty, speed, local address,
    // remote address and an empty ipparam.
    const std::vector<std::string> positional = {facts.interface, std::string(kTty),
                                                 std::string(kSpeed), std::string(kLocalAddress),
                                                 std::string(kRemoteAddress), ""};
    // This list replaces the parent's environment entirely, so scripts see only these variables.
    std::vector<std::string> environment = {
        "PATH=/usr/local/sbin:/usr/sbin:/sbin:/usr/local/bin:/usr/bin:/bin",
        "PPPD_PID=" + std::to_string(getpid()),
        "IFNAME=" + facts.interface,
        "CALL_FILE=" + facts.peer,
        "DEVICE=" + std::string(kTty),
        "SPEED=" + std::string(kSpeed),
        "IPLOCAL=" + std::string(kLocalAddress),
        "IPREMOTE=" + std::string(kRemoteAddress),
        "ORIG_UID=" + std::to_string(getuid()),
    };
    if (!facts.linkName.empty())
        environment.push_back("LINKNAME=" + facts.linkName);
    if (!facts.connectTime.empty()) {
        environment.push_back("CONNECT_TIME=" + facts.connectTime);
        environment.push_back("BYTES_SENT=" + facts.bytesSent);
        environment.push_back("BYTES_RCVD=" + facts.bytesReceived);
    }
    if (const char *root = std::getenv("SELVIC_ROOT"))
        environment.push_back(std::string("SELVIC_ROOT=") + root);

    std::vector<std::string> words;
    if (own) {
        words.push_back(script.string());
        words.insert(words.end(), positional.begin(), positional.end());
    } else {
        // The six names line up index by index with positional, and each value is passed both as a
        // variable and as a run-parts --arg.
        const char *debianNames[] = {"PPP_IFACE", "PPP_TTY", "PPP_SPEED", "PPP_LOCAL",
                                     "PPP_REMOTE", "PPP_IPPARAM"};
        words = {"/bin/run-parts", folder.string()};
        for (std::size_t i = 0; i < positional.size(); ++i) {
            environment.push_back(std::string(debianNames[i]) + "=" + positional[i]);
            words.push_back("--arg=" + positional[i]);
        }
    }

    // These pointers point into words and environment, which stay alive until execve in the child.
    std::vector<char *> argv;
    for (std::string &word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    std::vector<char *> envp;
    for (std::string &variable : environment)
        envp.push_back(variable.data());
    envp.push_back(nullptr);

    const pid_t child = fork();
    if (child == 0) {
        sigset_t none;
        sigemptyset(&none);
        // The child inherits main's blocked SIGTERM, SIGINT and SIGHUP; clearing the mask lets
        // those signals stop the script.
        sigprocmask(SIG_SETMASK, &none, nullptr);
        const int null = open("/dev/null", O_RDWR);
        if (null >= 0) {
            dup2(null, 0);
            dup2(null, 1);
            dup2(null, 2);
        }
        // execve takes argv[0] as a path, with no PATH search; if it fails, the child exits with
        // 127.
        execve(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    // A failed fork returns 0, the same as nothing to run, so waitForScripts skips it.
    return child > 0 ? child : 0;
}

// pppd waits for the scripts it started before it exits.
void waitForScripts(std::initializer_list<pid_t> children)
{
    // Zero entries, from scripts never started, are skipped.
    for (const pid_t child : children) {
        if (child > 0)
            waitpid(child, nullptr, 0);
    }
}

std::string userName()
{
    const passwd *user = getpwuid(getuid());
    // Without a passwd entry, the numeric uid is used as the name.
    return user ? user->pw_name : std::to_string(getuid());
}

} // namespace

// pppd's own words for the dashed spellings of its options.
constexpr std::array<std::pair<std::string_view, std::string_view>, 4> kPppdWords = {{
    {"--peer", "call"}, {"--linkname", "linkname"}, {"--unit", "unit"}, {"--logfile", "logfile"}}};

// Starts this program again with pppd's words in place of their dashed spellings, so that
// its command line reads as pppd's ("call NAME") to whoever looks at /proc. Returns only
// when there is nothing to replace.
void execWithPppdWords(int argc, char **argv)
{
    // Words equal to a dashed spelling are replaced in a copy of argv; argv itself is left as it
    // was.
    std::vector<std::string> words(argv, argv + argc);
    bool replaced = false;
    for (std::string &word : words) {
        for (const auto &[dashed, pppdWord] : kPppdWords) {
            if (word == dashed) {
                word = pppdWord;
                replaced = true;
            }
        }
    }
    if (!replaced)
        return;
    std::error_code code;
    // The running binary is found through /proc/self/exe; without it, or if execv fails, this
    // returns and main goes on with argv as given.
    const fs::path self = fs::read_symlink("/proc/self/exe", code);
    if (code)
        return;
    std::vector<char *> arguments;
    for (std::string &word : words)
        arguments.push_back(word.data());
    arguments.push_back(nullptr);
    // The restarted process finds no dashed words left, so its own call returns at once and it
    // goes on to parse the options.
    execv(self.c_str(), arguments.data());
}

int main(int argc, char **argv)
{
    // This must come first: on success the process is replaced before anything is parsed or
    // written.
    execWithPppdWords(argc, argv);
    Options options;
    if (!parseOptions(argc, argv, options)) {
        std::cerr << kUsage;
        return kExitOptionError;
    }
    if (options.setup)
        return setupPeer(options);

    // The message for a missing peer file copies pppd's wording for an unknown option.
    const fs::path peerFile = UnderRoot("/etc/ppp/peers") / options.peer;
    std::error_code code;
    if (!fs::is_regular_file(peerFile, code)) {
        std::cerr << "kavelin-fake-pppd: In file " << peerFile.string()
                  << ": unrecognized option '" << options.peer << "'\n";
        return kExitOptionError;
    }
    // Options on the command line win over the peer file's, as with pppd.
    const std::vector<std::string> peerWords = ReadPppdOptionWords(peerFile);
    if (options.linkName.empty())
        options.linkName = PppdOptionValue(peerWords, "linkname");
    if (options.logFile.empty())
        options.logFile = PppdOptionValue(peerWords, "logfile");
    if (options.logFile.empty())
        options.logFile = "/var/log/ppp.log";
    // The linkname is checked again here because one taken from the peer file has not passed
    // parseOptions' check.
    if (!options.linkName.empty() && !isPlainName(options.linkName)) {
        std::cerr << "kavelin-fake-pppd: bad linkname " << options.linkName << "\n";
        return kExitOptionError;
    }

    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGTERM);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGHUP);
    // Blocked before any waiting begins, so a signal during dialing stays pending for
    // waitForSignal instead of ending the process; child scripts clear this mask again.
    sigprocmask(SIG_BLOCK, &signals, nullptr);

    const pid_t pid = getpid();
    const fs::path logPath = UnderRoot(options.logFile);
    fs::create_directories(logPath.parent_path(), code);
    const fs::path pidDir = UnderRoot(options.pidDir);
    fs::create_directories(pidDir, code);
    const Log log(logPath, pid);
    const fs::path linkPidFile =
        options.linkName.empty() ? fs::path() : pidDir / ("ppp-" + options.linkName + ".pid");

    log.pppd("pppd 2.4.9 started by " + userName() + ", uid " + std::to_string(getuid()));
    // Until a unit is claimed, the link pid file holds only the pid; the interface name is added
    // once the link is up.
    if (!linkPidFile.empty())
        writeFileAtomically(linkPidFile, std::to_string(pid) + "\n");
    log.chat("abort on (BUSY)");
    log.chat("abort on (NO CARRIER)");
    log.chat("send (ATDT0570000000^M)");
    log.chat("expect (CONNECT)");

    // The wait is split so chat's CONNECT lines come lead seconds before the link is up: delay 3
    // with lead 1 waits 2 seconds, then 1. A lead longer than the delay is cut to it, so delay 0.5
    // with lead 1 waits 0, then 0.5.
    const double lead = std::min(options.carrierLead, options.delay);
    std::optional<int> signal = waitForSignal(signals, options.delay - lead);
    if (!signal) {
        log.chat("CONNECT 115200");
        log.chat(" -- got it");
        signal = waitForSignal(signals, lead);
    }
    // A signal during dialing ends with the user-request code. No unit pid file exists yet, so
    // only the link pid file is removed.
    if (signal) {
        log.pppd("Terminating on signal " + std::to_string(*signal));
        log.pppd("Exit.");
        if (!linkPidFile.empty())
            fs::remove(linkPidFile, code);
        return kExitUserRequest;
    }

    log.pppd("Script /usr/sbin/chat -v -f /etc/chatscripts/" + options.peer + " finished (pid "
             + std::to_string(pid + 1) + "), status = 0x0");
    log.pppd("Serial connection established.");
    // Claiming the unit also creates its pid file, holding this pid.
    const std::optional<int> unit = claimUnit(pidDir, options.unit, pid);
    if (!unit) {
        // The message names the wanted unit, or 0 when none was asked for.
        log.pppd("Couldn't allocate PPP unit " + std::to_string(options.unit.value_or(0))
                 + " as it is already in use");
        if (!linkPidFile.empty())
            fs::remove(linkPidFile, code);
        log.pppd("Exit.");
        return kExitFatalError;
    }
    const std::string interface = "ppp" + std::to_string(*unit);
    const fs::path unitPidFile = pidDir / (interface + ".pid");
    log.pppd("using channel " + std::to_string(*unit + 1));
    log.pppd("Using interface " + interface);
    log.pppd("Connect: " + interface + " <--> /dev/ttyS0");
    if (!linkPidFile.empty())
        writeFileAtomically(linkPidFile, std::to_string(pid) + "\n" + interface + "\n");
    // The connect time, the byte counts and ip-down's CONNECT_TIME are all measured from here.
    const auto upSince = std::chrono::steady_clock::now();
    log.pppd("local  IP address " + std::string(kLocalAddress));
    log.pppd("remote IP address " + std::string(kRemoteAddress));
    LinkScriptFacts facts{options.peer, options.linkName, interface, "", "", ""};
    // ip-up runs without being waited for; it is reaped only at exit.
    const pid_t upScript = startLinkScript("ip-up", facts);

    // A duration of 0 becomes -1, meaning no time limit.
    signal = waitForSignal(signals, options.duration > 0 ? options.duration : -1);
    log.pppd(signal ? "Terminating on signal " + std::to_string(*signal) : "Connect time expired");
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - upSince).count();
    // One tenth of a minute is 6 seconds. For example, 100 seconds give (100 + 5) / 6 = 17 tenths,
    // logged as 1.7 minutes.
    const int tenths = static_cast<int>((seconds + 5) / 6); // pppd rounds to tenths of minutes
    log.pppd("Connect time " + std::to_string(tenths / 10) + "." + std::to_string(tenths % 10)
             + " minutes.");
    const std::string sent = std::to_string(static_cast<unsigned>(seconds * kSentPerSecond));
    const std::string received = std::to_string(static_cast<unsigned>(seconds * kReceivedPerSecond));
    log.pppd("Sent " + sent + " bytes, received " + received + " bytes.");
    // CONNECT_TIME gets whole seconds, rounded down.
    facts.connectTime = std::to_string(static_cast<long>(seconds));
    facts.bytesSent = sent;
    facts.bytesReceived = received;
    // ip-down is started before the pid files are removed, and both scripts are waited for before
    // the final Exit line.
    const pid_t downScript = startLinkScript("ip-down", facts);
    fs::remove(unitPidFile, code);
    log.pppd("Connection terminated.");
    if (!linkPidFile.empty())
        fs::remove(linkPidFile, code);
    waitForScripts({upScript, downScript});
    log.pppd("Exit.");
    // The code is 5 after a signal and 13 when the duration ran out.
    return signal ? kExitUserRequest : kExitConnectTime;
}
