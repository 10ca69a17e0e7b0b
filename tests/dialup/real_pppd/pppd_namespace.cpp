/*
 * Runs the system's real pppd for tests inside a private mount namespace built in a temporary
 * folder. The constructor moves this process into that namespace, binding its own /run, /etc/ppp
 * and a small /dev over the system's; the destructor kills every pppd in it and moves back.
 * addPeer writes peer files whose pty is the fake modem, and call and callWithPid start pppd with
 * the driver shim preloaded. Log messages sent to the namespace's /dev/log are rewritten by
 * takeLogLines as syslog file lines and kept both in memory and in log/syslog. A set-up step that
 * fails stores its reason in m_error and skips the steps after it.
 */
#include "pppd_namespace.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <linux/sched.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace {

constexpr const char *kPppd = "/usr/sbin/pppd";
constexpr const char *kChat = "/usr/sbin/chat";
// What pppd, chat and the fake modem need of /dev, besides pseudo-terminals.
constexpr std::array<const char *, 6> kDevices = {"null", "zero", "full", "random", "urandom", "tty"};

QString systemError(const QString &what)
{
    // errno must still hold the failing call's value, so this is called directly after that call.
    return what + ": " + QString::fromLocal8Bit(std::strerror(errno));
}

// A shell word, quoted for pppd's options files.
QString quoted(const QString &word)
{
    // Backslashes are doubled before quotes are escaped, so the backslashes added for quotes are
    // not doubled in turn.
    QString text = word;
    text.replace('\\', "\\\\").replace('"', "\\\"");
    return '"' + text + '"';
}

QByteArray linkText(const QByteArray &path)
{
    char text[256];
    // readlink adds no terminator, so the returned size gives the length. Targets of 256 bytes or
    // more are cut short, and an error gives an empty result.
    const ssize_t size = readlink(path.constData(), text, sizeof text);
    return size > 0 ? QByteArray(text, static_cast<int>(size)) : QByteArray();
}

} // namespace

QString PppdNamespace::unavailableReason()
{
    if (geteuid() != 0)
        return QStringLiteral("real pppd tests need root (pppd and mount namespaces)");
    if (access(kPppd, X_OK) != 0 || access(kChat, X_OK) != 0)
        return QStringLiteral("Debian's pppd and chat are not installed (package ppp)");
    // Tries to unshare, then goes straight back through this handle, so the probe leaves the
    // process in its original namespace.
    const int original = open("/proc/self/ns/mnt", O_RDONLY | O_CLOEXEC);
    if (original < 0)
        return systemError(QStringLiteral("cannot open this process's mount namespace"));
    const bool made = unshare(CLONE_NEWNS) == 0;
    const QString reason = made ? QString() : systemError(QStringLiteral("cannot make a mount namespace"));
    if (made && setns(original, CLONE_NEWNS) != 0) {
        close(original);
        return systemError(QStringLiteral("cannot go back to the original mount namespace"));
    }
    close(original);
    return reason;
}

PppdNamespace::PppdNamespace()
{
    // Kept open so the destructor can return to the namespace this process started in.
    m_originalNamespace = open("/proc/self/ns/mnt", O_RDONLY | O_CLOEXEC);
    const QString root = m_folder.path();
    if (!m_folder.isValid() || m_originalNamespace < 0 || !QDir().mkpath(root + "/run")
        || !QDir().mkpath(root + "/etc-ppp/peers") || !QDir().mkpath(root + "/log")) {
        m_error = QStringLiteral("cannot make the temporary folders");
        return;
    }
    QFile options(root + "/etc-ppp/options");
    // The options file holds only "lock". The system's own /etc/ppp is hidden by the bind made
    // below.
    if (!options.open(QIODevice::WriteOnly) || options.write("lock\n") <= 0) {
        m_error = QStringLiteral("cannot write /etc/ppp/options");
        return;
    }
    options.close();
    // From here on, mount changes affect only this process's new namespace.
    if (unshare(CLONE_NEWNS) != 0) {
        m_error = systemError(QStringLiteral("unshare"));
        return;
    }
    // Private propagation keeps the binds below from reaching the host's mounts.
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
        m_error = systemError(QStringLiteral("making mounts private"));
        return;
    }
    // makeDevFolder binds host devices into the temporary /dev before that /dev is bound over the
    // real one, recursively, so those devices and pts come along with it. A symlinked /var/run is
    // left as it is.
    if (!makeDevFolder() || !bind(root + "/run", "/run")
        || (!QFileInfo("/var/run").isSymLink() && !bind(root + "/run", "/var/run"))
        || !bind(root + "/etc-ppp", "/etc/ppp") || !bind(root + "/dev", "/dev", true))
        return;
}

PppdNamespace::~PppdNamespace()
{
    // Every pppd of this namespace ends with it; the fake modems follow when their line drops.
    const QByteArray own = linkText("/proc/self/ns/mnt");
    for (const QString &process : QDir("/proc").entryList(QDir::Dirs)) {
        const pid_t pid = process.toInt();
        const QByteArray folder = "/proc/" + process.toLatin1();
        // Kills a process only if its executable is kPppd and its mount namespace link matches
        // this one's.
        if (pid > 0 && linkText(folder + "/exe") == kPppd && linkText(folder + "/ns/mnt") == own)
            kill(pid, SIGKILL);
    }
    // Reaps, without blocking, any children that have already exited; pppds started by callWithPid
    // are children of this process.
    while (waitpid(-1, nullptr, WNOHANG) > 0) {
    }
    if (m_logSocket >= 0)
        close(m_logSocket);
    if (m_originalNamespace >= 0) {
        // Moves this process back to the namespace it started in.
        setns(m_originalNamespace, CLONE_NEWNS);
        close(m_originalNamespace);
    }
}

bool PppdNamespace::bind(const QString &source, const QString &target, bool recursive)
{
    if (mount(QFile::encodeName(source).constData(), QFile::encodeName(target).constData(), nullptr,
              MS_BIND | (recursive ? MS_REC : 0), nullptr) == 0)
        return true;
    m_error = systemError("binding " + source + " to " + target);
    return false;
}

// A /dev of the machine's devices that pppd needs, and a log socket of this namespace's own.
bool PppdNamespace::makeDevFolder()
{
    const QString dev = m_folder.path() + "/dev";
    if (!QDir().mkpath(dev + "/shm")) {
        m_error = QStringLiteral("cannot make the /dev folder");
        return false;
    }
    for (const char *name : kDevices) {
        const QString host = QStringLiteral("/dev/") + name;
        const QString copy = dev + '/' + name;
        const QFileInfo info(host);
        // A host symlink is recreated as a symlink with the same target. A file or folder gets an
        // empty placeholder for the host's node to be bound onto.
        if (info.isSymLink()) {
            if (!QFile::link(info.symLinkTarget(), copy)) {
                m_error = "cannot link " + copy;
                return false;
            }
            continue;
        }
        const bool made = info.isDir() ? QDir().mkpath(copy) : QFile(copy).open(QIODevice::WriteOnly);
        // bind records its own error in m_error.
        if (!made || !bind(host, copy, info.isDir()))
            return false;
    }
    // Pseudo-terminals of the namespace's own: /dev/ptmx finds its instance only at "pts"
    // beside it.
    if (!QDir().mkpath(dev + "/pts")
        || mount("devpts", QFile::encodeName(dev + "/pts").constData(), "devpts", 0,
                 "newinstance,ptmxmode=0666,mode=0620") != 0) {
        m_error = systemError(QStringLiteral("mounting pseudo-terminals"));
        return false;
    }
    // Links through /proc/self resolve in whichever process opens them. Failures to create these
    // links are not checked.
    for (const auto &[name, target] : {std::pair{"ptmx", "pts/ptmx"}, std::pair{"fd", "/proc/self/fd"}, std::pair{"stdin", "/proc/self/fd/0"},
                                       std::pair{"stdout", "/proc/self/fd/1"}, std::pair{"stderr", "/proc/self/fd/2"}})
        QFile::link(target, dev + '/' + name);

    // Non-blocking, so takeLogLines can read until the queue is empty.
    m_logSocket = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray path = QFile::encodeName(dev + "/log");
    // sun_path must also hold the terminating zero byte, which the zeroed address supplies.
    if (m_logSocket < 0 || static_cast<std::size_t>(path.size()) >= sizeof address.sun_path) {
        m_error = QStringLiteral("cannot make the log socket");
        return false;
    }
    std::memcpy(address.sun_path, path.constData(), static_cast<std::size_t>(path.size()));
    if (::bind(m_logSocket, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0) {
        m_error = systemError(QStringLiteral("binding the log socket"));
        return false;
    }
    // Any process in the namespace may send to the socket, not just root.
    chmod(path.constData(), 0666);
    m_logNotifier = std::make_unique<QSocketNotifier>(m_logSocket, QSocketNotifier::Read);
    // Lines are taken as they arrive while an event loop runs; syslog() takes any that are still
    // queued.
    QObject::connect(m_logNotifier.get(), &QSocketNotifier::activated, [this] { takeLogLines(); });
    return true;
}

// "<PRI>Mmm dd hh:mm:ss tag[pid]: message" as sent, "Mmm dd hh:mm:ss host tag[pid]: message"
// as syslog writes it to its files.
void PppdNamespace::takeLogLines()
{
    char hostName[256] = "localhost";
    // If gethostname fails, the buffer keeps "localhost". Leaving the last byte alone keeps a long
    // name terminated.
    gethostname(hostName, sizeof hostName - 1);
    const QByteArray host(hostName);
    QByteArray lines;
    char message[8192];
    while (true) {
        const ssize_t got = recv(m_logSocket, message, sizeof message, 0);
        if (got <= 0)
            break;
        QByteArray line(message, static_cast<int>(got));
        // Strips the priority prefix; for example, "<30>Dec 13 08:00:00 pppd[10]: x" becomes "Dec
        // 13 08:00:00 pppd[10]: x".
        if (line.startsWith('<') && line.indexOf('>') > 0)
            line.remove(0, line.indexOf('>') + 1);
        while (line.endsWith('\n') || line.endsWith('\0'))
            line.chop(1);
        // "Mmm dd hh:mm:ss " is 16 characters, so the host goes right after it, giving "Dec 13
        // 08:00:00 host pppd[10]: x".
        if (line.size() > 16)
            line.insert(16, host + ' ');
        lines += line + '\n';
    }
    if (lines.isEmpty())
        return;
    m_log += lines;
    // Each batch is appended, so the file builds up the same lines as m_log.
    QFile file(syslogPath());
    if (file.open(QIODevice::Append))
        file.write(lines);
}

QByteArray PppdNamespace::syslog()
{
    // Takes lines still queued on the socket first, so messages are included even when no event
    // loop has run.
    takeLogLines();
    return m_log;
}

QString PppdNamespace::syslogPath() const
{
    return m_folder.path() + "/log/syslog";
}

bool PppdNamespace::addPeer(const QString &name, const QStringList &words, double hangUpAfterSeconds) const
{
    // The fake modem's path, with the hang-up option added only for a positive number of seconds.
    QString modem = QStringLiteral(KAVELIN_FAKE_MODEM);
    if (hangUpAfterSeconds > 0)
        modem += " --hangup-after " + QString::number(hangUpAfterSeconds);
    QStringList lines = {
        "pty " + quoted(modem),
        "connect " + quoted(QStringLiteral("%1 -v '' ATZ OK ATDT0120 CONNECT ''").arg(kChat)),
        "noauth", "local", "noccp", "noipv6", "10.64.64.2:10.64.64.1",
    };
    // Extra words are appended after the defaults.
    lines += words;
    // Inside the namespace, this path is the temporary folder's etc-ppp/peers.
    QFile peer("/etc/ppp/peers/" + name);
    return peer.open(QIODevice::WriteOnly) && peer.write((lines.join('\n') + '\n').toUtf8()) > 0;
}

bool PppdNamespace::call(const QString &name, const QStringList &words) const
{
    QProcess pppd;
    // Passes pppd the full environment of this process, with LD_PRELOAD set to the shim only.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("LD_PRELOAD", QStringLiteral(KAVELIN_PPP_DRIVER_SHIM));
    pppd.setProcessEnvironment(environment);
    pppd.start(kPppd, QStringList{"call", name} + words);
    // pppd returns once it has detached.
    return pppd.waitForFinished(10000) && pppd.exitStatus() == QProcess::NormalExit
           && pppd.exitCode() == 0;
}

pid_t PppdNamespace::callWithPid(pid_t pid, const QString &name) const
{
    // The child runs execve straight from clone3, so the environment is built by hand: the shim
    // first, and any other LD_PRELOAD dropped.
    QByteArray preload = "LD_PRELOAD=" KAVELIN_PPP_DRIVER_SHIM;
    std::vector<char *> environment = {preload.data()};
    for (char **variable = environ; *variable; ++variable) {
        if (std::strncmp(*variable, "LD_PRELOAD=", 11) != 0)
            environment.push_back(*variable);
    }
    environment.push_back(nullptr);
    QByteArray peer = name.toUtf8();
    // nodetach keeps pppd in the cloned process itself, so the returned pid stays pppd's.
    std::array<char *, 5> arguments = {const_cast<char *>(kPppd), const_cast<char *>("nodetach"),
                                       const_cast<char *>("call"), peer.data(), nullptr};
    // clone3 with set_tid: the child gets exactly this pid, when it is free.
    pid_t wanted = pid;
    clone_args args{};
    // SIGCHLD on exit lets waitpid reap the child.
    args.exit_signal = SIGCHLD;
    // With a pid of 0 or less, the kernel picks any free pid.
    if (pid > 0) {
        args.set_tid = reinterpret_cast<std::uint64_t>(&wanted);
        args.set_tid_size = 1;
    }
    // With no stack given, clone3 works like fork: the child continues on this line, in a copy of
    // this process's memory.
    const long child = syscall(SYS_clone3, &args, sizeof args);
    if (child == 0) {
        // stdin and stdout go to /dev/null; stderr stays inherited.
        const int null = open("/dev/null", O_RDWR);
        dup2(null, STDIN_FILENO);
        dup2(null, STDOUT_FILENO);
        execve(kPppd, arguments.data(), environment.data());
        _exit(127);
    }
    // Returns 0 when clone3 fails, for example when the wanted pid is already in use.
    return child > 0 ? static_cast<pid_t>(child) : 0;
}

pid_t PppdNamespace::unitPid(int unit) const
{
    // pppd writes its pid to /run/pppN.pid, which here is the namespace's own run folder. Returns
    // 0 when the file is missing or unreadable.
    QFile file(QStringLiteral("/run/ppp%1.pid").arg(unit));
    return file.open(QIODevice::ReadOnly) ? file.readLine().trimmed().toInt() : 0;
}

bool PppdNamespace::sendTraffic(int unit) const
{
    // Protocol 0x0021 (IP), then an IPv4 header and UDP header from the local to the remote address.
    static const unsigned char packet[] = {
        0x00, 0x21, 0x45, 0, 0, 28, 0, 0, 0, 0, 64, 17, 0, 0, 10, 64, 64, 2, 10, 64, 64, 1,
        0x30, 0x39, 0x00, 0x35, 0, 8, 0, 0};
    // Sends one datagram to the unit's socket in the shim's default folder, which lies in this
    // namespace's own /run.
    const int sender = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "/run/kavelin-ppp-shim/ppp%d", unit);
    // Succeeds only if the whole packet was sent at once.
    const bool sent = sender >= 0
                      && sendto(sender, packet, sizeof packet, 0, reinterpret_cast<sockaddr *>(&address),
                                sizeof address) == static_cast<ssize_t>(sizeof packet);
    if (sender >= 0)
        close(sender);
    return sent;
}
