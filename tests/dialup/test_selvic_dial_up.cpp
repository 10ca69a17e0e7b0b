#include "selvic_dial_up.h"
#include "selvic_sandbox.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QTest>

class TestSelvicDialUp : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The real library beside this program, on the stand-in pppd.
    void realLibraryFromTheProgramFolder()
    {
        SelvicSandbox sandbox;
        const QString entry = QString::fromUtf8("ﾌﾟﾛﾊﾞｲﾀﾞ");
        QVERIFY(sandbox.setupPeer(entry));
        QString error;
        const auto dialUp = SelvicDialUp::load(error);
        QVERIFY2(dialUp, qPrintable(error));
        QCOMPARE(dialUp->libraryPath(),
                 QDir(QCoreApplication::applicationDirPath()).filePath("libselvic.so"));

        int count = 0;
        int lastError = -1;
        QCOMPARE(dialUp->correctDupNames(count, lastError), 0);
        QCOMPARE(count, 1);
        QString name;
        dialUp->getDupName(0, name);
        QCOMPARE(name, entry);

        QProcess *pppd = sandbox.dial(entry, {"--delay", "0"});
        qint16 hours = -1, minutes = -1, seconds = -1;
        QTRY_COMPARE_WITH_TIMEOUT(dialUp->getConnectionTimes(98, entry, name, hours, minutes, seconds),
                                  0, 10000);
        QCOMPARE(name, entry);
        QCOMPARE(hours, qint16(0));

        QCOMPARE(dialUp->disconnectDup(98, entry), 0);
        QVERIFY(pppd->waitForFinished(10000));
        QString path;
        QCOMPARE(dialUp->correctModemLogFileName(0, path), 0);
        QCOMPARE(path, sandbox.path("/var/log/ppp.log"));
        QString line;
        QCOMPARE(dialUp->getModemLogRecord(path, QDate::currentDate().toString("MM-dd-yyyy"),
                                           QString::fromUtf8("の統計"), line),
                 0);
        QVERIFY(line.endsWith("]: Connection terminated."));
        QCOMPARE(line.mid(13, 1), QString(":"));
    }
};

QTEST_GUILESS_MAIN(TestSelvicDialUp)
#include "test_selvic_dial_up.moc"
