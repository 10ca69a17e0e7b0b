// libselvic against Debian's real pppd (with a preload shim for the kernel's PPP driver and
// a fake modem on a pseudo-terminal), each test in a mount namespace of its own where the
// library reads the real paths: /run, /var/run, /etc/ppp and /dev/log.
#include "pppd_namespace.h"
#include "selvic.h"
#include "selvic_sandbox.h"

#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QTest>

#include <csignal>
#include <cstring>
#include <memory>
#include <sys/wait.h>

namespace {

constexpr int kTimeoutMs = 15000;

int hangUp(const QByteArray &entry)
{
    int32_t status = 0;
    return Selvic_DisconnectDup(98, entry.constData(), &status);
}

int totalSeconds(const ConnectionTimes &times)
{
    return times.hours * 3600 + times.minutes * 60 + times.seconds;
}

bool isAlive(pid_t pid)
{
    return pid > 0 && kill(pid, 0) == 0 && QFile::exists(QStringLiteral("/proc/%1/exe").arg(pid));
}

QByteArray logRecord(const QString &path, const QByteArray &searchText)
{
    char buffer[SELVIC_LOG_RECORD_SIZE];
    std::memset(buffer, ' ', sizeof buffer);
    int32_t status = 0;
    const QByteArray date = QDate::currentDate().toString("MM-dd-yyyy").toLatin1();
    if (Selvic_GetModemLogRecord(QFile::encodeName(path).constData(), date.constData(),
                                 searchText.constData(), buffer, &status) != 0)
        return QByteArray();
    return BeforeNul(buffer, sizeof buffer);
}

// No connection on any of the checks over the given time.
bool staysDown(int milliseconds)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < milliseconds) {
        if (GetConnectionTimes().result == 0)
            return false;
        QTest::qWait(100);
    }
    return true;
}

} // namespace

class TestSelvicRealPppd : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        qunsetenv("SELVIC_ROOT");
        const QString reason = PppdNamespace::unavailableReason();
        if (!reason.isEmpty())
            QSKIP(qPrintable("real pppd tests cannot run on this machine: " + reason));
    }

    void init()
    {
        m_namespace = std::make_unique<PppdNamespace>();
        QVERIFY2(m_namespace->error().isEmpty(), qPrintable(m_namespace->error()));
    }

    void cleanup()
    {
        if (QTest::currentTestFailed() && m_namespace) {
            qWarning("syslog of the failed test:\n%s\n/run: %s", m_namespace->syslog().constData(),
                     qPrintable(QDir("/run").entryList(QDir::AllEntries | QDir::NoDotAndDotDot).join(' ')));
        }
        m_namespace.reset();
    }

    void ordinaryCallIsSeenUnderItsPeerAndHungUp()
    {
        QVERIFY(m_namespace->addPeer("isp", {"linkname", "isp"}));
        QElapsedTimer sinceCall;
        sinceCall.start();
        QVERIFY(m_namespace->call("isp"));
        QTRY_COMPARE_WITH_TIMEOUT(GetConnectionTimes().result, 0, kTimeoutMs);
        QCOMPARE(GetConnectionTimes().name, QByteArray("isp"));
        const pid_t pppd = m_namespace->unitPid(0);
        QVERIFY(isAlive(pppd));
        QTRY_VERIFY_WITH_TIMEOUT(totalSeconds(GetConnectionTimes("isp")) >= 2, kTimeoutMs);
        QVERIFY(totalSeconds(GetConnectionTimes("isp")) <= sinceCall.elapsed() / 1000 + 1);

        QCOMPARE(hangUp("isp"), 0);
        QTRY_VERIFY_WITH_TIMEOUT(GetConnectionTimes().result != 0, kTimeoutMs);
        QTRY_VERIFY_WITH_TIMEOUT(!isAlive(pppd), kTimeoutMs);
        // chat's and pppd's own lines, through syslog, for the modem-log lookup.
        QTRY_VERIFY_WITH_TIMEOUT(m_namespace->syslog().contains("Connection terminated."), kTimeoutMs);
        QVERIFY(logRecord(m_namespace->syslogPath(), "CARRIER ").contains("chat["));
        QVERIFY(logRecord(m_namespace->syslogPath(), "CARRIER ").contains("CONNECT"));
        QVERIFY(logRecord(m_namespace->syslogPath(), "\xE3\x81\xAE\xE7\xB5\xB1\xE8\xA8\x88")
                    .contains("Connection terminated."));
    }

    // Mended: the live link was named by the word after the last "call" on pppd's command
    // line, here the value of ipparam's: entry 57600. The command line is read as pppd reads it.
    void callWordAsAnotherOptionsValueNamesNothing()
    {
        QVERIFY(m_namespace->addPeer("isp"));
        QVERIFY(m_namespace->call("isp", {"ipparam", "call", "57600"}));
        QTRY_COMPARE_WITH_TIMEOUT(GetConnectionTimes().result, 0, kTimeoutMs);
        QCOMPARE(GetConnectionTimes().name, QByteArray("isp"));
        QCOMPARE(hangUp("isp"), 0);
        QTRY_VERIFY_WITH_TIMEOUT(GetConnectionTimes().result != 0, kTimeoutMs);
    }

    // pppd with demand makes its unit and pid files at start-up and keeps them between calls.
    void demandPppdIsConnectedOnlyWhileACallIsUp()
    {
        QVERIFY(m_namespace->addPeer("dem", {"demand", "holdoff", "1", "linkname", "dem"}, 3));
        QVERIFY(m_namespace->call("dem"));
        QTRY_VERIFY_WITH_TIMEOUT(m_namespace->unitPid(0) != 0, kTimeoutMs);
        const pid_t pppd = m_namespace->unitPid(0);
        QVERIFY(staysDown(1500));

        for (int call = 1; call <= 2; ++call) {
            QElapsedTimer sinceTraffic;
            sinceTraffic.start();
            QVERIFY(m_namespace->sendTraffic(0));
            QTRY_COMPARE_WITH_TIMEOUT(GetConnectionTimes().result, 0, kTimeoutMs);
            const ConnectionTimes times = GetConnectionTimes();
            QCOMPARE(times.name, QByteArray("dem"));
            // Each call counts from its own start, not from pppd's start-up or the first call.
            QVERIFY2(totalSeconds(times) <= sinceTraffic.elapsed() / 1000 + 1,
                     qPrintable(QString::number(totalSeconds(times))));
            QTRY_VERIFY_WITH_TIMEOUT(totalSeconds(GetConnectionTimes()) >= 1, kTimeoutMs);
            // The modem drops the line: pppd waits for traffic again, its files kept.
            QTRY_VERIFY_WITH_TIMEOUT(GetConnectionTimes().result != 0, kTimeoutMs);
            QCOMPARE(m_namespace->unitPid(0), pppd);
            QVERIFY(isAlive(pppd));
            QVERIFY(staysDown(1500));
        }
        QVERIFY(m_namespace->syslog().contains("Starting link"));
    }

    // An ended call's pppd leaves its database behind. While no pppd has a pid file it is not
    // read, and a pppd that dials on demand started after that is judged by it again: waiting,
    // its unit is there and its line is not up.
    void demandPppdAfterAnEndedCallIsJudgedByTheDatabase()
    {
        QVERIFY(m_namespace->addPeer("isp", {"linkname", "isp"}));
        QVERIFY(m_namespace->addPeer("dem", {"demand", "linkname", "dem"}));
        const pid_t ended = m_namespace->callWithPid(0, "isp");
        QVERIFY(ended > 0);
        QTRY_COMPARE_WITH_TIMEOUT(GetConnectionTimes().name, QByteArray("isp"), kTimeoutMs);
        QCOMPARE(hangUp("isp"), 0);
        QCOMPARE(waitpid(ended, nullptr, 0), ended);
        QVERIFY(QFile::exists("/run/pppd2.tdb"));
        QVERIFY(QDir("/run").entryList({"*.pid"}, QDir::Files).isEmpty());
        QVERIFY(staysDown(1000));

        QVERIFY(m_namespace->call("dem"));
        QTRY_VERIFY_WITH_TIMEOUT(m_namespace->unitPid(0) != 0, kTimeoutMs);
        QVERIFY(staysDown(1500));
        QVERIFY(m_namespace->sendTraffic(0));
        QTRY_COMPARE_WITH_TIMEOUT(GetConnectionTimes().name, QByteArray("dem"), kTimeoutMs);
    }

    // A hundred pppds dialling on demand hold a hundred units, pid files and database
    // entries; the one line that is up is the one reported.
    void liveLinkAmongAHundredDemandPppds()
    {
        constexpr int waiting = 100;
        for (int i = 0; i < waiting; ++i) {
            const QString peer = QStringLiteral("waiting%1").arg(i);
            QVERIFY(m_namespace->addPeer(peer, {"demand", "linkname", peer}));
            QVERIFY(m_namespace->call(peer));
            m_namespace->syslog();
        }
        QTRY_VERIFY_WITH_TIMEOUT(m_namespace->unitPid(waiting - 1) != 0, 4 * kTimeoutMs);
        QVERIFY(staysDown(500));
        QVERIFY(m_namespace->addPeer("isp", {"linkname", "isp"}));
        QVERIFY(m_namespace->call("isp"));
        QTRY_COMPARE_WITH_TIMEOUT(GetConnectionTimes().result, 0, kTimeoutMs);
        QCOMPARE(GetConnectionTimes().name, QByteArray("isp"));
        QCOMPARE(GetConnectionTimes("waiting7").name, QByteArray("isp"));
    }

    void persistRedialIsAConnectionOfItsOwn()
    {
        QVERIFY(m_namespace->addPeer("red", {"persist", "holdoff", "1"}, 3));
        QVERIFY(m_namespace->call("red"));
        QTRY_COMPARE_WITH_TIMEOUT(GetConnectionTimes("red").result, 0, kTimeoutMs);
        const pid_t pppd = m_namespace->unitPid(0);
        QTRY_VERIFY_WITH_TIMEOUT(totalSeconds(GetConnectionTimes("red")) >= 2, kTimeoutMs);
        QTRY_VERIFY_WITH_TIMEOUT(GetConnectionTimes("red").result != 0, kTimeoutMs);
        QTRY_COMPARE_WITH_TIMEOUT(GetConnectionTimes("red").result, 0, kTimeoutMs);
        QVERIFY(totalSeconds(GetConnectionTimes("red")) <= 1);
        QCOMPARE(m_namespace->unitPid(0), pppd);
    }

    // A pppd killed with -9 leaves its pid files; a later pppd gets its pid.
    void stalePidFilesDoNotHideTheLivePppdWithTheirPid()
    {
        QVERIFY(m_namespace->addPeer("old", {"linkname", "old"}));
        QVERIFY(m_namespace->addPeer("new", {"linkname", "new"}));
        const pid_t killed = m_namespace->callWithPid(0, "old");
        QVERIFY(killed > 0);
        QTRY_COMPARE_WITH_TIMEOUT(GetConnectionTimes().name, QByteArray("old"), kTimeoutMs);
        QTRY_VERIFY_WITH_TIMEOUT(totalSeconds(GetConnectionTimes()) >= 2, kTimeoutMs);
        QCOMPARE(kill(killed, SIGKILL), 0);
        QCOMPARE(waitpid(killed, nullptr, 0), killed);
        QVERIFY(QFile::exists("/run/ppp-old.pid"));
        QVERIFY(GetConnectionTimes().result != 0);

        QElapsedTimer sinceCall;
        sinceCall.start();
        const pid_t live = m_namespace->callWithPid(killed, "new");
        QVERIFY2(live == killed, "the killed pppd's pid could not be given to the next pppd");
        QTRY_COMPARE_WITH_TIMEOUT(m_namespace->syslog().count("remote IP address"), 2, kTimeoutMs);
        QCOMPARE(GetConnectionTimes().result, 0);
        QCOMPARE(GetConnectionTimes().name, QByteArray("new"));
        QVERIFY(QFile::exists("/run/ppp-old.pid"));
        for (int check = 0; check < 10; ++check) {
            const ConnectionTimes times = GetConnectionTimes();
            QCOMPARE(times.result, 0);
            QCOMPARE(times.name, QByteArray("new"));
            QVERIFY(totalSeconds(times) <= sinceCall.elapsed() / 1000 + 1);
            QTest::qWait(200);
        }
        // The stale file's entry is no connection, and hanging it up leaves the live pppd be.
        QVERIFY(hangUp("old") != 0);
        QTest::qWait(500);
        QVERIFY(isAlive(live));
        QCOMPARE(GetConnectionTimes().name, QByteArray("new"));
        QCOMPARE(hangUp("new"), 0);
        QCOMPARE(waitpid(live, nullptr, 0), live);
    }

    void twoLinksAtOnceAndTheHangUpOfOne()
    {
        QVERIFY(m_namespace->addPeer("first", {"linkname", "first"}));
        QVERIFY(m_namespace->addPeer("second", {"linkname", "second"}));
        QVERIFY(m_namespace->call("first"));
        QTRY_COMPARE_WITH_TIMEOUT(GetConnectionTimes().name, QByteArray("first"), kTimeoutMs);
        QVERIFY(m_namespace->call("second"));
        QTRY_COMPARE_WITH_TIMEOUT(GetConnectionTimes("second").name, QByteArray("second"), kTimeoutMs);
        QCOMPARE(GetConnectionTimes().name, QByteArray("first"));
        QCOMPARE(GetConnectionTimes("first").name, QByteArray("first"));
        const pid_t first = m_namespace->unitPid(0);
        const pid_t second = m_namespace->unitPid(1);
        QVERIFY(first > 0 && second > 0 && first != second);

        QCOMPARE(hangUp("first"), 0);
        QTRY_VERIFY_WITH_TIMEOUT(!isAlive(first), kTimeoutMs);
        QVERIFY(isAlive(second));
        const ConnectionTimes left = GetConnectionTimes("first");
        QCOMPARE(left.result, 0);
        QCOMPARE(left.name, QByteArray("second"));
        QTRY_VERIFY_WITH_TIMEOUT(totalSeconds(GetConnectionTimes("second")) > totalSeconds(left), kTimeoutMs);
    }

private:
    std::unique_ptr<PppdNamespace> m_namespace;
};

QTEST_GUILESS_MAIN(TestSelvicRealPppd)
#include "test_selvic_real_pppd.moc"
