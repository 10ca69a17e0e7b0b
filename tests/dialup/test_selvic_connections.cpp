/*
 * Drives the Selvic connection queries against a sandbox that stands in for the system's run and
 * log folders and a scripted pppd. A typical test makes a SelvicSandbox, sets up a peer, dials it,
 * and polls GetConnectionTimes until its result is 0, meaning a link is up. It then checks the
 * entry name, the elapsed time, hang-up through Selvic_DisconnectDup and the log records. Every
 * slot builds its own sandbox, so no state carries between tests. The library keeps what it read
 * from pid files and folders between calls, so several tests wait for the sandbox to settle before
 * counting on reused reads.
 */
#include "selvic.h"
#include "selvic_sandbox.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <cstring>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// Upper bound for each polling wait and process wait below; the QTRY macros return as soon as the
// condition holds.
constexpr int kTimeoutMs = 10000;

// Returns the library's own result: 0 when a link was signalled to end, non-zero when no live link
// matched the entry.
int hangUp(const QByteArray &entry)
{
    int32_t status = 0;
    return Selvic_DisconnectDup(98, entry.constData(), &status);
}

QByteArray logRecord(const QString &path, const QByteArray &searchText)
{
    // Filled with spaces first, so a record that the library does not NUL-terminate still cuts
    // cleanly at the buffer's end.
    char buffer[SELVIC_LOG_RECORD_SIZE];
    std::memset(buffer, ' ', sizeof buffer);
    int32_t status = 0;
    // Records are looked up by today's date in the month-day-year form, the same form the tests
    // below expect at the start of each record.
    const QByteArray date = QDate::currentDate().toString("MM-dd-yyyy").toLatin1();
    // A non-zero return means no matching record; the empty array lets callers compare fields
    // without a separate check.
    if (Selvic_GetModemLogRecord(path.toLocal8Bit().constData(), date.constData(),
                                 searchText.constData(), buffer, &status) != 0)
        return QByteArray();
    return BeforeNul(buffer, sizeof buffer);
}

// Moves a file's modification time back by the given seconds without touching its content. The
// file is opened read-write because Qt sets file times only on an open file, and ReadWrite does
// not truncate.
bool backdate(const QString &file, int seconds)
{
    QFile pidFile(file);
    return pidFile.open(QIODevice::ReadWrite)
           && pidFile.setFileTime(QDateTime::currentDateTime().addSecs(-seconds),
                                  QFileDevice::FileModificationTime);
}

// A process named pppd that has ended but that its parent, this test, has not reaped: a
// zombie, still listed in /proc with its name and start time.
pid_t endedUnreapedPppd(const SelvicSandbox &sandbox)
{
    // The program is placed at the sandbox's pppd path, so its process name is pppd and its
    // executable resolves inside the sandbox.
    const QString pppd = sandbox.path("/usr/sbin/pppd");
    if (!QDir().mkpath(QFileInfo(pppd).absolutePath())
        || !QFile::link(QStandardPaths::findExecutable("sleep"), pppd))
        return 0;
    QByteArray program = QFile::encodeName(pppd);
    QByteArray seconds = "60";
    char *arguments[] = {program.data(), seconds.data(), nullptr};
    pid_t pid = 0;
    if (posix_spawn(&pid, program.constData(), nullptr, nullptr, arguments, environ) != 0)
        return 0;
    // Killed at once, so the process has ended before any check looks at it.
    kill(pid, SIGKILL);
    siginfo_t info{};
    // WNOWAIT waits for the exit but leaves the child unreaped, so its /proc entry stays; the
    // caller reaps it later with waitpid.
    waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOWAIT);
    return pid;
}

} // namespace

// Each slot shares no members; all state lives in the sandbox, the spawned processes and the
// library's reads of the sandboxed folders.
class TestSelvicConnections : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void connectionSeenWithItsEntry_data()
    {
        QTest::addColumn<QStringList>("peerWords");
        QTest::addColumn<QStringList>("dialWords");
        QTest::addColumn<QString>("pidFile");
        // Rows cover the pid folders pppd versions use and how unit and linkname pick the file
        // name: unit 3 gives ppp3.pid, and linkname isp-line gives ppp-isp-line.pid.
        QTest::newRow("pppd 2.4: /var/run/ppp0.pid") << QStringList{} << QStringList{}
                                                     << "/var/run/ppp0.pid";
        QTest::newRow("pppd 2.5: /run/pppd")
            << QStringList{} << QStringList{"--pid-dir", "/run/pppd"} << "/run/pppd/ppp0.pid";
        QTest::newRow("/run") << QStringList{} << QStringList{"--pid-dir", "/run", "unit", "3"}
                              << "/run/ppp3.pid";
        QTest::newRow("/var/run/pppd")
            << QStringList{} << QStringList{"--pid-dir", "/var/run/pppd"}
            << "/var/run/pppd/ppp0.pid";
        QTest::newRow("linkname in the peer file: the called peer names it")
            << QStringList{"linkname", "isp-line"} << QStringList{} << "/var/run/ppp-isp-line.pid";
    }
    void connectionSeenWithItsEntry()
    {
        QFETCH(QStringList, peerWords);
        QFETCH(QStringList, dialWords);
        QFETCH(QString, pidFile);
        SelvicSandbox sandbox;
        QVERIFY(sandbox.setupPeer("isp", peerWords));
        // The 0.2 s delay makes the link come up shortly after the call, so the first queries may
        // still see it dialing.
        QProcess *pppd = sandbox.dial("isp", QStringList{"--delay", "0.2"} + dialWords);

        QTRY_COMPARE_WITH_TIMEOUT(GetConnectionTimes().result, 0, kTimeoutMs);
        // The pid file's first line must be the pid of the process the sandbox started, followed
        // by a newline.
        QVERIFY(sandbox.readFile(pidFile).startsWith(QByteArray::number(pppd->processId()) + "\n"));
        const ConnectionTimes times = GetConnectionTimes();
        QCOMPARE(times.name, QByteArray("isp"));
        QCOMPARE(times.hours, qint16(0));
        QCOMPARE(times.minutes, qint16(0));
        // Elapsed time starts near zero: under a minute, split into hours, minutes and seconds.
        QVERIFY(times.seconds >= 0 && times.seconds < 60);
    }

    void dashedPeerOptionNamesTheEntryAsCallDoes()
    {
        SelvicSandbox sandbox;
        QVERIFY(sandbox.setupPeer("isp"));
        // The peer and link name are given as dashed options rather than through call, yet the
        // entry reported is still the peer's name, not the link name.
        sandbox.start({"--peer", "isp", "--linkname", "line", "--delay", "0"});
        QTRY_COMPARE_WITH_TIMEOUT(GetConnectionTimes().name, QByteArray("isp"), kTimeoutMs);
        QVERIFY(QFile::exists(sandbox.path("/var/run/ppp-line.pid")));
    }

    void elapsedTimeGrows()
    {
        SelvicSandbox sandbox;
        QVERIFY(sandbox.setupPeer("isp"));
        sandbox.dial("isp", {"--delay", "0"});
        QTRY_COMPARE_WITH_TIMEOUT(GetConnectionTimes().result, 0, kTimeoutMs);
        const ConnectionTimes first = GetConnectionTimes();
        // Polls until the seconds field moves past the first reading, showing the elapsed time is
        // computed afresh on each call.
        QTRY_VERIFY_WITH_TIMEOUT(GetConnectionTimes().seconds > first.seconds, kTimeoutMs);
        QCOMPARE(GetConnectionTimes().name, QByteArray("isp"));
    }

    void dialingIsNotYetAConnection()
    {
        SelvicSandbox sandbox;
        QVERIFY(sandbox.setupPeer("isp", {"linkname", "isp"}));
        sandbox.dial("isp", {"--delay", "60"});
        // The link's pid file exists as soon as pppd starts dialing, yet the 60 s delay keeps the
        // link down.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(sandbox.path("/var/run/ppp-isp.pid")), kTimeoutMs);

        // Sentinel values: a failed call must leave every output untouched.
        int16_t hours = 7, minutes = 8, seconds = 9;
        char buffer[SELVIC_CONNECTION_NAME_SIZE];
        std::memset(buffer, ' ', sizeof buffer);
        int32_t status = 0;
        QVERIFY(Selvic_GetConnectionTimes(98, "isp", buffer, &hours, &minutes, &seconds, &status) != 0);
        QCOMPARE(hours, int16_t(7));
        QCOMPARE(minutes, int16_t(8));
        QCOMPARE(seconds, int16_t(9));
    }

    // The link's pid file names an interface: up while that interface's pid file names
    // the same pppd (pppd removes it when the link drops and it redials with persist).
    void linkPidFileCountsWhileTheInterfacePidFileNamesTheSamePppd_data()
    {
        QTest::addColumn<QByteArray>("interface");
        QTest::addColumn<QString>("interfacePidFile");
        QTest::addColumn<bool>("samePid");
        QTest::addColumn<bool>("up");
        // Rows pair the interface named on the link file's second line with the interface pid file
        // that may confirm it.
        QTest::newRow("redialing: interface pid file gone") << QByteArray("ppp0") << "" << true << false;
        QTest::newRow("up") << QByteArray("ppp0") << "/var/run/ppp0.pid" << true << true;
        QTest::newRow("interface named by ifname") << QByteArray("isp0") << "/var/run/isp0.pid"
                                                   << true << true;
        QTest::newRow("interface pid file of another pppd")
            << QByteArray("isp0") << "/var/run/isp0.pid" << false << false;
        // Joined to the folder, this name resolves to the same /var/run/isp0.pid naming the same
        // pppd, yet the link must count as down: an interface name with path parts is refused.
        QTest::newRow("interface name leaving the folder")
            << QByteArray("../run/isp0") << "/var/run/isp0.pid" << true << false;
    }
    void linkPidFileCountsWhileTheInterfacePidFileNamesTheSamePppd()
    {
        QFETCH(QByteArray, interface);
        QFETCH(QString, interfacePidFile);
        QFETCH(bool, samePid);
        QFETCH(bool, up);
        SelvicSandbox sandbox;
        QVERIFY(sandbox.setupPeer("isp", {"linkname", "isp"}));
        QProcess *pppd = sandbox.dial("isp", {"--delay", "60"});
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(sandbox.path("/var/run/ppp-isp.pid")), kTimeoutMs);
        const QByteArray pid = QByteArray::number(pppd->processId());
        // Overwrites the link pid file pppd wrote with its pid and an interface name, so the test
        // alone controls which interface file is consulted.
        QVERIFY(sandbox.writeFile("/var/run/ppp-isp.pid", pid + "\n" + interface + "\n"));
        if (!interfacePidFile.isEmpty())
            QVERIFY(sandbox.writeFile(interfacePidFile, (samePid ? pid : QByteArray("1")) + "\n"));
        QCOMPARE(GetConnectionTimes().result == 0, up);
        if (up)
            QCOMPARE(GetConnectionTimes().name, QByteArray("isp"));
    }

    void followedEntryIsReportedAmongSeveral()
    {
        SelvicSandbox sandbox;
        QVERIFY(sandbox.setupPeer("first"));
        QVERIFY(sandbox.setupPeer("second"));
        sandbox.dial("first", {"--delay", "0"});
        // The first link up becomes the entry reported when no name or an unknown name is asked
        // for.
        QTRY_COMPARE_WITH_TIMEOUT(GetConnectionTimes().name, QByteArray("first"), kTimeoutMs);
        sandbox.dial("second", {"--delay", "0"});
        QTRY_COMPARE_WITH_TIMEOUT(GetConnectionTimes("second").name, QByteArray("second"), kTimeoutMs);
        QCOMPARE(GetConnectionTimes().name, QByteArray("first"));
        QCOMPARE(GetConnectionTimes("first").name, QByteArray("first"));
        // An unknown entry name falls back to the first link, not to an error.
        QCOMPARE(GetConnectionTimes("unknown").name, QByteArray("first"));
        // Two links without a linkname take unit numbers in turn, ppp0 then ppp1.
        QVERIFY(QFile::exists(sandbox.path("/var/run/ppp0.pid")));
        QVERIFY(QFile::exists(sandbox.path("/var/run/ppp1.pid")));
    }

    void hangUpEndsTheLinkAndWritesItsLogLines()
    {
        SelvicSandbox sandbox;
        QVERIFY(sandbox.setupPeer("isp", {"linkname", "isp"}));
        // The carrier lead makes chat's CONNECT line precede the link coming up by 0.1 s in the
        // log.
        QProcess *pppd = sandbox.dial("isp", {"--delay", "0.2", "--carrier-lead", "0.1"});
        QTRY_COMPARE_WITH_TIMEOUT(GetConnectionTimes().result, 0, kTimeoutMs);
        const QByteArray pid = QByteArray::number(pppd->processId());

        // A hang-up for an entry that is not up fails and leaves the real link running.
        QVERIFY(hangUp("another") != 0);
        QCOMPARE(GetConnectionTimes().result, 0);
        QCOMPARE(hangUp("isp"), 0);
        QVERIFY(pppd->waitForFinished(kTimeoutMs));
        QCOMPARE(pppd->exitCode(), 5); // pppd's exit code for a user's request

        const ConnectionTimes after = GetConnectionTimes();
        QVERIFY(after.result != 0);
        // After the link ends, a failing GetConnectionTimes reports -1 fields, unlike the
        // untouched raw outputs in dialingIsNotYetAConnection.
        QCOMPARE(after.hours, qint16(-1));
        QCOMPARE(after.seconds, qint16(-1));
        // pppd removes both its interface and link pid files when it exits on the hang-up signal.
        QVERIFY(!QFile::exists(sandbox.path("/var/run/ppp0.pid")));
        QVERIFY(!QFile::exists(sandbox.path("/var/run/ppp-isp.pid")));

        const QByteArray log = sandbox.readFile("/var/log/ppp.log");
        for (const char *line : {"Terminating on signal 15", "Connect time 0.0 minutes.",
                                 "Connection terminated.", "Exit."})
            QVERIFY2(log.contains("pppd[" + pid + "]: " + line), line);
        // The byte counts vary, so only the fixed wording of the statistics line is checked.
        QVERIFY(log.contains(" bytes, received "));

        const QString date = QDate::currentDate().toString("MM-dd-yyyy");
        const QByteArray carrier = logRecord(sandbox.path("/var/log/ppp.log"), "CARRIER ");
        // A record is laid out as the 10-character date and a space, an 8-character hh:mm:ss time
        // from offset 11, and the log line's tail from offset 19.
        QCOMPARE(carrier.left(11), (date + " ").toLatin1());
        QVERIFY(QTime::fromString(QString::fromLatin1(carrier.mid(11, 8)), "hh:mm:ss").isValid());
        // chat, started by pppd, reports the modem's CONNECT before the link is up.
        QCOMPARE(carrier.mid(19), " chat[" + QByteArray::number(pid.toLongLong() + 1) + "]: CONNECT 115200");
        const QByteArray statistics =
            logRecord(sandbox.path("/var/log/ppp.log"), QString::fromUtf8("の統計").toUtf8());
        // The record found for this search text is pppd's Connection terminated. line from the
        // same run.
        QCOMPARE(statistics.mid(19), " pppd[" + pid + "]: Connection terminated.");
        // Fixed-width, zero-padded times compare as text in clock order, so the statistics record
        // is not earlier than the carrier record.
        QVERIFY(statistics.mid(11, 8) >= carrier.mid(11, 8));
    }

    void hangUpWhileDialingEndsThePppd()
    {
        SelvicSandbox sandbox;
        QVERIFY(sandbox.setupPeer("isp", {"linkname", "isp"}));
        QProcess *pppd = sandbox.dial("isp", {"--delay", "60"});
        // Only the link pid file exists while dialing; the hang-up must still find and end this
        // pppd.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(sandbox.path("/var/run/ppp-isp.pid")), kTimeoutMs);
        QCOMPARE(hangUp("isp"), 0);
        QVERIFY(pppd->waitForFinished(kTimeoutMs));
        QVERIFY(!QFile::exists(sandbox.path("/var/run/ppp-isp.pid")));
    }

    // A pid file left behind names a pid that is gone or belongs to another process now.
    void stalePidFileIsNoConnectionAndIsNotSignalled_data()
    {
        // Names how the pid written into the pid files is obtained; each row leaves it naming
        // something other than a live, matching pppd.
        QTest::addColumn<QString>("holder");
        QTest::newRow("process gone") << "gone";
        QTest::newRow("pid reused by another program") << "sleep";
        QTest::newRow("pid reused by a pppd started later") << "later pppd";
        QTest::newRow("pppd ended, not yet reaped") << "unreaped pppd";
        QTest::newRow("pid reused by a program named pppd, called isp") << "look-alike";
    }
    void stalePidFileIsNoConnectionAndIsNotSignalled()
    {
        QFETCH(QString, holder);
        SelvicSandbox sandbox;
        QVERIFY(sandbox.setupPeer("isp"));
        QProcess sleeper;
        QProcess *process = nullptr;
        qint64 pid = 0;
        QTemporaryDir programs;
        if (holder == "gone") {
            // The process is started and reaped, so its pid no longer names any process.
            QProcess done;
            done.start("true", {});
            QVERIFY(done.waitForStarted(kTimeoutMs));
            pid = done.processId();
            QVERIFY(done.waitForFinished(kTimeoutMs));
        } else if (holder == "sleep") {
            // A live process of another name holding the pid.
            sleeper.start("sleep", {"60"});
            QVERIFY(sleeper.waitForStarted(kTimeoutMs));
            process = &sleeper;
        } else if (holder == "look-alike") {
            // Its name and its arguments are those of a pppd; its executable is the shell's.
            const QString lookAlike = programs.filePath("pppd");
            QFile script(lookAlike);
            QVERIFY(script.open(QIODevice::WriteOnly));
            // The script blocks reading a line from its standard input, which QProcess keeps open,
            // so it keeps running until killed.
            script.write("#!/bin/sh\nread line\n");
            script.close();
            QVERIFY(script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
            sleeper.start(lookAlike, {"call", "isp"});
            QVERIFY(sleeper.waitForStarted(kTimeoutMs));
            process = &sleeper;
        } else if (holder == "unreaped pppd") {
            pid = endedUnreapedPppd(sandbox);
        } else {
            // A real pppd of this sandbox: only the backdated file times below mark its pid files
            // as older than the process.
            process = sandbox.dial("isp", {"--delay", "60"});
        }
        if (process)
            pid = process->processId();
        QVERIFY(pid > 0);

        // Both the interface and the link pid file name the holder, so neither file alone can make
        // it count as a connection.
        QVERIFY(sandbox.writeFile("/var/run/ppp0.pid", QByteArray::number(pid) + "\n"));
        QVERIFY(sandbox.writeFile("/var/run/ppp-isp.pid", QByteArray::number(pid) + "\nppp0\n"));
        if (holder == "later pppd") {
            // Written a minute before this pppd started: left by an earlier one.
            QVERIFY(backdate(sandbox.path("/var/run/ppp0.pid"), 60));
            QVERIFY(backdate(sandbox.path("/var/run/ppp-isp.pid"), 60));
        }

        // Every holder must be rejected, with no entry name and with the entry's own name.
        QVERIFY(GetConnectionTimes().result != 0);
        QVERIFY(GetConnectionTimes("isp").result != 0);
        QVERIFY(hangUp("isp") != 0);
        if (process) {
            // The hang-up must not have signalled the holder: it is still running 300 ms later.
            QVERIFY(!process->waitForFinished(300));
            QCOMPARE(process->state(), QProcess::Running);
        }
        // Ends the sleep or look-alike process; for other holders the default-constructed sleeper
        // never started.
        sleeper.kill();
        sleeper.waitForFinished(kTimeoutMs);
        if (holder == "unreaped pppd")
            waitpid(static_cast<pid_t>(pid), nullptr, 0);
    }

    // Files and folders unchanged since they were read are not read again; a change after
    // that, even one that keeps a file's inode, is seen.
    void pidFileChangedAfterBeingReadIsReadAgain_data()
    {
        QTest::addColumn<bool>("staleFileFirst");
        QTest::newRow("stale file rewritten in place") << true;
        QTest::newRow("file added to a folder read before") << false;
    }
    void pidFileChangedAfterBeingReadIsReadAgain()
    {
        QFETCH(bool, staleFileFirst);
        SelvicSandbox sandbox;
        QVERIFY(sandbox.setupPeer("isp"));
        // A link pid file naming pid 1 gives the folder something to read that is not a
        // connection.
        QVERIFY(sandbox.writeFile("/var/run/ppp-other.pid", "1\n"));
        QProcess done;
        done.start("true", {});
        QVERIFY(done.waitForStarted(kTimeoutMs));
        const qint64 gone = done.processId();
        QVERIFY(done.waitForFinished(kTimeoutMs));
        if (staleFileFirst)
            QVERIFY(sandbox.writeFile("/var/run/ppp0.pid", QByteArray::number(gone) + "\n"));
        // Waits for the sandbox to settle so the two calls below read the folders and then reuse
        // that read.
        QVERIFY(sandbox.waitUntilSettled());
        QVERIFY(GetConnectionTimes().result != 0);
        QVERIFY(GetConnectionTimes().result != 0);

        QProcess *pppd = sandbox.dial("isp", {"--delay", "60"});
        QVERIFY(pppd->waitForStarted(kTimeoutMs));
        const QString path = sandbox.path("/var/run/ppp0.pid");
        struct stat before {};
        // The interface pid file exists at this point only when the stale one was written above.
        const bool existed = stat(QFile::encodeName(path).constData(), &before) == 0;
        QCOMPARE(existed, staleFileFirst);
        QVERIFY(sandbox.writeFile("/var/run/ppp0.pid", QByteArray::number(pppd->processId()) + "\n"));
        struct stat after {};
        QVERIFY(stat(QFile::encodeName(path).constData(), &after) == 0);
        if (staleFileFirst)
            QCOMPARE(after.st_ino, before.st_ino);
        // Polled, because the change is only required to be seen eventually here.
        QTRY_COMPARE_WITH_TIMEOUT(GetConnectionTimes().name, QByteArray("isp"), kTimeoutMs);
    }

    // Calls between changes reuse what they read; the first call after a pid file is
    // rewritten in place, added or removed, or a pid folder is made, sees the change.
    void changeAfterUnchangedCallsIsSeenByTheNextCall_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("pidFile");
        QTest::newRow("pid file rewritten in place") << "rewritten" << "/var/run/ppp0.pid";
        QTest::newRow("pid file added") << "added" << "/var/run/ppp0.pid";
        QTest::newRow("pid file removed") << "removed" << "/var/run/ppp0.pid";
        QTest::newRow("pid folders made") << "added" << "/run/pppd/ppp0.pid";
    }
    void changeAfterUnchangedCallsIsSeenByTheNextCall()
    {
        QFETCH(QString, change);
        QFETCH(QString, pidFile);
        SelvicSandbox sandbox;
        QVERIFY(sandbox.setupPeer("isp"));
        QProcess *pppd = sandbox.dial("isp", {"--delay", "60"});
        QVERIFY(pppd->waitForStarted(kTimeoutMs));
        // Writing this content into the interface pid file is enough to count the dialing pppd as
        // up.
        const QByteArray ownPid = QByteArray::number(pppd->processId()) + "\n";
        if (change == "rewritten")
            QVERIFY(sandbox.writeFile(pidFile, "1\n"));
        if (change == "removed")
            QVERIFY(sandbox.writeFile(pidFile, ownPid));
        QVERIFY(sandbox.waitUntilSettled());
        // Only the removed row starts with a connection: its file names this pppd, while the
        // rewritten file names pid 1.
        const QByteArray before = change == "removed" ? "isp" : "";
        for (int call = 0; call < 3; ++call)
            QCOMPARE(GetConnectionTimes().name, before);

        // Before the change the pid folder exists, except in the row whose /run/pppd folder is
        // made by the write itself.
        QCOMPARE(QFileInfo::exists(sandbox.path(QFileInfo(pidFile).path())), change != "added" || pidFile.startsWith("/var"));
        if (change == "removed")
            QVERIFY(QFile::remove(sandbox.path(pidFile)));
        else
            QVERIFY(sandbox.writeFile(pidFile, ownPid));
        // Not polled: the very first call after the change must already see it.
        QCOMPARE(GetConnectionTimes().name, change == "removed" ? QByteArray() : QByteArray("isp"));
    }

    // The folders' watch is kept from one rescan to the next: a pid folder removed and made
    // again is watched where it now stands, and each change after is seen by the next call.
    void pidFolderMadeAgainIsWatchedAgain()
    {
        SelvicSandbox sandbox;
        QVERIFY(sandbox.setupPeer("isp"));
        QProcess *pppd = sandbox.dial("isp", {"--delay", "60"});
        QVERIFY(pppd->waitForStarted(kTimeoutMs));
        const QByteArray ownPid = QByteArray::number(pppd->processId()) + "\n";
        const QString folder = sandbox.path("/run/pppd");
        for (int round = 0; round < 2; ++round) {
            // Made empty and queried, so the folder has been read once before it is removed.
            QVERIFY(QDir().mkpath(folder));
            QCOMPARE(GetConnectionTimes().name, QByteArray());
            // Removed and made again, so the folder at this path is a new directory that must be
            // watched in its turn.
            QVERIFY(QDir(folder).removeRecursively());
            QVERIFY(QDir().mkpath(folder));
            QVERIFY(sandbox.waitUntilSettled());
            for (int call = 0; call < 3; ++call)
                QCOMPARE(GetConnectionTimes().name, QByteArray());
            // The pid file goes into the new folder; the next call must find it at once.
            QVERIFY(sandbox.writeFile("/run/pppd/ppp0.pid", ownPid));
            QCOMPARE(GetConnectionTimes().name, QByteArray("isp"));
            QVERIFY(QFile::remove(folder + "/ppp0.pid"));
            QCOMPARE(GetConnectionTimes().name, QByteArray());
            // Removed at the end of each round, so the second round repeats the same steps with a
            // folder made once more.
            QVERIFY(QDir(folder).removeRecursively());
        }
    }

    void garbagePidFilesAreNoConnections_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content");
        // Rows cover content that is no positive pid, and link files whose content or name names
        // no real pppd.
        QTest::newRow("empty") << "ppp5.pid" << QByteArray();
        QTest::newRow("letters") << "ppp5.pid" << QByteArray("abc\n");
        QTest::newRow("negative") << "ppp5.pid" << QByteArray("-5\n");
        QTest::newRow("zero") << "ppp5.pid" << QByteArray("0\n");
        // A number past any pid's range must be refused, not wrapped or cut.
        QTest::newRow("too large") << "ppp5.pid" << QByteArray("99999999999999999999\n");
        QTest::newRow("digits then junk") << "ppp5.pid" << QByteArray("1x\n");
        QTest::newRow("binary") << "ppp-junk.pid" << QByteArray("\x00\x01\xff\xfe\n\x00", 6);
        QTest::newRow("huge") << "ppp-junk.pid" << QByteArray(1 << 20, '9');
        QTest::newRow("pid 1, not pppd") << "ppp-junk.pid" << QByteArray("1\nppp5\n");
        // A link pid file with nothing between ppp- and .pid names no link.
        QTest::newRow("no link name") << "ppp-.pid" << QByteArray("1\nppp5\n");
    }
    void garbagePidFilesAreNoConnections()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        SelvicSandbox sandbox;
        for (const QString folder : {"/run", "/var/run", "/run/pppd", "/var/run/pppd"})
            QVERIFY(sandbox.writeFile(folder + "/" + name, content));
        // A directory bearing a pid file's name must be skipped, not read.
        QVERIFY(QDir().mkpath(sandbox.path("/run/ppp9.pid")));
        QVERIFY(GetConnectionTimes().result != 0);
        // No junk file may lead the hang-up to signal any process.
        QVERIFY(hangUp("junk") != 0);

        // A real link beside the junk is still found.
        QVERIFY(sandbox.setupPeer("isp"));
        // Dialed only after the junk is in place, so the scan that finds the link must get past
        // every junk file.
        sandbox.dial("isp", {"--delay", "0"});
        QTRY_COMPARE_WITH_TIMEOUT(GetConnectionTimes().name, QByteArray("isp"), kTimeoutMs);
    }

    void noPidFoldersMeansNoConnection()
    {
        SelvicSandbox sandbox;
        int16_t hours = 1, minutes = 2, seconds = 3;
        int32_t status = 0;
        char buffer[SELVIC_CONNECTION_NAME_SIZE];
        std::memset(buffer, ' ', sizeof buffer);
        // An empty entry name with no pid folders at all fails and leaves the outputs untouched.
        QVERIFY(Selvic_GetConnectionTimes(98, "", buffer, &hours, &minutes, &seconds, &status) != 0);
        QCOMPARE(hours, int16_t(1));
        QCOMPARE(seconds, int16_t(3));
        QVERIFY(hangUp("isp") != 0);
    }

    void longEntryNameIsCutWithinTheBuffer()
    {
        SelvicSandbox sandbox;
        // Longer than the name buffer, so the copy must be cut.
        const QByteArray name(255, 'n');
        QVERIFY(sandbox.setupPeer(QString::fromLatin1(name)));
        sandbox.dial(QString::fromLatin1(name), {"--delay", "0"});
        QTRY_COMPARE_WITH_TIMEOUT(GetConnectionTimes().result, 0, kTimeoutMs);

        constexpr int kGuard = 16;
        // Guard bytes of 0x5A lie past the buffer's end; any write beyond the name buffer would
        // change them.
        std::vector<char> buffer(SELVIC_CONNECTION_NAME_SIZE + kGuard, 0x5A);
        std::memset(buffer.data(), ' ', SELVIC_CONNECTION_NAME_SIZE);
        int16_t hours = 0, minutes = 0, seconds = 0;
        int32_t status = 0;
        QCOMPARE(Selvic_GetConnectionTimes(98, name.constData(), buffer.data(), &hours, &minutes,
                                           &seconds, &status),
                 0);
        // The name comes back cut to one byte less than the buffer, leaving room for its
        // terminator.
        QCOMPARE(BeforeNul(buffer.data(), SELVIC_CONNECTION_NAME_SIZE),
                 name.left(SELVIC_CONNECTION_NAME_SIZE - 1));
        // Every guard byte must still hold its fill value.
        for (int i = SELVIC_CONNECTION_NAME_SIZE; i < int(buffer.size()); ++i)
            QCOMPARE(buffer[i], char(0x5A));
    }
};

// Runs the slots with no GUI; each data row runs its slot once, with cleanup-free isolation coming
// from per-slot sandboxes.
QTEST_GUILESS_MAIN(TestSelvicConnections)
#include "test_selvic_connections.moc"
