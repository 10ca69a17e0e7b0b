/*
 * Exercises SingleInstance::acquire() on a lock path inside a temporary folder. A held lock
 * refuses a second holder until its owner is destroyed. A lock file left by an ended process is
 * taken over. When no lock can be created, the copy still runs after a warning.
 */
#include "single_instance.h"

#include <QFile>
#include <QProcess>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>

class TestSingleInstance : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void secondCopyIsRefusedWhileTheFirstRuns()
    {
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("kavelin.lock"));
        {
            SingleInstance first(path);
            QVERIFY(first.acquire());
            SingleInstance second(path);
            QVERIFY(!second.acquire());
        }
        SingleInstance next(path);
        QVERIFY(next.acquire());
    }

    void lockOfACrashedCopyIsTakenOver()
    {
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("kavelin.lock"));
        QProcess ended;
        // Starts and waits out a short-lived process only to obtain a process id that is no longer
        // running.
        ended.start(QStringLiteral("true"));
        QVERIFY(ended.waitForStarted(10000));
        const qint64 pid = ended.processId();
        QVERIFY(ended.waitForFinished(10000));
        QFile lock(path);
        QVERIFY(lock.open(QIODevice::WriteOnly));
        // As QLockFile writes it: pid, program, host, machine and boot.
        lock.write(QByteArray::number(pid) + '\n'
                   + QCoreApplication::applicationName().toUtf8() + '\n'
                   + QSysInfo::machineHostName().toUtf8() + '\n' + QSysInfo::machineUniqueId()
                   + '\n' + QSysInfo::bootUniqueId() + '\n');
        lock.close();
        // The file names a process that has ended, so its lock counts as stale and acquire() is
        // expected to succeed.
        SingleInstance instance(path);
        QVERIFY(instance.acquire());
    }

    void copyRunsWhereNoLockCanBeMade()
    {
        QTemporaryDir folder;
        SingleInstance instance(folder.filePath(QStringLiteral("missing/kavelin.lock")));
        // The folder "missing" is never created, so making the lock fails; the warning is
        // expected, and acquire() still reports true.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("cannot create the lock file")));
        QVERIFY(instance.acquire());
    }
};

QTEST_GUILESS_MAIN(TestSingleInstance)
#include "test_single_instance.moc"
