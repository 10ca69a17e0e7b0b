// Kavelin's pppd hook, installed as an install makes it (accepting Debian's pppd alone), run
// by Debian's real pppd in a mount namespace of the test's own, against what a dialer can set
// with pppd's "set" option and against a records folder tampered with.
//
// Run as root: Debian's pppd is set-user-ID root, and for a user of group dip the dynamic
// loader runs it in secure mode, which ignores an LD_PRELOAD given by path, so the driver shim
// (there is no kernel PPP driver here) cannot be loaded into it. The "set" options below are
// the ones any dip user may give, and pppd passes them to its scripts just the same.
#include "pppd_namespace.h"
#include "recorded_links.h"
#include "selvic.h"
#include "selvic_sandbox.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <csignal>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

constexpr int kTimeoutMs = 20000;

bool isAlive(pid_t pid)
{
    return pid > 0 && kill(pid, 0) == 0 && QFile::exists(QStringLiteral("/proc/%1/exe").arg(pid));
}

// Every file under folder with its mode and content, links not followed; the hook's own
// locks (root's alone, never followed through a link) are left out.
QMap<QString, QByteArray> stateUnder(const QString &folder)
{
    QMap<QString, QByteArray> state;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        struct stat status {};
        ::lstat(QFile::encodeName(path).constData(), &status);
        if (path.endsWith(QLatin1String(".lock")) && S_ISREG(status.st_mode)
            && (status.st_mode & 07777) == 0600 && status.st_uid == 0)
            continue;
        QByteArray content = QByteArray::number(status.st_mode, 8) + ':';
        QFile file(path);
        if (S_ISREG(status.st_mode) && file.open(QIODevice::ReadOnly))
            content += file.readAll();
        state.insert(path, content);
    }
    return state;
}

} // namespace

class TestLinkHookRealPppd : public QObject
{
    Q_OBJECT

    std::unique_ptr<PppdNamespace> m_namespace;
    std::unique_ptr<QTemporaryDir> m_root;
    std::unique_ptr<QTemporaryDir> m_outside;

    QString recordsFolder() const { return m_root->path() + "/var/lib/kavelin"; }
    QString recordsFile() const { return recordsFolder() + "/links"; }
    QString victim() const { return m_outside->path() + "/shadow"; }

    // One call of the peer "isp", whose modem hangs up after 2 s, to pppd's end; its pid.
    pid_t callToItsEnd(const QStringList &words = {})
    {
        if (!m_namespace->call("isp", words))
            return 0;
        QElapsedTimer timer;
        timer.start();
        pid_t pppd = 0;
        while (!pppd && timer.elapsed() < kTimeoutMs) {
            pppd = m_namespace->unitPid(0);
            QTest::qWait(50);
        }
        while (isAlive(pppd) && timer.elapsed() < kTimeoutMs)
            QTest::qWait(50);
        return isAlive(pppd) ? 0 : pppd;
    }

private Q_SLOTS:
    void initTestCase()
    {
        const QString reason = PppdNamespace::unavailableReason();
        if (!reason.isEmpty())
            QSKIP(qPrintable("real pppd tests cannot run on this machine: " + reason));
    }

    void init()
    {
        m_namespace = std::make_unique<PppdNamespace>();
        QVERIFY2(m_namespace->error().isEmpty(), qPrintable(m_namespace->error()));
        m_root = std::make_unique<QTemporaryDir>();
        m_outside = std::make_unique<QTemporaryDir>();
        QVERIFY(m_root->isValid() && m_outside->isValid());
        QVERIFY(QDir().mkpath(m_root->path() + "/var/lib"));
        qputenv("SELVIC_ROOT", QFile::encodeName(m_root->path()));
        QVERIFY(InstallLinkHook("/etc/ppp", m_root->path(), QString()));
        for (const char *script : {"ip-up", "ip-down"}) {
            QFile file(QStringLiteral("/etc/ppp/") + script);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("#!/bin/sh\nexec /bin/run-parts /etc/ppp/" + QByteArray(script) + ".d\n");
            file.close();
            QVERIFY(file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        }
        QVERIFY(m_namespace->addPeer("isp", {}, 2));
        QFile secret(victim());
        QVERIFY(secret.open(QIODevice::WriteOnly) && secret.write("root:secret:1::::::\n") > 0);
        secret.close();
        QVERIFY(secret.setPermissions(QFile::ReadOwner | QFile::WriteOwner));
    }

    void cleanup()
    {
        if (QTest::currentTestFailed() && m_namespace)
            qWarning("syslog of the failed test:\n%s", m_namespace->syslog().constData());
        m_namespace.reset();
        qunsetenv("SELVIC_ROOT");
        m_root.reset();
        m_outside.reset();
    }

    // Mended: "set SELVIC_ROOT=", "set CALL_FILE=", "set PPPD_PID=" and "set CONNECT_TIME="
    // moved the record, named another entry and pppd, and forged its length.
    void dialersSettingsMoveAndNameNothing()
    {
        const QString elsewhere = m_outside->path() + "/elsewhere";
        QVERIFY(QDir().mkpath(elsewhere + "/var/lib/kavelin"));
        const QMap<QString, QByteArray> outsideBefore = stateUnder(m_outside->path());
        QElapsedTimer sinceCall;
        sinceCall.start();
        const pid_t pppd = callToItsEnd({"set", "SELVIC_ROOT=" + elsewhere, "set", "CALL_FILE=provider",
                                         "set", "PPPD_PID=1", "set", "CONNECT_TIME=99999",
                                         "set", "LINKNAME=provider"});
        QVERIFY(pppd > 0);
        QTRY_COMPARE_WITH_TIMEOUT(ListRecordedLinks().size(), 1, kTimeoutMs);
        const ListedLink link = ListRecordedLinks().first();
        QCOMPARE(link.entry, QByteArray("isp"));
        QCOMPARE(link.pid, int(pppd));
        QCOMPARE(link.bootId, CurrentBootId());
        QCOMPARE(link.end, SELVIC_LINK_END_DOWN);
        QVERIFY2(link.length >= 0 && link.length <= sinceCall.elapsed() / 1000 + 1,
                 qPrintable(QString::number(link.length)));
        QCOMPARE(stateUnder(m_outside->path()), outsideBefore);
    }

    // Mended: "set CONNECT_TIME=1" reached the hook after pppd's own value and booked a 4 s
    // call as 1 s, and "ipparam call 57600" recorded the call as entry 57600: the last "call"
    // word was taken for the peer. The length is the hook's own boot-clock span, the entry
    // pppd's own CALL_FILE.
    void dialerCanNeitherShortenNorRenameACall()
    {
        QVERIFY(m_namespace->addPeer("slow", {}, 4));
        QElapsedTimer sinceCall;
        sinceCall.start();
        QVERIFY(m_namespace->call("slow", {"ipparam", "call", "57600", "set", "CONNECT_TIME=1"}));
        QTRY_COMPARE_WITH_TIMEOUT(ListRecordedLinks().size(), 1, kTimeoutMs);
        const ListedLink link = ListRecordedLinks().first();
        QCOMPARE(link.entry, QByteArray("slow"));
        QCOMPARE(link.end, SELVIC_LINK_END_DOWN);
        QVERIFY2(link.length >= 3 && link.length <= sinceCall.elapsed() / 1000 + 1,
                 qPrintable(QString::number(link.length)));
    }

    // Links and pppd's identity from /proc: the record names the pppd that ran the hook.
    void recordNamesThePppdByItsStart()
    {
        QVERIFY(m_namespace->call("isp"));
        pid_t pppd = 0;
        QTRY_VERIFY_WITH_TIMEOUT((pppd = m_namespace->unitPid(0)) > 0, kTimeoutMs);
        const qint64 ticks = StartTicksOf(pppd);
        QTRY_VERIFY_WITH_TIMEOUT(!isAlive(pppd), kTimeoutMs);
        QTRY_COMPARE_WITH_TIMEOUT(ListRecordedLinks().size(), 1, kTimeoutMs);
        QCOMPARE(ListRecordedLinks().first().startTicks, ticks);
    }

    // One pppd makes several calls: with persist it redials when the peer hangs up. Each call
    // is recorded with the pppd's one identity and the moment it came up on the boot clock,
    // which tells the calls apart.
    void persistPppdRecordsEachCallWithItsOwnUpMoment()
    {
        QVERIFY(m_namespace->call("isp", {"persist", "holdoff", "4"}));
        pid_t pppd = 0;
        QTRY_VERIFY_WITH_TIMEOUT((pppd = m_namespace->unitPid(0)) > 0, kTimeoutMs);
        const qint64 ticks = StartTicksOf(pppd);
        QTRY_VERIFY_WITH_TIMEOUT(ListRecordedLinks().size() >= 2, 3 * kTimeoutMs);
        QVERIFY(isAlive(pppd));
        QCOMPARE(kill(pppd, SIGTERM), 0);
        QTRY_VERIFY_WITH_TIMEOUT(!isAlive(pppd), kTimeoutMs);

        const QList<ListedLink> links = ListRecordedLinks();
        QVERIFY(links.size() >= 2);
        for (qsizetype i = 0; i < links.size(); ++i) {
            QCOMPARE(links[i].pid, int(pppd));
            QCOMPARE(links[i].startTicks, ticks);
            QCOMPARE(links[i].bootId, CurrentBootId());
            QCOMPARE(links[i].end, SELVIC_LINK_END_DOWN);
            QVERIFY(links[i].upBoot >= 0);
            // The next call came up after this one ended, and the pppd's holdoff.
            if (i > 0)
                QVERIFY2(links[i].upBoot >= links[i - 1].upBoot + links[i - 1].length + 3,
                         qPrintable(QStringLiteral("%1 after %2 of %3 s")
                                        .arg(links[i].upBoot)
                                        .arg(links[i - 1].upBoot)
                                        .arg(links[i - 1].length)));
        }
    }

    // Mended: the root hook appended and ran chmod through a path a dialer could swap for a
    // link. Every tampered place is refused, pppd is never held, and nothing outside changes.
    void tamperedRecordsPlacesAreRefused_data()
    {
        QTest::addColumn<QString>("place");
        QTest::newRow("records file is a link") << QStringLiteral("file link");
        QTest::newRow("records file is a FIFO") << QStringLiteral("fifo");
        QTest::newRow("records file is a user's") << QStringLiteral("file owner");
        QTest::newRow("records folder is a link") << QStringLiteral("folder link");
        QTest::newRow("records folder writable by all") << QStringLiteral("folder mode");
    }

    void tamperedRecordsPlacesAreRefused()
    {
        QFETCH(QString, place);
        const QByteArray folder = QFile::encodeName(recordsFolder());
        const QByteArray file = QFile::encodeName(recordsFile());
        if (place == "folder link") {
            QCOMPARE(::symlink(QFile::encodeName(m_outside->path()).constData(), folder.constData()), 0);
        } else {
            QVERIFY(QDir().mkpath(recordsFolder()));
            if (place == "folder mode")
                QCOMPARE(::chmod(folder.constData(), 0777), 0);
            if (place == "file link")
                QCOMPARE(::symlink(QFile::encodeName(victim()).constData(), file.constData()), 0);
            if (place == "fifo")
                QCOMPARE(::mkfifo(file.constData(), 0644), 0);
            if (place == "file owner") {
                QFile records(recordsFile());
                QVERIFY(records.open(QIODevice::WriteOnly));
                records.close();
                QCOMPARE(::chown(file.constData(), 65534, 65534), 0);
            }
        }
        const QMap<QString, QByteArray> outsideBefore = stateUnder(m_outside->path());
        const QMap<QString, QByteArray> recordsBefore = stateUnder(recordsFolder());
        QVERIFY(callToItsEnd() > 0);
        QCOMPARE(stateUnder(m_outside->path()), outsideBefore);
        QCOMPARE(stateUnder(recordsFolder()), recordsBefore);
    }

    // A loop swapping the records file between a file and a link to another file while
    // links come and go (the attack that turned a mode-600 file into 644 with a line added).
    void swappingTheRecordsFileForALinkChangesNothingOutside()
    {
        QVERIFY(QDir().mkpath(recordsFolder()));
        const QByteArray target = QFile::encodeName(recordsFile());
        const QByteArray link = target + ".link";
        const QByteArray aside = target + ".real";
        const QByteArray victimPath = QFile::encodeName(victim());
        const QMap<QString, QByteArray> outsideBefore = stateUnder(m_outside->path());
        std::atomic<bool> done = false;
        std::thread swapper([&] {
            for (bool toLink = true; !done; toLink = !toLink) {
                if (toLink) {
                    if (::symlink(victimPath.constData(), link.constData()) == 0)
                        ::rename(link.constData(), target.constData());
                } else {
                    ::rename(target.constData(), link.constData());
                    ::unlink(link.constData());
                    const int fd = ::open(aside.constData(), O_WRONLY | O_CREAT, 0644);
                    if (fd >= 0)
                        ::close(fd);
                    ::rename(aside.constData(), target.constData());
                }
            }
        });
        pid_t last = 1;
        for (int i = 0; i < 3 && last > 0; ++i)
            last = callToItsEnd();
        done = true;
        swapper.join();
        QVERIFY(last > 0);
        QCOMPARE(stateUnder(m_outside->path()), outsideBefore);
    }
};

QTEST_GUILESS_MAIN(TestLinkHookRealPppd)
#include "test_link_hook_real_pppd.moc"
