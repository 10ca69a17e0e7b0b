// Runs under libfaketime: the wall clock this process sees is what the file named by
// FAKETIME_TIMESTAMP_FILE says, as it is for a program whose clock is wrong or has just been
// set; the kernel's clocks and the files' times stay real.
#include "pppd_process.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

namespace {

bool setClockOffset(const QByteArray &offset)
{
    QFile file(QFile::decodeName(qgetenv("FAKETIME_TIMESTAMP_FILE")));
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(offset + "\n") > 0;
}

double modifiedSeconds(const QString &path)
{
    struct stat status {};
    if (stat(QFile::encodeName(path).constData(), &status) != 0)
        return -1;
    return static_cast<double>(status.st_mtim.tv_sec) + status.st_mtim.tv_nsec / 1e9;
}

// Files are stamped from the kernel's coarse clock, a scheduler tick behind the fine one.
constexpr double kFileStampSlack = 0.02;

} // namespace

class TestSelvicBootClock : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void cleanup() { setClockOffset("+0"); }

    // A pid file written now is placed now on the boot clock, to a fraction of a second, however
    // far this process's wall clock is off and whatever fraction of a second the boot fell on.
    void fileWrittenNowIsNowOnTheBootClock_data()
    {
        QTest::addColumn<QByteArray>("offset");
        QTest::newRow("the kernel's own clock") << QByteArray("+0");
        QTest::newRow("under a second ahead") << QByteArray("+0.7");
        QTest::newRow("under a second behind") << QByteArray("-0.7");
        QTest::newRow("an hour ahead") << QByteArray("+3600");
        QTest::newRow("two days behind") << QByteArray("-172800");
    }
    void fileWrittenNowIsNowOnTheBootClock()
    {
        QFETCH(QByteArray, offset);
        QVERIFY(setClockOffset(offset));
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("ppp0.pid"));
        const double before = BootClockNow();
        QFile pidFile(path);
        QVERIFY(pidFile.open(QIODevice::WriteOnly) && pidFile.write("4242\n") == 5);
        pidFile.close();
        const double after = BootClockNow();

        const double writtenAtBoot = modifiedSeconds(path) - WallClockAtBoot();
        QVERIFY2(writtenAtBoot >= before - kFileStampSlack && writtenAtBoot <= after + kFileStampSlack,
                 qPrintable(QStringLiteral("written at %1 s on the boot clock, between %2 and %3")
                                .arg(writtenAtBoot, 0, 'f', 6)
                                .arg(before, 0, 'f', 6)
                                .arg(after, 0, 'f', 6)));
    }
};

QTEST_GUILESS_MAIN(TestSelvicBootClock)
#include "test_selvic_boot_clock.moc"
