// Kavelin's pppd hook as an install makes it, run by the stand-in pppd as Debian's ip-up runs
// it, and libselvic's reading of its records.
#include "recorded_links.h"
#include "selvic.h"
#include "selvic_sandbox.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <ctime>
#include <sched.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/syscall.h>

#include <atomic>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

const QString RecordsFile = QStringLiteral("/var/lib/kavelin/links");

// Every file under folder, as paths relative to it.
QSet<QString> filesUnder(const QString &folder)
{
    QSet<QString> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        files.insert(QDir(folder).relativeFilePath(it.next()));
    return files;
}

// A records line of the current format.
QByteArray line(const char *kind, const QByteArray &bootId, qint64 pid, qint64 ticks, qint64 boot,
                qint64 wall, qint64 length, const QByteArray &entry)
{
    return "kavelin2 " + QByteArray(kind) + ' ' + bootId + ' ' + QByteArray::number(pid) + ' '
           + QByteArray::number(ticks) + ' ' + QByteArray::number(boot) + ' '
           + QByteArray::number(wall) + ' ' + (length < 0 ? "-" : QByteArray::number(length))
           + ' ' + entry.toHex() + '\n';
}

const QByteArray OtherBoot = "0b4bd7b6-1111-4222-8333-000000000001";

// The boot clock's seconds now.
qint64 bootSecondsNow()
{
    timespec now {};
    clock_gettime(CLOCK_BOOTTIME, &now);
    return now.tv_sec;
}

// The boot-clock second of the last up line of pppd pid in the records text; -1 when none.
qint64 upLineBoot(const QByteArray &records, qint64 pid)
{
    qint64 boot = -1;
    for (const QByteArray &text : records.split('\n')) {
        const QList<QByteArray> words = text.split(' ');
        if (words.size() == 9 && words[1] == "up" && words[3].toLongLong() == pid)
            boot = words[5].toLongLong();
    }
    return boot;
}

struct FileState
{
    QByteArray content;
    mode_t mode = 0;
    friend bool operator==(const FileState &, const FileState &) = default;
};

FileState fileState(const QString &path)
{
    FileState state;
    struct stat status {};
    if (::lstat(QFile::encodeName(path).constData(), &status) == 0)
        state.mode = status.st_mode;
    QFile file(path);
    if (file.open(QIODevice::ReadOnly))
        state.content = file.readAll();
    return state;
}

// The processes of kavelin-link-hook recording under root: the hooks and the heartbeats.
QList<qint64> hookProcesses(const QString &root)
{
    QList<qint64> pids;
    for (const QString &name : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool number = false;
        const qint64 pid = name.toLongLong(&number);
        QFile file(QStringLiteral("/proc/%1/cmdline").arg(name));
        if (!number || !file.open(QIODevice::ReadOnly))
            continue;
        const QList<QByteArray> words = file.readAll().split('\0');
        if (words.size() > 2 && words[0].endsWith("/kavelin-link-hook")
            && words[2] == QFile::encodeName(root))
            pids.append(pid);
    }
    return pids;
}

// Field number (as proc(5) counts them, from 1) of /proc/PID/stat.
qint64 statField(qint64 pid, int number)
{
    QFile file(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray stat = file.readAll();
    const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
    return number - 3 < fields.size() ? fields[number - 3].toLongLong() : -1;
}

// The soft limit of a /proc/PID/limits line, as the file writes it.
QByteArray softLimit(qint64 pid, const QByteArray &name)
{
    QFile file(QStringLiteral("/proc/%1/limits").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    for (const QByteArray &text : file.readAll().split('\n')) {
        if (text.startsWith(name + ' '))
            return text.mid(name.size()).simplified().split(' ').value(0);
    }
    return {};
}

constexpr int kCapSysResource = 24;

// The capability is in this process's effective set.
bool hasCapability(int capability)
{
    QFile file(QStringLiteral("/proc/self/status"));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray &text : file.readAll().split('\n')) {
        if (text.startsWith("CapEff:"))
            return (text.mid(7).trimmed().toULongLong(nullptr, 16) >> capability) & 1;
    }
    return false;
}

constexpr int kIoprioWhoProcess = 1;
constexpr int kIoprioClassShift = 13;
constexpr int kIoprioClassIdle = 3;

} // namespace

class TestPppHooks : public QObject
{
    Q_OBJECT

    std::unique_ptr<SelvicSandbox> sandbox;

    // Runs the hooks of one folder as Debian's ip-up does, but from this process rather than
    // from a pppd: run-parts with the arguments and only the given environment.
    int runHooks(const char *folder, const QStringList &environment, const QString &workingFolder)
    {
        QProcess process;
        process.setWorkingDirectory(workingFolder);
        process.setEnvironment(environment);
        process.start(QStringLiteral("/bin/run-parts"),
                      {"--arg=ppp0", "--arg=/dev/ttyS0", "--arg=115200", "--arg=10.0.0.1",
                       "--arg=10.0.0.2", "--arg=", sandbox->path(folder)});
        if (!process.waitForFinished(10000))
            return -1;
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    }

    // One call of the stand-in pppd, to its end; its pid and start.
    bool call(const QString &entry, double seconds, qint64 *pid = nullptr, qint64 *ticks = nullptr)
    {
        if (!sandbox->setupPeer(entry))
            return false;
        QProcess *pppd = sandbox->dial(entry, {"--delay", "0.2", "--duration", QString::number(seconds)});
        if (!pppd->waitForStarted(10000))
            return false;
        if (pid)
            *pid = pppd->processId();
        if (ticks)
            *ticks = StartTicksOf(pppd->processId());
        return pppd->waitForFinished(20000) && pppd->exitStatus() == QProcess::NormalExit;
    }

    // The heartbeat of pppd pid holds its byte of the root-only lock.
    bool heartbeatRuns(qint64 pid)
    {
        const int fd = ::open(QFile::encodeName(sandbox->path("/var/lib/kavelin/heartbeats.lock")).constData(),
                              O_RDWR | O_CLOEXEC);
        struct flock range {};
        range.l_type = F_WRLCK;
        range.l_whence = SEEK_SET;
        range.l_start = pid;
        range.l_len = 1;
        const bool held = fd >= 0 && fcntl(fd, F_OFD_GETLK, &range) == 0 && range.l_type != F_UNLCK;
        if (fd >= 0)
            ::close(fd);
        return held;
    }

    QString heartbeatFile(qint64 pid, qint64 ticks)
    {
        return sandbox->path(QStringLiteral("/var/lib/kavelin/beat-%1-%2-%3")
                                 .arg(QString::fromLatin1(CurrentBootId()))
                                 .arg(pid)
                                 .arg(ticks));
    }

private Q_SLOTS:
    void init()
    {
        sandbox = std::make_unique<SelvicSandbox>();
        QVERIFY(sandbox->isValid());
        QVERIFY(sandbox->installHooks());
    }
    void cleanup() { sandbox.reset(); }

    void fakePppdRunsTheHooksAndTheLinkIsRecorded()
    {
        qint64 pid = 0;
        qint64 ticks = 0;
        QVERIFY(call("OCN ダイヤルアップ", 2, &pid, &ticks));

        const QList<ListedLink> links = ListRecordedLinks();
        QCOMPARE(links.size(), 1);
        QCOMPARE(links[0].entry, QByteArray("OCN ダイヤルアップ"));
        QCOMPARE(links[0].pid, int(pid));
        QCOMPARE(links[0].bootId, CurrentBootId());
        QCOMPARE(links[0].startTicks, ticks);
        QCOMPARE(links[0].connectTime, 2);
        QCOMPARE(links[0].length, 2);
        QCOMPARE(links[0].end, SELVIC_LINK_END_DOWN);
        QCOMPARE(links[0].down - links[0].up, 2);
        const QList<QByteArray> lines = sandbox->readFile(RecordsFile).split('\n');
        QCOMPARE(lines.size(), 3);
        for (qsizetype i = 0; i + 1 < lines.size(); ++i)
            QVERIFY2(QRegularExpression("^kavelin2 (up|down) [0-9a-f-]{36} [0-9]+ [0-9]+ [0-9]+ [0-9]+ ([0-9]+|-) [0-9a-f]+$")
                         .match(QString::fromLatin1(lines[i]))
                         .hasMatch(),
                     lines[i].constData());
        const QFile::Permissions permissions = QFile(sandbox->path(RecordsFile)).permissions();
        QVERIFY(permissions & QFile::ReadOther);
        QVERIFY(!(permissions & QFile::WriteOther));
        // Mended: beat files stayed until a compaction, one for each pppd run. Its heartbeat
        // ended with it, and took its file along, writing no second down.
        QTRY_VERIFY_WITH_TIMEOUT(!QFile::exists(heartbeatFile(pid, ticks)), 10000);
        QVERIFY(!heartbeatRuns(pid));
        QCOMPARE(sandbox->readFile(RecordsFile).split('\n').size(), 3);
        // The locks no other user may take are root's alone.
        for (const char *lock : {"links.lock", "heartbeats.lock"}) {
            struct stat status {};
            QCOMPARE(::lstat(QFile::encodeName(sandbox->path("/var/lib/kavelin/") + lock).constData(),
                             &status),
                     0);
            QCOMPARE(status.st_mode, mode_t(S_IFREG | 0600));
            QCOMPARE(status.st_uid, uid_t(0));
        }
    }

    // Mended: a heartbeat kept itself one per pppd with a lock on its beat file, which any
    // user can open (0644) and lock first: the heartbeat then left at once and never stamped.
    // A user's lock on the beat file no longer stops it, and when the pppd dies without its
    // down line the heartbeat records the end.
    void aUsersLockOnTheBeatFileStopsNoHeartbeat()
    {
        QVERIFY(sandbox->setupPeer("provider"));
        QProcess *pppd = sandbox->dial("provider", {"--delay", "1"});
        QVERIFY(pppd->waitForStarted(10000));
        const qint64 pid = pppd->processId();
        const qint64 ticks = StartTicksOf(pid);
        // Made as the hook makes it, and locked through a read-only descriptor, as a user
        // watching the folder can, before the link comes up.
        QVERIFY(sandbox->writeFile(QDir(sandbox->path(QString())).relativeFilePath(heartbeatFile(pid, ticks)).prepend('/'),
                                   QByteArray()));
        QCOMPARE(::chmod(QFile::encodeName(heartbeatFile(pid, ticks)).constData(), 0644), 0);
        const int held = ::open(QFile::encodeName(heartbeatFile(pid, ticks)).constData(), O_RDONLY | O_CLOEXEC);
        QVERIFY(held >= 0);
        QCOMPARE(flock(held, LOCK_EX | LOCK_NB), 0);
        const bool stamped = QTest::qWaitFor([&] { return QFileInfo(heartbeatFile(pid, ticks)).size() > 0; }, 10000);
        pppd->kill();
        const bool ended = pppd->waitForFinished(10000);
        ::close(held);
        QVERIFY(stamped);
        QVERIFY(ended);
        QTRY_VERIFY_WITH_TIMEOUT(!heartbeatRuns(pid), 10000);
        QCOMPARE(ListRecordedLinks().size(), 1);
        QCOMPARE(ListRecordedLinks().first().end, SELVIC_LINK_END_DOWN);
    }

    // Mended: the hook took its root, entry, pid and length from variables that any dialer
    // can set with pppd's "set" option. Run by anything but its pppd, it now writes nothing.
    void hooksRunOutsidePppdRecordNothing_data()
    {
        QTest::addColumn<QStringList>("environment");
        QTest::newRow("a link's variables") << QStringList{"PPPD_PID=4242", "CALL_FILE=provider",
                                                           "CONNECT_TIME=60", "IFNAME=ppp0"};
        QTest::newRow("another root") << QStringList{"SELVIC_ROOT=/tmp/kavelin-elsewhere",
                                                     "PPPD_PID=1", "CALL_FILE=provider"};
        QTest::newRow("commands") << QStringList{"CALL_FILE=$(touch pwned) `touch pwned2`",
                                                 "PPPD_PID=1; touch pwned3", "LINKNAME=x"};
    }

    void hooksRunOutsidePppdRecordNothing()
    {
        QFETCH(QStringList, environment);
        QTemporaryDir work;
        const QSet<QString> before = filesUnder(sandbox->path(QString()));
        environment << "PATH=/usr/sbin:/usr/bin:/sbin:/bin";
        QCOMPARE(runHooks("/etc/ppp/ip-up.d", environment, work.path()), 0);
        QCOMPARE(runHooks("/etc/ppp/ip-down.d", environment, work.path()), 0);
        QVERIFY(filesUnder(work.path()).isEmpty());
        QVERIFY(!QFile::exists("/tmp/kavelin-elsewhere"));
        QCOMPARE(filesUnder(sandbox->path(QString())), before);
    }

    void entryNamesAreRecordedWhole_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::newRow("quotes") << QStringLiteral("it's \"mine\"");
        QTest::newRow("commands") << QStringLiteral("$(touch pwned) `touch pwned2`; touch pwned3");
        QTest::newRow("blanks and Japanese") << QStringLiteral("ぷらら 夜間 ");
    }

    void entryNamesAreRecordedWhole()
    {
        QFETCH(QString, entry);
        QVERIFY(call(entry, 0.5));
        QVERIFY(call("provider", 0.5));
        const QList<ListedLink> links = ListRecordedLinks();
        QCOMPARE(links.size(), 2);
        QCOMPARE(QString::fromUtf8(links[0].entry), entry);
        QCOMPARE(links[1].entry, QByteArray("provider"));
        QVERIFY(!QFile::exists(sandbox->path("/pwned")));
        QVERIFY(!QFile::exists("/pwned"));
    }

    // Mended: the hook checked for a link, then appended, then ran chmod through the path,
    // so a records file or folder swapped for a link in between made another file readable
    // and wrote into it. Each of these places is refused now, and nothing outside changes.
    void refusedRecordsPlacesChangeNothing_data()
    {
        QTest::addColumn<QString>("place");
        QTest::newRow("records file is a link") << QStringLiteral("file link");
        QTest::newRow("records file has a second name") << QStringLiteral("hard link");
        QTest::newRow("records file is another user's") << QStringLiteral("file owner");
        QTest::newRow("records file writable by others") << QStringLiteral("file mode");
        QTest::newRow("records folder is a link") << QStringLiteral("folder link");
        QTest::newRow("records folder is another user's") << QStringLiteral("folder owner");
        QTest::newRow("records folder writable by others") << QStringLiteral("folder mode");
        QTest::newRow("records folder writable by its group") << QStringLiteral("folder group");
    }

    void refusedRecordsPlacesChangeNothing()
    {
        QFETCH(QString, place);
        const QString folder = sandbox->path("/var/lib/kavelin");
        const QString file = sandbox->path(RecordsFile);
        const QString victim = sandbox->path("/etc/shadow");
        const QString victimFolder = sandbox->path("/etc/victim");
        QVERIFY(sandbox->writeFile("/etc/shadow", "root:secret:1::::::\n"));
        QVERIFY(QFile::setPermissions(victim, QFile::ReadOwner | QFile::WriteOwner));
        QVERIFY(QDir().mkpath(victimFolder));
        QVERIFY(QDir().mkpath(QFileInfo(folder).absolutePath()));
        const QByteArray folderName = QFile::encodeName(folder);
        const QByteArray fileName = QFile::encodeName(file);
        if (place.startsWith("folder link")) {
            QVERIFY(QFile::link(victimFolder, folder));
        } else {
            QVERIFY(QDir().mkpath(folder));
            if (place == "folder owner")
                QCOMPARE(::chown(folderName.constData(), 65534, 65534), 0);
            if (place == "folder mode")
                QCOMPARE(::chmod(folderName.constData(), 0757), 0);
            if (place == "folder group")
                QCOMPARE(::chmod(folderName.constData(), 0775), 0);
        }
        if (place == "file link")
            QVERIFY(QFile::link(victim, file));
        if (place == "hard link")
            QCOMPARE(::link(QFile::encodeName(victim).constData(), fileName.constData()), 0);
        if (place == "file owner" || place == "file mode") {
            QVERIFY(sandbox->writeFile(RecordsFile, QByteArray()));
            if (place == "file owner")
                QCOMPARE(::chown(fileName.constData(), 65534, 65534), 0);
            else
                QCOMPARE(::chmod(fileName.constData(), 0666), 0);
        }
        const FileState victimBefore = fileState(victim);
        const FileState fileBefore = fileState(file);

        QVERIFY(call("provider", 0.5));
        QCOMPARE(fileState(victim), victimBefore);
        QCOMPARE(fileState(file), fileBefore);
        QVERIFY(QDir(victimFolder).isEmpty());
        QVERIFY(ListRecordedLinks().isEmpty());
    }

    // A loop swapping the records file, or its folder, between the real thing and a link to
    // another file while links come and go: nothing outside the records changes.
    void swappingLinksChangeNothingOutside_data()
    {
        QTest::addColumn<bool>("swapFolder");
        QTest::newRow("records file") << false;
        QTest::newRow("records folder") << true;
    }

    void swappingLinksChangeNothingOutside()
    {
        QFETCH(bool, swapFolder);
        QVERIFY(sandbox->writeFile("/etc/shadow", "root:secret:1::::::\n"));
        const QString victim = sandbox->path("/etc/shadow");
        QVERIFY(QFile::setPermissions(victim, QFile::ReadOwner | QFile::WriteOwner));
        QVERIFY(QDir().mkpath(sandbox->path("/var/lib/kavelin")));
        const QByteArray target = QFile::encodeName(
            sandbox->path(swapFolder ? "/var/lib/kavelin" : RecordsFile));
        const QByteArray aside = target + ".real";
        const QByteArray link = target + ".link";
        const QByteArray victimTarget = QFile::encodeName(swapFolder ? sandbox->path("/etc") : victim);
        if (swapFolder)
            QVERIFY(QDir().rename(QString::fromUtf8(target), QString::fromUtf8(aside)));
        else
            QVERIFY(sandbox->writeFile(RecordsFile + ".real", QByteArray()));
        QVERIFY(sandbox->setupPeer("provider"));
        const FileState victimBefore = fileState(victim);
        const QSet<QString> etcBefore = filesUnder(sandbox->path("/etc"));

        std::atomic<bool> done = false;
        std::thread swapper([&] {
            for (bool toLink = true; !done; toLink = !toLink) {
                if (toLink) {
                    if (::symlink(victimTarget.constData(), link.constData()) == 0)
                        ::rename(link.constData(), target.constData());
                } else {
                    ::rename(target.constData(), link.constData());
                    ::unlink(link.constData());
                    ::rename(aside.constData(), target.constData());
                    ::rename(target.constData(), aside.constData());
                }
            }
        });
        bool called = true;
        for (int i = 0; i < 6 && called; ++i)
            called = call("provider", 0.3);
        done = true;
        swapper.join();
        QVERIFY(called);
        QCOMPARE(fileState(victim), victimBefore);
        QCOMPARE(filesUnder(sandbox->path("/etc")), etcBefore);
    }

    // Mended: a FIFO in place of the records file held the hook, and pppd with it, for
    // ever, and froze Kavelin's reading of it.
    // Mended: a dial-on-demand call counted from when the library first saw it up, so a call
    // already up when Kavelin started lost its time before, and its up moment was not the one
    // its record names it by. The live link's up moment is its hook's up line's, as in its
    // record, whether or not its pppd dials on demand.
    void liveCallUpMomentIsItsHooksUpLine_data()
    {
        QTest::addColumn<bool>("onDemand");
        QTest::newRow("on demand") << true;
        QTest::newRow("not on demand") << false;
    }

    void liveCallUpMomentIsItsHooksUpLine()
    {
        QFETCH(bool, onDemand);
        if (onDemand)
            QVERIFY(sandbox->writeFile("/etc/ppp/options", "demand\n"));
        QVERIFY(sandbox->setupPeer("provider"));
        QProcess *pppd = sandbox->dial("provider", {"--delay", "0.2"});
        QVERIFY(pppd->waitForStarted(10000));
        const qint64 pid = pppd->processId();
        qint64 upBoot = -1;
        QTRY_VERIFY_WITH_TIMEOUT((upBoot = upLineBoot(sandbox->readFile(RecordsFile), pid)) >= 0,
                                 10000);
        // Kavelin first looks once the call has been up a while.
        QTRY_VERIFY_WITH_TIMEOUT(bootSecondsNow() >= upBoot + 4, 10000);

        char bootId[SELVIC_BOOT_ID_SIZE];
        std::memset(bootId, ' ', sizeof bootId);
        int32_t followedPid = 0;
        int64_t ticks = 0;
        int64_t followedUp = -1;
        QCOMPARE(Selvic_GetFollowedLink("provider", bootId, &followedPid, &ticks, &followedUp), 0);
        QCOMPARE(followedPid, int32_t(pid));
        QCOMPARE(followedUp, upBoot);
        const ConnectionTimes times = GetConnectionTimes("provider");
        QCOMPARE(times.result, 0);
        QVERIFY2(times.hours * 3600 + times.minutes * 60 + times.seconds >= 3,
                 qPrintable(QString::number(times.seconds)));

        // Its record, once it ends, names the call by the same moment.
        pppd->terminate();
        QVERIFY(pppd->waitForFinished(10000));
        QTRY_COMPARE_WITH_TIMEOUT(ListRecordedLinks().size(), 1, 10000);
        QCOMPARE(ListRecordedLinks().first().upBoot, followedUp);
        QCOMPARE(ListRecordedLinks().first().startTicks, ticks);
    }

    void fifoRecordsFileBlocksNeitherTheHookNorTheLibrary()
    {
        const QString path = sandbox->path(RecordsFile);
        QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
        QCOMPARE(mkfifo(QFile::encodeName(path).constData(), 0644), 0);
        // Should anything wait on the FIFO, a writer and a reader come after 8 s, so the
        // test fails rather than hangs.
        std::atomic<bool> done = false;
        std::thread release([&done, name = QFile::encodeName(path)] {
            for (int i = 0; i < 80 && !done; ++i)
                usleep(100000);
            for (const int flags : {O_WRONLY | O_NONBLOCK, O_RDONLY | O_NONBLOCK}) {
                const int fd = done ? -1 : ::open(name.constData(), flags);
                if (fd >= 0)
                    ::close(fd);
            }
        });
        QElapsedTimer timer;
        timer.start();
        const bool called = call("provider", 0.5);
        const QList<ListedLink> links = ListRecordedLinks();
        const qint64 took = timer.elapsed();
        done = true;
        release.join();
        QVERIFY(called);
        QVERIFY(links.isEmpty());
        QVERIFY2(took < 7000, qPrintable(QString::number(took)));
        struct stat status {};
        QCOMPARE(::lstat(QFile::encodeName(path).constData(), &status), 0);
        QVERIFY(S_ISFIFO(status.st_mode));
    }

    // Mended: a call whose pppd exited before its ip-down hook ran (killed, or gone before
    // run-parts got to the hook) had no down line, and was booked to its last heartbeat, up to
    // 30 s short. The heartbeat, which waits on the pppd, records the end when it exits.
    void pppdKilledBeforeItsDownHasItsEndRecordedByItsHeartbeat()
    {
        QVERIFY(sandbox->setupPeer("provider"));
        QProcess *pppd = sandbox->dial("provider", {"--delay", "0.2"});
        QVERIFY(pppd->waitForStarted(10000));
        const qint64 pid = pppd->processId();
        const qint64 ticks = StartTicksOf(pid);
        // Stamped once it holds its lock.
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(heartbeatFile(pid, ticks)).size() > 0, 10000);
        const qint64 upBoot = upLineBoot(sandbox->readFile(RecordsFile), pid);
        QVERIFY(upBoot >= 0);
        // While its pppd runs, the link is not an ended one.
        QVERIFY(ListRecordedLinks().isEmpty());
        QVERIFY(heartbeatRuns(pid));
        QTRY_VERIFY_WITH_TIMEOUT(bootSecondsNow() >= upBoot + 2, 10000);
        pppd->kill();
        QVERIFY(pppd->waitForFinished(10000));
        const qint64 killedAt = bootSecondsNow();
        QTRY_VERIFY_WITH_TIMEOUT(!heartbeatRuns(pid), 10000);

        const QList<ListedLink> links = ListRecordedLinks();
        QCOMPARE(links.size(), 1);
        QCOMPARE(links[0].end, SELVIC_LINK_END_DOWN);
        QCOMPARE(links[0].pid, int(pid));
        QCOMPARE(links[0].startTicks, ticks);
        QCOMPARE(links[0].entry, QByteArray("provider"));
        QVERIFY2(links[0].length >= killedAt - upBoot - 1 && links[0].length <= killedAt - upBoot + 1,
                 qPrintable(QString::number(links[0].length)));
        QCOMPARE(links[0].down - links[0].up, links[0].length);
        QVERIFY(!QFile::exists(heartbeatFile(pid, ticks)));
    }

    // Mended: the hook kept the dialer's limits and scheduling. Under a file-size limit it
    // was killed mid-line, and the half line swallowed the next record; under an idle class a
    // compaction took seconds. It sheds them before anything is written.
    void dialersLimitsAndSchedulingDoNotReachTheHook_data()
    {
        QTest::addColumn<bool>("hardLimit");
        QTest::newRow("soft file-size limit") << false;
        // As "prlimit --fsize" sets it: only a root holding CAP_SYS_RESOURCE can raise it. Run
        // as a test of its own (test_ppp_hooks_hard_limit), which may skip where root lacks it.
        if (qEnvironmentVariableIsSet("KAVELIN_HARD_LIMIT_ROW"))
            QTest::newRow("hard file-size limit") << true;
    }

    void dialersLimitsAndSchedulingDoNotReachTheHook()
    {
        QFETCH(bool, hardLimit);
        if (hardLimit && !hasCapability(kCapSysResource))
            QSKIP("this root lacks CAP_SYS_RESOURCE, which Debian's root has: no hard limit can be raised");
        // Just short of the limit: the up line crosses it.
        constexpr rlim_t kLimit = 4096;
        const QByteArray old = line("up", OtherBoot, 1, 1, 1, 1000, -1, "old")
                               + line("down", OtherBoot, 1, 1, 2, 1001, 1, "old");
        QByteArray text;
        while (text.size() + old.size() < qsizetype(kLimit) - 40)
            text += old;
        QVERIFY(sandbox->writeFile(RecordsFile, text));
        QVERIFY(sandbox->setupPeer("provider"));
        QProcess *pppd = sandbox->start({"call", "provider", "--delay", "0.2"}, [hardLimit] {
            const rlimit limit{kLimit, hardLimit ? kLimit : RLIM_INFINITY};
            setrlimit(RLIMIT_FSIZE, &limit);
            const rlimit core{RLIM_INFINITY, RLIM_INFINITY};
            setrlimit(RLIMIT_CORE, &core);
            const sched_param idle{};
            sched_setscheduler(0, SCHED_IDLE, &idle);
            setpriority(PRIO_PROCESS, 0, 19);
            syscall(SYS_ioprio_set, kIoprioWhoProcess, 0, kIoprioClassIdle << kIoprioClassShift);
        });
        QVERIFY(pppd->waitForStarted(10000));
        const qint64 pid = pppd->processId();
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(heartbeatFile(pid, StartTicksOf(pid))).size() > 0, 10000);
        const QList<qint64> hooks = hookProcesses(sandbox->path(QString()));
        QCOMPARE(hooks.size(), 1);
        const qint64 heartbeat = hooks.first();
        QCOMPARE(statField(heartbeat, 19), 0);  // nice
        QCOMPARE(statField(heartbeat, 41), 0);  // policy: SCHED_OTHER
        QCOMPARE(softLimit(heartbeat, "Max file size"), QByteArray("unlimited"));
        QCOMPARE(softLimit(heartbeat, "Max core file size"), QByteArray("0"));
        const long ioPriority = syscall(SYS_ioprio_get, kIoprioWhoProcess, int(heartbeat));
        QVERIFY2(ioPriority >= 0 && (ioPriority >> kIoprioClassShift) != kIoprioClassIdle,
                 qPrintable(QString::number(ioPriority)));

        pppd->terminate();
        QVERIFY(pppd->waitForFinished(10000));
        QTRY_VERIFY_WITH_TIMEOUT(!heartbeatRuns(pid), 10000);
        const QList<ListedLink> links = ListRecordedLinks();
        QCOMPARE(links.size(), text.count('\n') / 2 + 1);
        QCOMPARE(links.last().entry, QByteArray("provider"));
        QCOMPARE(links.last().end, SELVIC_LINK_END_DOWN);
        QVERIFY(sandbox->readFile(RecordsFile).endsWith('\n'));
    }

    // Mended: a line left without its newline (its writer killed, or the disk full) took the
    // next record into it. It is closed off first, and never read as a shorter record.
    void aTornLastLineSwallowsNoRecord()
    {
        const QByteArray up = line("up", OtherBoot, 321, 4567, 1000, 50000, -1, "isp");
        const QByteArray down = line("down", OtherBoot, 321, 4567, 1060, 50060, 60, "isp");
        // Cut inside its length and entry: the part reads as a 6 s call of entry "i".
        const QByteArray torn = down.left(down.indexOf(" 60 ") + 3) + " 69";
        QVERIFY(sandbox->writeFile(RecordsFile, up + torn));
        qint64 pid = 0;
        QVERIFY(call("provider", 0.5, &pid));
        const QByteArray records = sandbox->readFile(RecordsFile);
        QVERIFY(records.startsWith(up + torn));
        QVERIFY(upLineBoot(records, pid) >= 0);
        const QList<ListedLink> links = ListRecordedLinks();
        QCOMPARE(links.size(), 2);
        QCOMPARE(links[0].entry, QByteArray("isp"));
        QCOMPARE(links[0].end, SELVIC_LINK_END_LAST_ALIVE);
        QCOMPARE(links[1].entry, QByteArray("provider"));
        QCOMPARE(links[1].end, SELVIC_LINK_END_DOWN);
    }

    // Mended: a record appended while a compaction ran was lost: the hook gave up on the lock
    // after about a second and appended to the file the compaction then replaced. It waits
    // for the writers' lock, which the compaction holds from its read to its rename.
    void anAppendWaitsForTheWritersLock()
    {
        QVERIFY(QDir().mkpath(sandbox->path("/var/lib/kavelin")));
        const QByteArray lockPath = QFile::encodeName(sandbox->path("/var/lib/kavelin/links.lock"));
        const int lock = ::open(lockPath.constData(), O_RDONLY | O_CREAT | O_CLOEXEC, 0600);
        QVERIFY(lock >= 0);
        QCOMPARE(flock(lock, LOCK_EX), 0);
        QVERIFY(sandbox->writeFile(RecordsFile, QByteArray()));
        QVERIFY(sandbox->setupPeer("provider"));
        QProcess *pppd = sandbox->dial("provider", {"--delay", "0.2"});
        QVERIFY(pppd->waitForStarted(10000));
        const qint64 pid = pppd->processId();
        // The up hook waits in flock(2) (syscall 73 on x86-64) for as long as the lock is held.
        const auto waitsForTheLock = [this] {
            for (const qint64 hook : hookProcesses(sandbox->path(QString()))) {
                QFile file(QStringLiteral("/proc/%1/syscall").arg(hook));
                if (file.open(QIODevice::ReadOnly) && file.readAll().startsWith("73 "))
                    return true;
            }
            return false;
        };
        const bool waited = QTest::qWaitFor(waitsForTheLock, 10000);
        const QByteArray whileLocked = sandbox->readFile(RecordsFile);
        // What a compaction does before it lets go: its new file in place of the old one.
        const QByteArray kept = line("down", OtherBoot, 555, 88, 190, 50090, 90, "recent");
        QVERIFY(sandbox->writeFile(RecordsFile + ".new", kept));
        QCOMPARE(::rename(QFile::encodeName(sandbox->path(RecordsFile + ".new")).constData(),
                          QFile::encodeName(sandbox->path(RecordsFile)).constData()),
                 0);
        ::close(lock);
        QVERIFY(waited);
        QVERIFY(whileLocked.isEmpty());
        QTRY_VERIFY_WITH_TIMEOUT(upLineBoot(sandbox->readFile(RecordsFile), pid) >= 0, 10000);
        QVERIFY(sandbox->readFile(RecordsFile).startsWith(kept));
    }

    void recordsOfTheCurrentFormatAreRead_data()
    {
        QTest::addColumn<QByteArray>("records");
        QTest::addColumn<QByteArray>("heartbeat");
        QTest::addColumn<int>("count");
        QTest::addColumn<qint64>("length");
        QTest::addColumn<qint64>("up");
        QTest::addColumn<int>("end");
        QTest::addColumn<qint64>("upBoot");
        const QByteArray up = line("up", OtherBoot, 321, 4567, 1000, 50000, -1, "isp");
        QTest::newRow("up and down")
            << up + line("down", OtherBoot, 321, 4567, 1060, 50060, 60, "isp") << QByteArray()
            << 1 << qint64(60) << qint64(50000) << SELVIC_LINK_END_DOWN << qint64(1000);
        QTest::newRow("length past the boot clock's span")
            << up + line("down", OtherBoot, 321, 4567, 1060, 50060, 99999, "isp") << QByteArray()
            << 1 << qint64(60) << qint64(50000) << SELVIC_LINK_END_DOWN << qint64(1000);
        // Mended: a dialer's "set CONNECT_TIME=1" shortened the call.
        QTest::newRow("length short of the boot clock's span")
            << up + line("down", OtherBoot, 321, 4567, 1060, 50060, 1, "isp") << QByteArray()
            << 1 << qint64(60) << qint64(50000) << SELVIC_LINK_END_DOWN << qint64(1000);
        QTest::newRow("wall clock set back an hour during the call")
            << up + line("down", OtherBoot, 321, 4567, 1600, 46460, 600, "isp") << QByteArray()
            << 1 << qint64(600) << qint64(45860) << SELVIC_LINK_END_DOWN << qint64(1000);
        QTest::newRow("down of another pppd with the same pid")
            << up + line("down", OtherBoot, 321, 9999, 1060, 50060, 30, "isp") << QByteArray()
            << 2 << qint64(30) << qint64(50030) << SELVIC_LINK_END_DOWN << qint64(1030);
        QTest::newRow("down without its up")
            << line("down", OtherBoot, 321, 4567, 2000, 50060, 30, "isp") << QByteArray() << 1
            << qint64(30) << qint64(50030) << SELVIC_LINK_END_DOWN << qint64(1970);
        QTest::newRow("down without its up, longer than its boot")
            << line("down", OtherBoot, 321, 4567, 20, 50060, 100, "isp") << QByteArray() << 0
            << qint64(0) << qint64(0) << 0 << qint64(0);
        QTest::newRow("up alone, pppd gone, heartbeat")
            << up << QByteArray("1045\n") << 1 << qint64(45) << qint64(50000)
            << SELVIC_LINK_END_LAST_ALIVE << qint64(1000);
        // Mended: read as a 0 s call.
        QTest::newRow("up alone, pppd gone, no heartbeat")
            << up << QByteArray() << 1 << qint64(-1) << qint64(50000) << SELVIC_LINK_END_LAST_ALIVE
            << qint64(1000);
        QTest::newRow("up alone, pppd gone, empty heartbeat")
            << up << QByteArray("\n") << 1 << qint64(-1) << qint64(50000)
            << SELVIC_LINK_END_LAST_ALIVE << qint64(1000);
        // Mended: the part of a line cut short read as a shorter call of another entry.
        QTest::newRow("down line without its newline")
            << up + line("down", OtherBoot, 321, 4567, 1060, 50060, 60, "isp").chopped(3)
            << QByteArray("1045\n") << 1 << qint64(45) << qint64(50000)
            << SELVIC_LINK_END_LAST_ALIVE << qint64(1000);
        // Mended: booked twice when its ip-down hook wrote after its heartbeat had.
        QTest::newRow("down of the heartbeat, then of ip-down")
            << up + line("down", OtherBoot, 321, 4567, 1060, 50060, -1, "isp")
                   + line("down", OtherBoot, 321, 4567, 1061, 50061, 60, "isp")
            << QByteArray() << 1 << qint64(60) << qint64(50000) << SELVIC_LINK_END_DOWN
            << qint64(1000);
        QTest::newRow("down of ip-down, then of the heartbeat")
            << up + line("down", OtherBoot, 321, 4567, 1060, 50060, 60, "isp")
                   + line("down", OtherBoot, 321, 4567, 1061, 50061, -1, "isp")
            << QByteArray() << 1 << qint64(60) << qint64(50000) << SELVIC_LINK_END_DOWN
            << qint64(1000);
        QTest::newRow("up alone of a running pppd")
            << line("up", CurrentBootId(), getpid(), StartTicksOf(getpid()), 1000, 50000, -1, "isp")
            << QByteArray() << 0 << qint64(0) << qint64(0) << 0 << qint64(0);
    }

    void recordsOfTheCurrentFormatAreRead()
    {
        QFETCH(QByteArray, records);
        QFETCH(QByteArray, heartbeat);
        QFETCH(int, count);
        QFETCH(qint64, length);
        QFETCH(qint64, up);
        QFETCH(int, end);
        QFETCH(qint64, upBoot);
        QVERIFY(sandbox->writeFile(RecordsFile, records));
        if (!heartbeat.isEmpty())
            QVERIFY(sandbox->writeFile("/var/lib/kavelin/beat-" + OtherBoot + "-321-4567", heartbeat));
        const QList<ListedLink> links = ListRecordedLinks();
        QCOMPARE(links.size(), count);
        if (count == 0)
            return;
        const ListedLink &link = links.last();
        QCOMPARE(link.entry, QByteArray("isp"));
        QCOMPARE(link.bootId, OtherBoot);
        QCOMPARE(link.pid, 321);
        QCOMPARE(link.length, length);
        QCOMPARE(link.up, up);
        QCOMPARE(link.down, up + qMax<qint64>(0, length));
        QCOMPARE(link.end, end);
        QCOMPARE(link.upBoot, upBoot);
    }

    // Mended: a record named its pppd alone, so the calls of a pppd that redials (persist)
    // or dials on demand were one link. Each is listed with the moment it came up on the
    // boot clock: its up line's, else its end's less its length.
    void callsOfOnePppdAreListedWithTheirOwnUpMoments_data()
    {
        QTest::addColumn<QByteArray>("records");
        QTest::addColumn<QList<qint64>>("upBoots");
        QTest::addColumn<QList<qint64>>("lengths");
        const auto call = [](qint64 up, qint64 length) {
            return line("up", OtherBoot, 321, 4567, up, 50000 + up, -1, "isp")
                   + line("down", OtherBoot, 321, 4567, up + length, 50000 + up + length, length,
                          "isp");
        };
        QTest::newRow("two calls") << call(1000, 60) + call(1200, 90)
                                   << QList<qint64> {1000, 1200} << QList<qint64> {60, 90};
        QTest::newRow("three calls")
            << call(1000, 60) + call(1200, 90) + call(1400, 30)
            << QList<qint64> {1000, 1200, 1400} << QList<qint64> {60, 90, 30};
        QTest::newRow("the second call's up line lost")
            << call(1000, 60) + line("down", OtherBoot, 321, 4567, 1290, 51290, 90, "isp")
            << QList<qint64> {1000, 1200} << QList<qint64> {60, 90};
        QTest::newRow("the last call still up when its pppd was killed")
            << call(1000, 60) + line("up", OtherBoot, 321, 4567, 1200, 51200, -1, "isp")
            << QList<qint64> {1000, 1200} << QList<qint64> {60, -1};
    }

    void callsOfOnePppdAreListedWithTheirOwnUpMoments()
    {
        QFETCH(QByteArray, records);
        QFETCH(QList<qint64>, upBoots);
        QFETCH(QList<qint64>, lengths);
        QVERIFY(sandbox->writeFile(RecordsFile, records));
        const QList<ListedLink> links = ListRecordedLinks();
        QCOMPARE(links.size(), upBoots.size());
        for (qsizetype i = 0; i < links.size(); ++i) {
            QCOMPARE(links[i].bootId, OtherBoot);
            QCOMPARE(links[i].pid, 321);
            QCOMPARE(links[i].startTicks, 4567);
            QCOMPARE(links[i].upBoot, upBoots[i]);
            QCOMPARE(links[i].length, lengths[i]);
            QCOMPARE(links[i].up, 50000 + upBoots[i]);
        }
    }

    // Mended: the records file grew for ever. Past a size, the hook drops the links that
    // ended long before anything Kavelin still books, and their heartbeats.
    void recordsAreCompactedKeepingWhatCanStillBeBooked()
    {
        const qint64 now = QDateTime::currentSecsSinceEpoch();
        const qint64 longAgo = now - 200 * 86400;
        const qint64 lately = now - 10 * 86400;
        QByteArray text;
        for (int pid = 1000; text.size() < 400 * 1024; ++pid)
            text += line("up", OtherBoot, pid, 77, 100, longAgo, -1, "old")
                    + line("down", OtherBoot, pid, 77, 160, longAgo + 60, 60, "old");
        const QByteArray recent = line("up", OtherBoot, 555, 88, 100, lately, -1, "recent")
                                  + line("down", OtherBoot, 555, 88, 190, lately + 90, 90, "recent");
        const QByteArray running = line("up", CurrentBootId(), getpid(), StartTicksOf(getpid()),
                                        0, longAgo, -1, "running");
        QVERIFY(sandbox->writeFile(RecordsFile, text + running + recent));
        const QString oldBeat = "/var/lib/kavelin/beat-" + OtherBoot + "-1000-77";
        const QString recentBeat = "/var/lib/kavelin/beat-" + OtherBoot + "-555-88";
        QVERIFY(sandbox->writeFile(oldBeat, "160\n"));
        QVERIFY(sandbox->writeFile(recentBeat, "190\n"));

        QVERIFY(call("provider", 0.5));
        const QByteArray after = sandbox->readFile(RecordsFile);
        QVERIFY2(after.size() < 4096, qPrintable(QString::number(after.size())));
        QVERIFY(after.startsWith(running + recent));
        QVERIFY(!after.contains(QByteArray("old").toHex()));
        QVERIFY(!QFile::exists(sandbox->path(oldBeat)));
        QVERIFY(QFile::exists(sandbox->path(recentBeat)));
        QVERIFY(!QFile::exists(sandbox->path(RecordsFile + ".new")));
        const QList<ListedLink> links = ListRecordedLinks();
        QCOMPARE(links.size(), 2);
        QCOMPARE(links[0].entry, QByteArray("recent"));
        QCOMPARE(links[1].entry, QByteArray("provider"));
        const QFile::Permissions permissions = QFile(sandbox->path(RecordsFile)).permissions();
        QVERIFY(permissions & QFile::ReadOther);
        QVERIFY(!(permissions & QFile::WriteOther));
    }

    // While a reader holds the folder's shared lock the file is not rewritten under it, and
    // nothing is lost: the next hang-up after it lets go compacts.
    void compactionWaitsForTheReadersLock()
    {
        const qint64 longAgo = QDateTime::currentSecsSinceEpoch() - 200 * 86400;
        QByteArray text;
        for (int pid = 1000; text.size() < 400 * 1024; ++pid)
            text += line("down", OtherBoot, pid, 77, 160, longAgo + 60, 60, "old");
        QVERIFY(sandbox->writeFile(RecordsFile, text));
        const int folder = ::open(QFile::encodeName(sandbox->path("/var/lib/kavelin")).constData(),
                                  O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        QVERIFY(folder >= 0);
        QCOMPARE(flock(folder, LOCK_SH), 0);
        const bool calledLocked = call("provider", 0.3);
        const QByteArray whileLocked = sandbox->readFile(RecordsFile);
        ::close(folder);
        QVERIFY(calledLocked);
        QVERIFY(whileLocked.startsWith(text));
        QVERIFY(whileLocked.size() > text.size());

        QVERIFY(call("provider", 0.3));
        const QList<ListedLink> links = ListRecordedLinks();
        QCOMPARE(links.size(), 2);
        QCOMPARE(links[0].entry, QByteArray("provider"));
        QVERIFY(sandbox->readFile(RecordsFile).size() < 4096);
    }

    // Mended: only the first 200,000 lines were read, so once the file had grown past them
    // the newest links were never booked. The newest part is read now.
    void newestLinksOfALargeFileAreRead()
    {
        QByteArray text;
        const QByteArray old = "kavelin1 up 10 1000 - 61\n";
        text.reserve(old.size() * 720000 + 64);
        for (int i = 0; i < 720000; ++i)
            text += old;
        text += "kavelin1 up 12 5000 - 63\nkavelin1 down 12 5030 30 63\n";
        QVERIFY(sandbox->writeFile(RecordsFile, text));
        const QList<ListedLink> links = ListRecordedLinks();
        QCOMPARE(links.size(), 1);
        QCOMPARE(links[0].entry, QByteArray("c"));
        QCOMPARE(links[0].up, 5000);
        QCOMPARE(links[0].down, 5030);
    }

    // Mended: a down line whose CONNECT_TIME reached back before this boot (1,728,000 s on
    // a machine up for less) was booked whole. The boot clock bounds it now.
    void connectTimeLongerThanTheBootIsPassedOver()
    {
        QFile uptimeFile(QStringLiteral("/proc/uptime"));
        QVERIFY(uptimeFile.open(QIODevice::ReadOnly));
        const qint64 uptime = qint64(uptimeFile.readAll().split(' ').first().toDouble());
        const qint64 now = QDateTime::currentSecsSinceEpoch();
        const QByteArray down = QByteArray::number(now - 10);
        QVERIFY(sandbox->writeFile(
            RecordsFile,
            "kavelin1 down 12 " + down + " " + QByteArray::number(uptime + 3600) + " 63\n"
            "kavelin1 down 13 " + down + " 5 64\n"));
        const QList<ListedLink> links = ListRecordedLinks();
        QCOMPARE(links.size(), 1);
        QCOMPARE(links[0].pid, 13);
        QCOMPARE(links[0].down - links[0].up, 5);
    }

    // Mended: a records file whose lines end in CRLF (copied through another system, or
    // saved by an editor) booked nothing, without a word. Its lines are read as they are, and
    // the hook goes on appending to it.
    void recordsWithCrlfLineEndsAreRead()
    {
        QByteArray text = line("up", OtherBoot, 321, 4567, 1000, 50000, -1, "isp")
                          + line("down", OtherBoot, 321, 4567, 1060, 50060, 60, "isp")
                          + "kavelin1 up 12 5000 - 63\nkavelin1 down 12 5030 30 63\n";
        text.replace("\n", "\r\n");
        QVERIFY(sandbox->writeFile(RecordsFile, text));
        QList<ListedLink> links = ListRecordedLinks();
        QCOMPARE(links.size(), 2);
        QCOMPARE(links[0].entry, QByteArray("c"));
        QCOMPARE(links[0].down - links[0].up, 30);
        QCOMPARE(links[1].entry, QByteArray("isp"));
        QCOMPARE(links[1].length, 60);

        QVERIFY(call("provider", 0.5));
        links = ListRecordedLinks();
        QCOMPARE(links.size(), 3);
        QCOMPARE(links[2].entry, QByteArray("provider"));
    }

    void malformedLinesArePassedOver()
    {
        QVERIFY(sandbox->writeFile(
            RecordsFile,
            "kavelin1 up 10 1000 - 61\n"
            "garbage\n"
            "kavelin1 down 10 1060 60 61 extra\n"
            "kavelin1 down 10 1070 70 6\n"
            "kavelin1 down 10 1080 80 0061\n"
            "kavelin2 down 10 1090 90 61\n"
            "kavelin1 down 10 1100 100 61\n"
            "kavelin1 up 11 2000 - 62\n"
            "kavelin1 down 11 2030 30 62\n"
            "kavelin1 up 11 2060 - 62\n"
            "kavelin1 down 11 2100 40 62\n"
            "kavelin1 down 12 3000 120 63\n"));
        const QList<ListedLink> links = ListRecordedLinks();
        QCOMPARE(links.size(), 4);
        // The up of the same pppd opens it; a persist redial opens the next.
        QCOMPARE(links[0].entry, QByteArray("a"));
        QCOMPARE(links[0].up, 1000);
        QCOMPARE(links[0].down, 1100);
        QCOMPARE(links[1].up, 2000);
        QCOMPARE(links[1].down, 2030);
        QCOMPARE(links[2].up, 2060);
        QCOMPARE(links[2].down, 2100);
        // A down without its up came up its connect time before.
        QCOMPARE(links[3].entry, QByteArray("c"));
        QCOMPARE(links[3].up, 2880);
    }
};

QTEST_GUILESS_MAIN(TestPppHooks)
#include "test_ppp_hooks.moc"
