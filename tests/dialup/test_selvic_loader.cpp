/*
 * Loads the Selvic dial-up library through SelvicDialUp::load from a test folder and checks that
 * each wrapper call turns the C buffers into QStrings and passes the library's results and
 * out-values through unchanged. The other cases load from an empty folder and from a folder whose
 * library lacks a call, and expect load to return nothing and leave a message in the error string.
 */
#include "selvic_dial_up.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

class TestSelvicLoader : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void passesBlankBuffersAndKeepsTextBeforeTheNul()
    {
        QString error;
        // On success load leaves the error string empty and keeps the full path of libselvic.so
        // inside the given folder.
        const auto dialUp = SelvicDialUp::load(QStringLiteral(SELVIC_DOUBLE_FOLDER), error);
        QVERIFY2(dialUp, qPrintable(error));
        QVERIFY(error.isEmpty());
        QCOMPARE(dialUp->libraryPath(), QDir(SELVIC_DOUBLE_FOLDER).filePath("libselvic.so"));

        QString path;
        // With this folder's library, index 0 yields a NUL-ended path and index 2 yields result 1
        // with no path.
        QCOMPARE(dialUp->correctModemLogFileName(0, path), 0);
        QCOMPARE(path, QString("/log/a"));
        QCOMPARE(dialUp->correctModemLogFileName(1, path), 0);
        QCOMPARE(path, QString(120, 'p')); // no NUL: the whole buffer
        QCOMPARE(dialUp->correctModemLogFileName(2, path), 1);

        int count = 0;
        int lastError = 0;
        // The return value, count and last error are passed through as this folder's library gives
        // them: 4, 3 and 17.
        QCOMPARE(dialUp->correctDupNames(count, lastError), 4);
        QCOMPARE(count, 3);
        QCOMPARE(lastError, 17);

        QString name;
        QCOMPARE(dialUp->getDupName(2, name), 0);
        QCOMPARE(name, QString::fromUtf8("ﾌﾟﾛ"));

        qint16 hours = 0, minutes = 0, seconds = 0;
        // The entry name given comes back in name, and the times 98, 59 and 58 are what this
        // folder's library reports.
        QCOMPARE(dialUp->getConnectionTimes(98, QString::fromUtf8("会社 回線"), name, hours,
                                            minutes, seconds),
                 0);
        QCOMPARE(name, QString::fromUtf8("会社 回線"));
        QCOMPARE(hours, qint16(98));
        QCOMPARE(minutes, qint16(59));
        QCOMPARE(seconds, qint16(58));

        QString line;
        QCOMPARE(dialUp->getModemLogRecord("/var/log/syslog", "12-13-2026",
                                           QString::fromUtf8("の統計"), line),
                 0);
        QCOMPARE(line, QString::fromUtf8("/var/log/syslog|12-13-2026|の統計"));

        QCOMPARE(dialUp->disconnectDup(98, QString::fromUtf8("会社")), 0);
        // Result codes pass through unchanged: 0 for 98 and 5 for 95 here.
        QCOMPARE(dialUp->disconnectDup(95, QString::fromUtf8("会社")), 5);
    }

    void noConnectionLeavesTheTimesAlone()
    {
        QString error;
        const auto dialUp = SelvicDialUp::load(QStringLiteral(SELVIC_DOUBLE_FOLDER), error);
        QVERIFY(dialUp);
        QString name;
        qint16 hours = 1, minutes = 2, seconds = 3;
        // A result of 1 must leave the caller's 1, 2 and 3 untouched, so the times are written
        // only when a connection is found.
        QCOMPARE(dialUp->getConnectionTimes(98, "none", name, hours, minutes, seconds), 1);
        QCOMPARE(hours, qint16(1));
        QCOMPARE(minutes, qint16(2));
        QCOMPARE(seconds, qint16(3));
    }

    void missingLibraryIsReportedInJapaneseNamingTheFile()
    {
        QTemporaryDir empty;
        QString error;
        // The empty temporary folder has no libselvic.so, so load must fail with a Japanese
        // message that names the file and the folder.
        QVERIFY(!SelvicDialUp::load(empty.path(), error));
        QVERIFY(error.contains("libselvic.so"));
        QVERIFY(error.contains(QString::fromUtf8("を読み込めません")));
        QVERIFY(error.contains(empty.path()));
        QVERIFY(error.contains(QString::fromUtf8("Kavelin を終了します")));
    }

    void libraryLackingACallIsRefused()
    {
        QString error;
        // The library there loads but lacks Selvic_DisconnectDup, so load must refuse it and name
        // both that symbol and the library's full path.
        QVERIFY(!SelvicDialUp::load(QStringLiteral(SELVIC_INCOMPLETE_FOLDER), error));
        QVERIFY(error.contains("Selvic_DisconnectDup"));
        QVERIFY(error.contains(QDir(SELVIC_INCOMPLETE_FOLDER).filePath("libselvic.so")));
    }

};

QTEST_GUILESS_MAIN(TestSelvicLoader)
#include "test_selvic_loader.moc"
