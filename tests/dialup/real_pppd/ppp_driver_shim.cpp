// A preload library that stands in for the kernel's PPP driver, which these machines lack, so
// that Debian's real pppd runs unchanged: open("/dev/ppp"), the N_PPP line discipline, the
// PPPIOC* calls and the SIOC* calls on ppp interfaces. A channel frames PPP packets onto its
// terminal in HDLC form itself; a unit is a datagram socket named
// $KAVELIN_PPP_SHIM_DIR/pppN (default /run/kavelin-ppp-shim), so that a test sends it
// "\x00\x21" followed by an IP packet as traffic for a demand pppd. Unit numbers are held by
// flock on pppN.lock beside it, so that pppds side by side take free numbers.
#include "hdlc_frames.h"

#include <array>
#include <cerrno>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <linux/ppp-ioctl.h>
#include <linux/ppp_defs.h>
#include <net/route.h>
#include <net/if.h>
#include <linux/tty.h>
#include <string>
#include <csignal>
#include <poll.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// Descriptors at or above this number are never tracked and go straight to the real calls.
constexpr int kMaxFd = 4096;
// The kernel makes units as long as memory lasts; a few hundred serve the tests and benchmarks.
constexpr int kMaxUnits = 512;
// Marks a descriptor on which TIOCSETD has not been seen; TIOCGETD on it then goes to the real
// ioctl.
constexpr int kNoLineDiscipline = -1;
// Unit N appears as interface index 1000 + N in both directions, so ppp0 is 1000 and ppp511 is
// 1511.
constexpr int kFirstInterfaceIndex = 1000;

// None: not the shim's. Fresh: an open /dev/ppp that is not yet a unit or a channel. Unit: bound
// to its pppN socket. Channel: replaced by the socket to its relay child.
enum class Kind : std::uint8_t { None, Fresh, Unit, Channel };

// Indexed by descriptor number. forget resets an entry, so a reused number starts from None.
struct FdState
{
    Kind kind = Kind::None;
    int lineDiscipline = kNoLineDiscipline; // on a terminal
    int unit = -1;                          // Unit: its number
    int lockFd = -1;                        // Unit: holds the number
    pid_t owner = 0;                        // Unit: the process that made it
    int flags = 0;                          // PPPIOCSFLAGS
    int connectedUnitFd = -1;               // Channel: the unit it carries
};

// Plain data only: other libraries' constructors call open and close before ours run.

std::array<FdState, kMaxFd> fds;
// Channel 0 is never handed out, because nextChannel starts at 1; the +1 lets the zero-filled
// array mean "no terminal".
std::array<int, kMaxFd> channelTerminal; // channel index + 1 -> terminal fd + 1, 0 when none
// Counts up with each PPPIOCGCHAN and is never reused within a process.
int nextChannel = 1;
// Holds the flags set by SIOCSIFFLAGS for each unit; newUnit resets them to 0.
std::array<short, kMaxUnits> interfaceFlags{};

// Looks up the next definition of name after this library, so the replaced functions can still
// reach the real ones.
template<typename F>
F real(const char *name)
{
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

using ReadFn = ssize_t (*)(int, void *, size_t);
using WriteFn = ssize_t (*)(int, const void *, size_t);
using CloseFn = int (*)(int);
using IoctlFn = int (*)(int, unsigned long, void *);
using OpenFn = int (*)(const char *, int, ...);
using OpenAtFn = int (*)(int, const char *, int, ...);

ssize_t realRead(int fd, void *buffer, size_t size)
{
    // Looked up once, on first use. The shim's own I/O must go through these, because the exported
    // write and close below would otherwise handle it again.
    static const ReadFn fn = real<ReadFn>("read");
    return fn(fd, buffer, size);
}

ssize_t realWrite(int fd, const void *buffer, size_t size)
{
    static const WriteFn fn = real<WriteFn>("write");
    return fn(fd, buffer, size);
}

int realIoctl(int fd, unsigned long request, void *argument)
{
    static const IoctlFn fn = real<IoctlFn>("ioctl");
    return fn(fd, request, argument);
}

bool tracked(int fd)
{
    // Only these descriptors have an entry in fds and channelTerminal.
    return fd >= 0 && fd < kMaxFd;
}

std::string stateFolder()
{
    const char *folder = getenv("KAVELIN_PPP_SHIM_DIR");
    // An empty variable counts as unset.
    return folder && *folder ? folder : "/run/kavelin-ppp-shim";
}

// packet: protocol and payload, as pppd writes them to /dev/ppp.
bool sendFrame(int terminal, const char *packet, size_t size)
{
    const std::string line = EncodeFrame(std::string(packet, size));
    size_t sent = 0;
    while (sent < line.size()) {
        const ssize_t wrote = realWrite(terminal, line.data() + sent, line.size() - sent);
        // EAGAIN means a non-blocking terminal is full; it waits 1 ms and retries rather than drop
        // part of a frame.
        if (wrote < 0 && (errno == EINTR || errno == EAGAIN)) {
            usleep(1000);
            continue;
        }
        if (wrote < 0)
            return false;
        sent += static_cast<size_t>(wrote);
    }
    return true;
}

// Passes every good frame of the received bytes, as protocol and payload, to the channel.
void passFrames(std::string &received, int channel)
{
    while (true) {
        // Bytes before the first flag are discarded. Without a closing flag, it keeps everything
        // from the opening flag on and waits for more bytes.
        const size_t start = received.find('\x7E');
        const size_t end = start == std::string::npos ? start : received.find('\x7E', start + 1);
        if (end == std::string::npos) {
            received.erase(0, start == std::string::npos ? received.size() : start);
            return;
        }
        std::string frame;
        for (size_t i = start + 1; i < end; ++i) {
            // An escape as the last byte before the flag is kept as it is, and the frame then
            // fails its check.
            if (received[i] == '\x7D' && i + 1 < end)
                frame.push_back(static_cast<char>(received[++i] ^ 0x20));
            else
                frame.push_back(received[i]);
        }
        // Erases up to, but not including, the closing flag, which then opens the next frame,
        // since adjacent frames may share one flag.
        received.erase(0, end);
        // Frames with a bad check, including the empty ones between back-to-back flags, are
        // dropped. Each good packet goes out as one datagram.
        if (const std::optional<std::string> packet = DecodeFrame(frame))
            send(channel, packet->data(), packet->size(), MSG_NOSIGNAL);
    }
}

// The line discipline's work, in a child process that dies with pppd: HDLC frames on the
// terminal, one packet per datagram on the channel. Either side closing ends it, so that
// pppd reads end of file on a hang-up, as from the kernel.
[[noreturn]] void relay(int terminal, int channel)
{
    // The kernel sends SIGKILL to the relay when its parent thread ends, so the relay cannot
    // outlive pppd.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    sigset_t all;
    sigfillset(&all);
    // Blocks every signal that can be blocked, so only SIGKILL or a closed side ends the relay.
    sigprocmask(SIG_SETMASK, &all, nullptr);
    std::string received;
    while (true) {
        pollfd watched[2] = {{terminal, POLLIN, 0}, {channel, POLLIN, 0}};
        if (poll(watched, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            _exit(1);
        }
        char bytes[4096];
        if (watched[0].revents) {
            const ssize_t got = realRead(terminal, bytes, sizeof bytes);
            // A read of 0, or any error other than EAGAIN or EINTR, ends the relay; those two are
            // retried on the next poll.
            if (got <= 0 && !(got < 0 && (errno == EAGAIN || errno == EINTR)))
                _exit(0); // the modem hung up
            if (got > 0) {
                received.append(bytes, static_cast<size_t>(got));
                passFrames(received, channel);
            }
        }
        if (watched[1].revents) {
            // MSG_DONTWAIT stops a spurious wakeup from blocking the loop; a seqpacket socket
            // returns one of pppd's packets per call, up to 4096 bytes.
            const ssize_t got = recv(channel, bytes, sizeof bytes, MSG_DONTWAIT);
            if (got == 0 || (got < 0 && errno != EAGAIN && errno != EINTR))
                _exit(0); // pppd closed the channel
            if (got > 0 && !sendFrame(terminal, bytes, static_cast<size_t>(got)))
                _exit(0);
        }
    }
}

int attachChannel(int fd, int terminal)
{
    int pair[2];
    // Seqpacket keeps packet boundaries and reports the peer's close as a 0-byte read, which both
    // the relay and pppd depend on.
    if (socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, pair) != 0)
        return -1;
    const pid_t child = fork();
    if (child < 0)
        return -1;
    // The child keeps the terminal descriptor it inherited and never returns.
    if (child == 0)
        relay(terminal, pair[1]);
    close(pair[1]);
    const int result = dup3(pair[0], fd, O_CLOEXEC);
    close(pair[0]);
    if (result < 0)
        return -1;
    fds[fd].kind = Kind::Channel;
    return 0;
}

int newUnit(int fd, int *requested)
{
    const std::string folder = stateFolder();
    mkdir(folder.c_str(), 0755);
    // With a requested number, only that number is tried, failing with EEXIST if it is held. With
    // -1, the lowest free number from 0 up is taken.
    for (int unit = *requested >= 0 ? *requested : 0; unit < kMaxUnits; ++unit) {
        const std::string base = folder + "/ppp" + std::to_string(unit);
        // The lock file is never removed. The flock on it, held while the unit lives, is what
        // marks the number as taken across processes.
        const int lock = open((base + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (lock < 0)
            return -1;
        if (flock(lock, LOCK_EX | LOCK_NB) != 0) {
            close(lock);
            if (*requested >= 0) {
                errno = EEXIST;
                return -1;
            }
            continue;
        }
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, base.c_str(), sizeof address.sun_path - 1);
        // Removes any socket file left by an earlier holder, because bind fails on an existing
        // path; the flock just taken shows that no one else owns it.
        unlink(base.c_str());
        if (bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0) {
            close(lock);
            return -1;
        }
        fds[fd].kind = Kind::Unit;
        fds[fd].unit = unit;
        fds[fd].lockFd = lock;
        fds[fd].owner = getpid();
        *requested = unit;
        interfaceFlags[static_cast<size_t>(unit)] = 0;
        return 0;
    }
    errno = ENOSPC;
    return -1;
}

// Only this process's table is searched, so a unit made by another pppd is never found.
int unitFdOf(int unit)
{
    for (int fd = 0; fd < kMaxFd; ++fd) {
        if (fds[fd].kind == Kind::Unit && fds[fd].unit == unit)
            return fd;
    }
    return -1;
}

// A call that reads a result back through the argument gets all its bytes zeroed, as many as the
// request code encodes.
void zeroResult(unsigned long request, void *argument)
{
    if ((_IOC_DIR(request) & _IOC_READ) && argument)
        std::memset(argument, 0, _IOC_SIZE(request));
}

int pppIoctl(int fd, unsigned long request, void *argument)
{
    FdState &state = fds[fd];
    int *value = static_cast<int *>(argument);
    switch (request) {
    case PPPIOCNEWUNIT:
        return newUnit(fd, value);
    case PPPIOCATTCHAN: {
        const int channel = *value;
        // Only numbers handed out by PPPIOCGCHAN, in this process, have a terminal recorded.
        if (channel <= 0 || channel >= kMaxFd || channelTerminal[channel] == 0) {
            errno = ENXIO;
            return -1;
        }
        // The stored value is the terminal descriptor plus 1.
        return attachChannel(fd, channelTerminal[channel] - 1);
    }
    case PPPIOCCONNECT:
        state.connectedUnitFd = unitFdOf(*value);
        if (state.connectedUnitFd < 0) {
            errno = ENXIO;
            return -1;
        }
        return 0;
    case PPPIOCDISCONN:
        state.connectedUnitFd = -1;
        return 0;
    case PPPIOCGUNIT:
        *value = state.unit;
        return 0;
    case PPPIOCSFLAGS:
        state.flags = *value;
        return 0;
    case PPPIOCGFLAGS:
        *value = state.flags;
        return 0;
    case PPPIOCSCOMPRESS:
        errno = EINVAL; // no compressors in this "kernel"
        return -1;
    default:
        // Every other PPPIOC* call succeeds, and any result it reads back is zeroed.
        zeroResult(request, argument);
        return 0;
    }
}

int terminalPppIoctl(int fd, unsigned long request, void *argument)
{
    // On a terminal set to N_PPP, the channel number handed out here remembers the terminal for a
    // later PPPIOCATTCHAN on a fresh /dev/ppp.
    if (request == PPPIOCGCHAN) {
        if (nextChannel >= kMaxFd) {
            errno = ENOSPC;
            return -1;
        }
        channelTerminal[nextChannel] = fd + 1;
        *static_cast<int *>(argument) = nextChannel++;
        return 0;
    }
    zeroResult(request, argument);
    return 0;
}

int pppInterfaceUnit(const char *name)
{
    // Matches "ppp" followed by a digit. atoi stops at the first non-digit, so "ppp3x" counts as
    // unit 3.
    if (std::strncmp(name, "ppp", 3) != 0 || name[3] < '0' || name[3] > '9')
        return -1;
    const int unit = std::atoi(name + 3);
    return unit < kMaxUnits ? unit : -1;
}

// SIOC* on a ppp interface: -2 when the call is not about one.
int interfaceIoctl(unsigned long request, void *argument)
{
    // -2 makes the caller pass the request on to the real ioctl.
    if (!argument)
        return -2;
    if (request == SIOCADDRT || request == SIOCDELRT) {
        const auto *route = static_cast<rtentry *>(argument);
        // Routes through a ppp device are accepted without being installed; all other routes go to
        // the kernel.
        return route->rt_dev && pppInterfaceUnit(route->rt_dev) >= 0 ? 0 : -2;
    }
    auto *request_ = static_cast<ifreq *>(argument);
    if (request == SIOCGIFNAME) {
        // Maps indexes from 1000 to 1511 back to ppp0 to ppp511; any other index goes to the real
        // call.
        const int unit = request_->ifr_ifindex - kFirstInterfaceIndex;
        if (unit < 0 || unit >= kMaxUnits)
            return -2;
        std::snprintf(request_->ifr_name, IFNAMSIZ, "ppp%d", unit);
        return 0;
    }
    const int unit = pppInterfaceUnit(request_->ifr_name);
    if (unit < 0)
        return -2;
    switch (request) {
    case SIOCGIFFLAGS:
        request_->ifr_flags = interfaceFlags[static_cast<size_t>(unit)];
        return 0;
    case SIOCSIFFLAGS:
        interfaceFlags[static_cast<size_t>(unit)] = request_->ifr_flags;
        return 0;
    case SIOCGIFMTU:
        request_->ifr_mtu = 1500;
        return 0;
    case SIOCGIFINDEX:
        request_->ifr_ifindex = kFirstInterfaceIndex + unit;
        return 0;
    case SIOCGPPPSTATS:
        std::memset(request_->ifr_data, 0, sizeof(ppp_stats));
        return 0;
    case SIOCGPPPCSTATS:
        std::memset(request_->ifr_data, 0, sizeof(ppp_comp_stats));
        return 0;
    case SIOCGPPPVER:
        // Reports this text as the PPP driver version.
        std::strcpy(static_cast<char *>(static_cast<void *>(request_->ifr_data)), "2.4.2");
        return 0;
    // Other SIOC* requests on a ppp name, such as setting addresses, succeed and do nothing.
    default:
        return 0;
    }
}

void forget(int fd)
{
    fds[fd] = FdState{};
}

int openDevice(const char *path, int flags)
{
    if (!path || std::strcmp(path, "/dev/ppp") != 0)
        return -2;
    // A datagram socket stands in for the device. PPPIOCNEWUNIT binds it as the unit's socket, and
    // PPPIOCATTCHAN replaces it with the channel's end. A close-on-exec open carries over as
    // SOCK_CLOEXEC.
    const int fd = socket(AF_UNIX, SOCK_DGRAM | ((flags & O_CLOEXEC) ? SOCK_CLOEXEC : 0), 0);
    if (tracked(fd)) {
        // Clears whatever an earlier descriptor with the same number left behind.
        forget(fd);
        fds[fd].kind = Kind::Fresh;
    }
    return fd;
}

int shimIoctl(int fd, unsigned long request, void *argument)
{
    if (tracked(fd)) {
        FdState &state = fds[fd];
        // The discipline is only recorded and never set on the real terminal, so the terminal
        // keeps handing raw bytes to the relay.
        if (request == TIOCSETD) {
            state.lineDiscipline = *static_cast<int *>(argument);
            return 0;
        }
        // Before any TIOCSETD, the real terminal answers.
        if (request == TIOCGETD && state.lineDiscipline != kNoLineDiscipline) {
            *static_cast<int *>(argument) = state.lineDiscipline;
            return 0;
        }
        if (_IOC_TYPE(request) == 't') {
            if (state.kind != Kind::None)
                return pppIoctl(fd, request, argument);
            if (state.lineDiscipline == N_PPP)
                return terminalPppIoctl(fd, request, argument);
        }
        // 0x8900 to 0x89FF is the range of socket SIOC* requests; only those naming a ppp
        // interface are answered here.
        if (request >= 0x8900 && request <= 0x89FF) {
            const int result = interfaceIoctl(request, argument);
            if (result != -2)
                return result;
        }
    }
    return realIoctl(fd, request, argument);
}

} // namespace

extern "C" {

__attribute__((visibility("default"))) int open(const char *path, int flags, ...)
{
    const int device = openDevice(path, flags);
    if (device != -2)
        return device;
    va_list arguments;
    va_start(arguments, flags);
    // The mode argument is read only when the flags create a file.
    const mode_t mode = (flags & (O_CREAT | O_TMPFILE)) ? va_arg(arguments, mode_t) : 0;
    va_end(arguments);
    static const OpenFn fn = real<OpenFn>("open");
    return fn(path, flags, mode);
}

__attribute__((visibility("default"))) int open64(const char *path, int flags, ...)
{
    const int device = openDevice(path, flags);
    if (device != -2)
        return device;
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = (flags & (O_CREAT | O_TMPFILE)) ? va_arg(arguments, mode_t) : 0;
    va_end(arguments);
    static const OpenFn fn = real<OpenFn>("open64");
    return fn(path, flags, mode);
}

__attribute__((visibility("default"))) int __open_2(const char *path, int flags)
{
    // The fortified entry point is routed through the wrapper above, so /dev/ppp is caught on both
    // paths.
    return open(path, flags);
}

__attribute__((visibility("default"))) int __open64_2(const char *path, int flags)
{
    return open64(path, flags);
}

__attribute__((visibility("default"))) int openat(int folder, const char *path, int flags, ...)
{
    // The folder descriptor plays no part for "/dev/ppp", which is an absolute path.
    const int device = openDevice(path, flags);
    if (device != -2)
        return device;
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = (flags & (O_CREAT | O_TMPFILE)) ? va_arg(arguments, mode_t) : 0;
    va_end(arguments);
    static const OpenAtFn fn = real<OpenAtFn>("openat");
    return fn(folder, path, flags, mode);
}

__attribute__((visibility("default"))) int ioctl(int fd, unsigned long request, ...)
{
    va_list arguments;
    va_start(arguments, request);
    // Reads the single optional argument as a pointer, which the handlers above cast to what each
    // request takes.
    void *argument = va_arg(arguments, void *);
    va_end(arguments);
    return shimIoctl(fd, request, argument);
}

__attribute__((visibility("default"))) unsigned int if_nametoindex(const char *name)
{
    const int unit = pppInterfaceUnit(name);
    if (unit >= 0)
        return static_cast<unsigned int>(kFirstInterfaceIndex + unit);
    using Fn = unsigned int (*)(const char *);
    static const Fn fn = real<Fn>("if_nametoindex");
    return fn(name);
}

__attribute__((visibility("default"))) char *if_indextoname(unsigned int index, char *name)
{
    const int unit = static_cast<int>(index) - kFirstInterfaceIndex;
    if (unit >= 0 && unit < kMaxUnits) {
        std::snprintf(name, IFNAMSIZ, "ppp%d", unit);
        return name;
    }
    using Fn = char *(*)(unsigned int, char *);
    static const Fn fn = real<Fn>("if_indextoname");
    return fn(index, name);
}

__attribute__((visibility("default"))) ssize_t write(int fd, const void *buffer, size_t size)
{
    // A packet pppd writes to a unit goes to the first channel connected to it. With no channel
    // connected, the packet is reported as written in full.
    if (tracked(fd) && fds[fd].kind == Kind::Unit) {
        for (int channel = 0; channel < kMaxFd; ++channel) {
            if (fds[channel].kind == Kind::Channel && fds[channel].connectedUnitFd == fd)
                return realWrite(channel, buffer, size);
        }
        return static_cast<ssize_t>(size); // no link: the "kernel" drops it
    }
    return realWrite(fd, buffer, size);
}

__attribute__((visibility("default"))) int close(int fd)
{
    // Descriptors with only a recorded line discipline are reset too, so a reused number does not
    // inherit N_PPP.
    if (tracked(fd) && (fds[fd].kind != Kind::None || fds[fd].lineDiscipline != kNoLineDiscipline)) {
        const FdState &state = fds[fd];
        // pppd's children close what they inherit before they run a script.
        if (state.kind == Kind::Unit && state.owner == getpid()) {
            // Only the process that made the unit releases it: it removes the socket path, drops
            // the lock and disconnects every channel. Other processes just forget their copy.
            unlink((stateFolder() + "/ppp" + std::to_string(state.unit)).c_str());
            static const CloseFn closeLock = real<CloseFn>("close");
            closeLock(state.lockFd);
            for (FdState &other : fds) {
                if (other.connectedUnitFd == fd)
                    other.connectedUnitFd = -1;
            }
        }
        forget(fd);
    }
    static const CloseFn fn = real<CloseFn>("close");
    return fn(fd);
}

} // extern "C"
