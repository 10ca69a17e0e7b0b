// Kavelin's pppd hook, the real script run as pppd and Debian's ip-up run it, and
// libselvic's reading of its records.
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

#include <atomic>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

const QString RecordsFile = QStringLiteral("/var/lib/kavelin/links");

struct Link
{
    QByteArray entry;
    int pid = 0;
    qint64 up = 0;
    qint64 down = 0;
    int connectTime = 0;
};

QList<Link> recordedLinks()
{
    QList<Link> links;
    int32_t count = -1;
    int32_t error = -1;
    if (Selvic_CorrectLinkRecords(&count, &error) != 0)
        return links;
    for (int32_t index = 0; index < count; ++index) {
        char buffer[SELVIC_LINK_ENTRY_SIZE];
        std::memset(buffer, ' ', sizeof buffer);
        Link link;
        int64_t up = 0;
        int64_t down = 0;
        int32_t pid = 0;
        int32_t connectTime = 0;
        if (Selvic_GetLinkRecord(index, buffer, &pid, &up, &down, &connectTime) != 0)
            break;
        link.entry = BeforeNul(buffer, sizeof buffer);
        link.pid = pid;
        link.up = up;
        link.down = down;
        link.connectTime = connectTime;
        links.append(link);
    }
    return links;
}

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

} // namespace

class TestPppHooks : public QObject
{
    Q_OBJECT

    std::unique_ptr<SelvicSandbox> sandbox;

    // The hook in the root's ip-up.d and ip-down.d, as the install puts it in /etc/ppp.
    void installHooks()
    {
        for (const char *folder : {"/etc/ppp/ip-up.d", "/etc/ppp/ip-down.d"}) {
            QDir().mkpath(sandbox->path(folder));
            const QString target = sandbox->path(QString::fromLatin1(folder) + "/kavelin");
            QVERIFY(QFile::copy(QStringLiteral(KAVELIN_PPP_HOOK), target));
        }
    }

    // Runs the hooks of one folder as Debian's ip-up does: run-parts with the arguments,
    // in a working folder of its own, with only the given environment.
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

    QStringList linkEnvironment(const QByteArray &entry, const QByteArray &pid = "4242")
    {
        return {"PATH=/usr/sbin:/usr/bin:/sbin:/bin",
                "SELVIC_ROOT=" + sandbox->path(QString()),
                "PPPD_PID=" + QString::fromLatin1(pid), "IFNAME=ppp0",
                "CALL_FILE=" + QString::fromUtf8(entry), "DEVICE=/dev/ttyS0"};
    }

private Q_SLOTS:
    void init()
    {
        sandbox = std::make_unique<SelvicSandbox>();
        QVERIFY(sandbox->isValid());
        installHooks();
    }
    void cleanup() { sandbox.reset(); }

    void fakePppdRunsTheHooksAndTheLinkIsRecorded()
    {
        QVERIFY(sandbox->setupPeer("OCN ダイヤルアップ"));
        QProcess *pppd = sandbox->dial("OCN ダイヤルアップ", {"--delay", "0.2", "--duration", "2"});
        const qint64 pid = pppd->processId();
        QVERIFY(pppd->waitForFinished(20000));

        const QList<Link> links = recordedLinks();
        QCOMPARE(links.size(), 1);
        QCOMPARE(links[0].entry, QByteArray("OCN ダイヤルアップ"));
        QCOMPARE(links[0].pid, int(pid));
        QVERIFY(qAbs(links[0].down - links[0].up - 2) <= 1);
        QCOMPARE(links[0].connectTime, 2);
        const QFile::Permissions permissions = QFile(sandbox->path(RecordsFile)).permissions();
        QVERIFY(permissions & QFile::ReadOther);
        QVERIFY(!(permissions & QFile::WriteOther));
    }

    void linkWithoutItsDownRecordIsNotAnEndedLink()
    {
        QTemporaryDir work;
        QCOMPARE(runHooks("/etc/ppp/ip-up.d", linkEnvironment("provider"), work.path()), 0);
        QVERIFY(sandbox->readFile(RecordsFile).startsWith("kavelin1 up 4242 "));
        QVERIFY(recordedLinks().isEmpty());
        QCOMPARE(runHooks("/etc/ppp/ip-down.d", linkEnvironment("provider") << "CONNECT_TIME=7",
                          work.path()),
                 0);
        const QList<Link> links = recordedLinks();
        QCOMPARE(links.size(), 1);
        QCOMPARE(links[0].entry, QByteArray("provider"));
        QCOMPARE(links[0].connectTime, 7);
    }

    void hostileEnvironmentWritesOnlyWholeRecords_data()
    {
        QTest::addColumn<QByteArray>("entry");
        QTest::addColumn<QByteArray>("pid");
        QTest::addColumn<QByteArray>("connectTime");
        QTest::addColumn<bool>("recorded");
        QTest::newRow("quotes") << QByteArray("it's \"mine\"") << QByteArray("4242")
                                << QByteArray("60") << true;
        QTest::newRow("newline") << QByteArray("a\nkavelin1 down 1 1 1 41") << QByteArray("4242")
                                 << QByteArray("60") << true;
        QTest::newRow("parent folder") << QByteArray("../../../../tmp/kavelin-escape")
                                       << QByteArray("4242") << QByteArray("60") << true;
        QTest::newRow("commands") << QByteArray("$(touch pwned) `touch pwned2`; touch pwned3")
                                  << QByteArray("4242") << QByteArray("60") << true;
        QTest::newRow("10000 bytes") << QByteArray(10000, 'x') << QByteArray("4242")
                                     << QByteArray("60") << false;
        QTest::newRow("pid with a command") << QByteArray("provider")
                                            << QByteArray("1; touch pwned") << QByteArray("60")
                                            << false;
        QTest::newRow("pid with a path") << QByteArray("provider") << QByteArray("../4242")
                                         << QByteArray("60") << false;
        QTest::newRow("connect time with a newline")
            << QByteArray("provider") << QByteArray("4242") << QByteArray("60\nkavelin1 up 1 1 - 41")
            << true;
    }

    void hostileEnvironmentWritesOnlyWholeRecords()
    {
        QFETCH(QByteArray, entry);
        QFETCH(QByteArray, pid);
        QFETCH(QByteArray, connectTime);
        QFETCH(bool, recorded);
        QTemporaryDir work;
        const QSet<QString> before = filesUnder(sandbox->path(QString()));

        QCOMPARE(runHooks("/etc/ppp/ip-up.d", linkEnvironment(entry, pid), work.path()), 0);
        QCOMPARE(runHooks("/etc/ppp/ip-down.d",
                          linkEnvironment(entry, pid) << "CONNECT_TIME=" + QString::fromUtf8(connectTime),
                          work.path()),
                 0);
        // A well-behaved link after the hostile one is read whole.
        QCOMPARE(runHooks("/etc/ppp/ip-up.d", linkEnvironment("provider", "77"), work.path()), 0);
        QCOMPARE(runHooks("/etc/ppp/ip-down.d", linkEnvironment("provider", "77") << "CONNECT_TIME=5",
                          work.path()),
                 0);

        QVERIFY(filesUnder(work.path()).isEmpty());
        QVERIFY(!QFile::exists("/tmp/kavelin-escape"));
        QSet<QString> after = filesUnder(sandbox->path(QString()));
        after.remove(QStringLiteral("var/lib/kavelin/links"));
        QCOMPARE(after, before);

        const QList<QByteArray> lines = sandbox->readFile(RecordsFile).split('\n');
        QCOMPARE(lines.size(), recorded ? 5 : 3);
        QVERIFY(lines.last().isEmpty());
        for (qsizetype i = 0; i + 1 < lines.size(); ++i)
            QVERIFY2(QRegularExpression("^kavelin1 (up|down) [0-9]+ [0-9]+ ([0-9]+|-) [0-9a-f]+$")
                         .match(QString::fromLatin1(lines[i]))
                         .hasMatch(),
                     lines[i].constData());

        const QList<Link> links = recordedLinks();
        QCOMPARE(links.size(), recorded ? 2 : 1);
        if (recorded)
            QCOMPARE(links[0].entry, entry);
        QCOMPARE(links.last().entry, QByteArray("provider"));
        QCOMPARE(links.last().pid, 77);
    }

    void hookNeverFails_data()
    {
        QTest::addColumn<QString>("root");
        QTest::newRow("relative root") << QStringLiteral("relative/root");
        QTest::newRow("root that cannot be written") << QStringLiteral("/proc/kavelin");
    }

    void hookNeverFails()
    {
        QFETCH(QString, root);
        QTemporaryDir work;
        QStringList environment = linkEnvironment("provider");
        environment.replaceInStrings(QRegularExpression("^SELVIC_ROOT=.*"), "SELVIC_ROOT=" + root);
        QCOMPARE(runHooks("/etc/ppp/ip-up.d", environment, work.path()), 0);
        QVERIFY(filesUnder(work.path()).isEmpty());
    }

    // Mended: a FIFO in place of the records file held the hook, and pppd with it, for
    // ever, and froze Kavelin's reading of it.
    void fifoRecordsFileBlocksNeitherTheHookNorTheLibrary()
    {
        const QString path = sandbox->path(RecordsFile);
        QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
        QCOMPARE(mkfifo(QFile::encodeName(path).constData(), 0644), 0);
        // Should anything wait on the FIFO, a writer and a reader come after 5 s, so the
        // test fails rather than hangs.
        std::atomic<bool> done = false;
        std::thread release([&done, name = QFile::encodeName(path)] {
            for (int i = 0; i < 50 && !done; ++i)
                usleep(100000);
            for (const int flags : {O_WRONLY | O_NONBLOCK, O_RDONLY | O_NONBLOCK}) {
                const int fd = done ? -1 : ::open(name.constData(), flags);
                if (fd >= 0)
                    ::close(fd);
            }
        });
        QElapsedTimer timer;
        timer.start();
        const QTemporaryDir work;
        const int hookResult = runHooks("/etc/ppp/ip-up.d", linkEnvironment("provider"),
                                        work.path());
        const QList<Link> links = recordedLinks();
        const qint64 took = timer.elapsed();
        done = true;
        release.join();
        QCOMPARE(hookResult, 0);
        QVERIFY(links.isEmpty());
        QVERIFY2(took < 4000, qPrintable(QString::number(took)));
        struct stat status {};
        QCOMPARE(::lstat(QFile::encodeName(path).constData(), &status), 0);
        QVERIFY(S_ISFIFO(status.st_mode));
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
        const QList<Link> links = recordedLinks();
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
        const QList<Link> links = recordedLinks();
        QCOMPARE(links.size(), 1);
        QCOMPARE(links[0].pid, 13);
        QCOMPARE(links[0].down - links[0].up, 5);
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
        const QList<Link> links = recordedLinks();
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
