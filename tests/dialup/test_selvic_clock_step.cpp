// Runs under libfaketime: the wall clock this process sees is what the file named by
// FAKETIME_TIMESTAMP_FILE says, while the monotonic and boot-time clocks, the kernel's boot
// time and the pid files' times stay real.
#include "selvic_sandbox.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTest>

namespace {

constexpr int kTimeoutMs = 10000;
constexpr int kTwoDays = 2 * 24 * 3600;

bool setClockOffset(const QByteArray &offset)
{
    QFile file(QFile::decodeName(qgetenv("FAKETIME_TIMESTAMP_FILE")));
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(offset + "\n") > 0;
}

int totalSeconds(const ConnectionTimes &times)
{
    return times.hours * 3600 + times.minutes * 60 + times.seconds;
}

} // namespace

class TestSelvicClockStep : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void cleanup() { setClockOffset("+0"); }

    // Time sync often sets the wall clock once the line is up; a dual-boot machine's first
    // sync moves it by hours; a wrong clock may have been set before the program started.
    void wallClockStepNeitherHidesTheLinkNorMovesItsTime_data()
    {
        QTest::addColumn<QByteArray>("offset");
        QTest::addColumn<bool>("beforeFirstSeen");
        for (const bool before : {true, false}) {
            const char *when = before ? "before the link is first seen" : "while the link is up";
            QTest::addRow("an hour forward, %s", when) << QByteArray("+3600") << before;
            QTest::addRow("an hour back, %s", when) << QByteArray("-3600") << before;
            QTest::addRow("two days back, %s", when) << "-" + QByteArray::number(kTwoDays) << before;
        }
    }
    void wallClockStepNeitherHidesTheLinkNorMovesItsTime()
    {
        QFETCH(QByteArray, offset);
        QFETCH(bool, beforeFirstSeen);
        QVERIFY(setClockOffset(beforeFirstSeen ? offset : "+0"));
        SelvicSandbox sandbox;
        QVERIFY(sandbox.setupPeer("isp"));
        QElapsedTimer sinceDial;
        sinceDial.start();
        sandbox.dial("isp", {"--delay", "0"});
        QTRY_COMPARE_WITH_TIMEOUT(GetConnectionTimes("isp").result, 0, kTimeoutMs);
        QTRY_VERIFY_WITH_TIMEOUT(totalSeconds(GetConnectionTimes("isp")) >= 1, kTimeoutMs);
        if (!beforeFirstSeen)
            QVERIFY(setClockOffset(offset));

        for (int check = 0; check < 4; ++check) {
            QTest::qWait(400);
            const int real = static_cast<int>(sinceDial.elapsed() / 1000);
            const ConnectionTimes times = GetConnectionTimes("isp");
            QCOMPARE(times.result, 0);
            QCOMPARE(times.name, QByteArray("isp"));
            QVERIFY2(totalSeconds(times) <= real && totalSeconds(times) >= real - 2,
                     qPrintable(QStringLiteral("%1 s booked after %2 s").arg(totalSeconds(times)).arg(real)));
        }
    }
};

QTEST_GUILESS_MAIN(TestSelvicClockStep)
#include "test_selvic_clock_step.moc"
