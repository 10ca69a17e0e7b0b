/*
 * Gives libselvic a temporary root by exporting SELVIC_ROOT while the sandbox lives, maps system
 * paths into that root for file reads and writes, and starts the program at KAVELIN_FAKE_PPPD with
 * --root pointing there. The sandbox owns every process it starts and kills each in its destructor
 * before the root folder goes. Free helpers install the link hook from its template, read the boot
 * id and a process's start ticks from /proc, and call Selvic_GetConnectionTimes with a blank
 * buffer. waitUntilSettled polls change times until everything under the root is a second old.
 */
#include "selvic_sandbox.h"

#include "selvic.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <cstring>
#include <ctime>
#include <sys/stat.h>

SelvicSandbox::SelvicSandbox()
{
    // The variable is process-wide: the last sandbox made sets the root in effect, and any
    // destructor clears it.
    qputenv("SELVIC_ROOT", QFile::encodeName(m_root.path()));
}

SelvicSandbox::~SelvicSandbox()
{
    // The children are killed and reaped, up to 5 s each, before m_root is destroyed and its
    // folder removed.
    for (const auto &process : m_processes) {
        process->kill();
        process->waitForFinished(5000);
    }
    qunsetenv("SELVIC_ROOT");
}

bool SelvicSandbox::isValid() const
{
    return m_root.isValid();
}

QString SelvicSandbox::path(const QString &systemPath) const
{
    // Plain concatenation, so systemPath must begin with '/': root /tmp/x and "/var/run/ppp0.pid"
    // give /tmp/x/var/run/ppp0.pid.
    return m_root.path() + systemPath;
}

bool SelvicSandbox::writeFile(const QString &systemPath, const QByteArray &bytes) const
{
    const QString file = path(systemPath);
    QDir().mkpath(QFileInfo(file).absolutePath());
    QFile out(file);
    // True only when the file opened and every byte was written.
    return out.open(QIODevice::WriteOnly | QIODevice::Truncate) && out.write(bytes) == bytes.size();
}

QByteArray SelvicSandbox::readFile(const QString &systemPath) const
{
    QFile in(path(systemPath));
    // A missing or unreadable file gives an empty array, the same as an empty file.
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
}

namespace {

double seconds(const timespec &time)
{
    // 5 s and 250000000 ns give 5.25.
    return static_cast<double>(time.tv_sec) + time.tv_nsec / 1e9;
}

// The latest change time of the folder and everything under it.
double lastChange(const QString &folder)
{
    struct stat status {};
    double latest = 0;
    // lstat keeps links unfollowed; the root itself counts, and entries that fail lstat are
    // skipped.
    if (lstat(QFile::encodeName(folder).constData(), &status) == 0)
        latest = seconds(status.st_ctim);
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        if (lstat(QFile::encodeName(it.next()).constData(), &status) == 0)
            latest = std::max(latest, seconds(status.st_ctim));
    return latest;
}

} // namespace

bool SelvicSandbox::waitUntilSettled() const
{
    // The library's own measure: a file whose change time is a second old cannot change
    // again within the same stamp.
    constexpr double settleSeconds = 1.0;
    // At most five rounds; a root still changing after them gives false.
    for (int round = 0; round < 5; ++round) {
        timespec now {};
        clock_gettime(CLOCK_REALTIME, &now);
        // Newest change at 100.3 and now 100.8 leave 0.5 s, so the loop sleeps 501000 µs and
        // checks again.
        const double left = lastChange(m_root.path()) + settleSeconds - seconds(now);
        if (left <= 0)
            return true;
        // The extra millisecond lands the next check past the one-second mark.
        QThread::usleep(static_cast<unsigned long>(left * 1e6) + 1000);
    }
    return false;
}

bool SelvicSandbox::installHooks() const
{
    // Passing the fake pppd as standIn makes the hook accept it.
    return InstallLinkHook(path("/etc/ppp"), m_root.path(), QStringLiteral(KAVELIN_FAKE_PPPD));
}

bool InstallLinkHook(const QString &etcPpp, const QString &root, const QString &standIn)
{
    QFile templateFile(QStringLiteral(KAVELIN_HOOK_TEMPLATE));
    if (!templateFile.open(QIODevice::ReadOnly))
        return false;
    QByteArray script = templateFile.readAll();
    script.replace("@KAVELIN_LINK_HOOK@", KAVELIN_LINK_HOOK);
    script.replace("@KAVELIN_HOOK_ROOT@", QFile::encodeName(root));
    // An empty standIn removes the placeholder; otherwise the path goes in single-quoted.
    script.replace("@KAVELIN_HOOK_STAND_IN@",
                   standIn.isEmpty() ? QByteArray() : "'" + QFile::encodeName(standIn) + "'");
    // The same script goes to both folders; the first failure returns false, leaving any hook
    // already written.
    for (const char *folder : {"/ip-up.d", "/ip-down.d"}) {
        const QString target = etcPpp + QLatin1String(folder) + "/kavelin";
        QFile hook(target);
        if (!QDir().mkpath(etcPpp + QLatin1String(folder))
            || !hook.open(QIODevice::WriteOnly | QIODevice::Truncate)
            || hook.write(script) != script.size()
            || !hook.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                    | QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther
                                    | QFile::ExeOther))
            return false;
    }
    return true;
}

QByteArray CurrentBootId()
{
    QFile file(QStringLiteral("/proc/sys/kernel/random/boot_id"));
    // trimmed drops the trailing newline.
    return file.open(QIODevice::ReadOnly) ? file.readAll().trimmed() : QByteArray();
}

qint64 StartTicksOf(qint64 pid)
{
    QFile file(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray stat = file.readAll();
    // The command name in parentheses may hold blanks; fields follow the last ')', from field 3.
    const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
    // Fewer than 20 fields give -1.
    return fields.size() > 19 ? fields[19].toLongLong() : -1;
}

bool SelvicSandbox::setupPeer(const QString &name, const QStringList &words) const
{
    QProcess setup;
    setup.start(QStringLiteral(KAVELIN_FAKE_PPPD),
                QStringList{"--root", m_root.path(), "--setup", "call", name} + words);
    // True only for a normal exit with code 0 within 10 s.
    return setup.waitForFinished(10000) && setup.exitStatus() == QProcess::NormalExit
           && setup.exitCode() == 0;
}

QProcess *SelvicSandbox::dial(const QString &name, const QStringList &words)
{
    return start(QStringList{"call", name} + words);
}

QProcess *SelvicSandbox::start(const QStringList &words, const std::function<void()> &childSetup)
{
    auto process = std::make_unique<QProcess>();
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    if (childSetup)
        process->setChildProcessModifier(childSetup);
    process->start(QStringLiteral(KAVELIN_FAKE_PPPD), QStringList{"--root", m_root.path()} + words);
    // Whether it started is not checked; the returned process shows its own state.
    process->waitForStarted(10000);
    m_processes.push_back(std::move(process));
    // The pointer stays valid until the sandbox is destroyed, which owns it.
    return m_processes.back().get();
}

QByteArray BeforeNul(const char *buffer, int size)
{
    const void *nul = std::memchr(buffer, '\0', static_cast<std::size_t>(size));
    // With no NUL, all size bytes are kept.
    return QByteArray(buffer, nul ? static_cast<const char *>(nul) - buffer : size);
}

ConnectionTimes GetConnectionTimes(const QByteArray &followed)
{
    ConnectionTimes times;
    char buffer[SELVIC_CONNECTION_NAME_SIZE];
    // Blank-filled, the form the library calls here expect for output buffers.
    std::memset(buffer, ' ', sizeof buffer);
    int32_t status = 0;
    times.result = Selvic_GetConnectionTimes(98, followed.constData(), buffer, &times.hours,
                                             &times.minutes, &times.seconds, &status);
    times.name = BeforeNul(buffer, sizeof buffer);
    return times;
}
