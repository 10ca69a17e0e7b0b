// Runs under libfaketime: the wall clock this process sees is what the file named by
// FAKETIME_TIMESTAMP_FILE says, while the monotonic and boot-time clocks stay real.
#include "selvic_sandbox.h"

#include <QFile>
#include <QTest>

namespace {

constexpr int kTimeoutMs = 10000;

bool setClockOffset(const QByteArray &offset)
{
    QFile file(QFile::decodeName(qgetenv("FAKETIME_TIMESTAMP_FILE")));
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(offset + "\n") > 0;
}

} // namespace

class TestSelvicClockStep : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void cleanup() { setClockOffset("+0"); }

    // Time sync often sets the wall clock once the line is up.
    void wallClockSetWhileUpDoesNotMoveTheElapsedTime_data()
    {
        QTest::addColumn<QByteArray>("offset");
        QTest::newRow("set forward an hour") << QByteArray("+3600");
        QTest::newRow("set back an hour") << QByteArray("-3600");
    }
    void wallClockSetWhileUpDoesNotMoveTheElapsedTime()
    {
        QFETCH(QByteArray, offset);
        QVERIFY(setClockOffset("+0"));
        SelvicSandbox sandbox;
        QVERIFY(sandbox.setupPeer("isp"));
        sandbox.dial("isp", {"--delay", "0"});
        QTRY_VERIFY_WITH_TIMEOUT(GetConnectionTimes("isp").seconds >= 1, kTimeoutMs);
        const ConnectionTimes before = GetConnectionTimes("isp");

        QVERIFY(setClockOffset(offset));
        const ConnectionTimes after = GetConnectionTimes("isp");
        QCOMPARE(after.result, 0);
        QCOMPARE(after.name, QByteArray("isp"));
        QCOMPARE(after.hours, before.hours);
        QCOMPARE(after.minutes, before.minutes);
        QVERIFY(after.seconds >= before.seconds);
    }
};

QTEST_GUILESS_MAIN(TestSelvicClockStep)
#include "test_selvic_clock_step.moc"
