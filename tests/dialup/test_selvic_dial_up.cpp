#include "connection_record.h"
#include "fake_prompts.h"
#include "journal_files.h"
#include "memory_settings_store.h"
#include "modem_log_correction.h"
#include "monitor_state.h"
#include "reconciliation.h"
#include "selvic_dial_up.h"
#include "selvic_sandbox.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QProcess>
#include <QTest>

#include <ctime>
#include <unistd.h>

class TestSelvicDialUp : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The real library beside this program, on the stand-in pppd. Names longer than the six
    // calls' buffers come whole, up to the 255 bytes a peer file's name can have.
    void realLibraryFromTheProgramFolder_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::newRow("short") << QString::fromUtf8("ﾌﾟﾛﾊﾞｲﾀﾞ");
        QTest::newRow("44 Japanese characters")
            << QString::fromUtf8("ダイヤルアップ接続ＯＣＮダイヤルアップ接続ＯＣＮダイヤルアップ接続ＯＣＮ東京アクセス０１");
        QTest::newRow("255 bytes") << QString::fromUtf8("接").repeated(85);
    }
    void realLibraryFromTheProgramFolder()
    {
        QFETCH(QString, entry);
        SelvicSandbox sandbox;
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

    // Asked at every tick, the call keeps the names it converted: the name reported must still
    // follow the followed entry from call to call, and be empty once no line is up.
    void connectionNameFollowsTheFollowedEntryFromCallToCall()
    {
        const QString japanese = QString::fromUtf8("ﾌﾟﾛﾊﾞｲﾀﾞ");
        SelvicSandbox sandbox;
        QVERIFY(sandbox.setupPeer(japanese));
        QVERIFY(sandbox.setupPeer("provider"));
        QString error;
        const auto dialUp = SelvicDialUp::load(error);
        QVERIFY2(dialUp, qPrintable(error));
        QProcess *first = sandbox.dial(japanese, {"--delay", "0"});
        QProcess *second = sandbox.dial("provider", {"--delay", "0"});
        QString name;
        qint16 hours = -1, minutes = -1, seconds = -1;
        QTRY_VERIFY_WITH_TIMEOUT(dialUp->getConnectionTimes(98, japanese, name, hours, minutes, seconds) == 0
                                     && name == japanese
                                     && dialUp->getConnectionTimes(98, "provider", name, hours, minutes, seconds) == 0
                                     && name == "provider",
                                 10000);
        for (const QString &followed : {japanese, QStringLiteral("provider"), japanese, japanese,
                                        QStringLiteral("provider")}) {
            name.clear();
            QCOMPARE(dialUp->getConnectionTimes(98, followed, name, hours, minutes, seconds), 0);
            QCOMPARE(name, followed);
        }

        QCOMPARE(dialUp->disconnectDup(98, "provider"), 0);
        QVERIFY(second->waitForFinished(10000));
        QTRY_COMPARE_WITH_TIMEOUT((dialUp->getConnectionTimes(98, "provider", name, hours, minutes, seconds), name),
                                  japanese, 10000);
        QCOMPARE(dialUp->disconnectDup(98, japanese), 0);
        QVERIFY(first->waitForFinished(10000));
        QTRY_VERIFY_WITH_TIMEOUT(dialUp->getConnectionTimes(98, japanese, name, hours, minutes, seconds) != 0,
                                 10000);
        QCOMPARE(name, QString());
    }

    // The followed link and, once it has ended, its record, named by the boot, the pppd's
    // pid and its start and the call's up moment, with the length from the boot clock.
    void followedAndRecordedLinkThroughThePort()
    {
        SelvicSandbox sandbox;
        QVERIFY(sandbox.installHooks());
        QVERIFY(sandbox.setupPeer("provider"));
        QString error;
        const auto dialUp = SelvicDialUp::load(error);
        QVERIFY2(dialUp, qPrintable(error));
        QProcess *pppd = sandbox.dial("provider", {"--delay", "0"});
        QVERIFY(pppd->waitForStarted(10000));
        const LinkIdentity expected{QString::fromLatin1(CurrentBootId()), pppd->processId(),
                                    StartTicksOf(pppd->processId())};
        LinkIdentity link;
        qint64 upBoot = -1;
        QTRY_COMPARE_WITH_TIMEOUT(dialUp->followedLink("provider", link, upBoot), 0, 10000);
        timespec now{};
        clock_gettime(CLOCK_BOOTTIME, &now);
        QCOMPARE(link, expected);
        QVERIFY(upBoot >= expected.startTicks / sysconf(_SC_CLK_TCK) && upBoot <= now.tv_sec);
        qint64 pid = 0;
        qint64 upMoment = -1;
        QCOMPARE(dialUp->getLinkIdentity("provider", pid, upMoment), 0);
        QCOMPARE(pid, expected.pid);
        QCOMPARE(upMoment, upBoot);

        // A call of a second or more by the library's own count.
        QString name;
        qint16 hours = 0;
        qint16 minutes = 0;
        qint16 seconds = 0;
        QTRY_VERIFY_WITH_TIMEOUT(dialUp->getConnectionTimes(98, "provider", name, hours, minutes, seconds) == 0
                                     && seconds >= 1,
                                 5000);
        QCOMPARE(dialUp->disconnectDup(98, "provider"), 0);
        QVERIFY(pppd->waitForFinished(10000));
        QCOMPARE(dialUp->followedLink("provider", link, upBoot), 1);
        const QList<RecordedLink> links = dialUp->recordedLinks();
        QCOMPARE(links.size(), 1);
        QCOMPARE(links[0].entry, QStringLiteral("provider"));
        QCOMPARE(links[0].link, expected);
        QCOMPARE(links[0].pid, expected.pid);
        QCOMPARE(links[0].end, RecordedLink::End::Down);
        QVERIFY(links[0].length >= 1 && links[0].length <= 3);
        QCOMPARE(links[0].up.secsTo(links[0].down), links[0].length);
        // The record names the call by the up moment the followed link reported, read from
        // the hook's up line or, before the hook had written it, the pid file a moment sooner.
        QVERIFY2(links[0].upBoot >= upBoot && links[0].upBoot <= upBoot + 1,
                 qPrintable(QStringLiteral("%1 against %2").arg(links[0].upBoot).arg(upBoot)));
    }

    // Mended: a call whose pppd was gone with neither its down line nor a heartbeat's stamp
    // came through the port ending when it came up, and was booked as 0 s. Its end is not
    // known, and the port says so.
    void callWithoutAnyEndHasNoEndThroughThePort()
    {
        SelvicSandbox sandbox;
        QVERIFY(sandbox.writeFile("/var/lib/kavelin/links",
                                  "kavelin2 up 0b4bd7b6-1111-4222-8333-000000000001 321 4567 1000 50000 - 697370\n"));
        QString error;
        const auto dialUp = SelvicDialUp::load(error);
        QVERIFY2(dialUp, qPrintable(error));
        const QList<RecordedLink> links = dialUp->recordedLinks();
        QCOMPARE(links.size(), 1);
        QCOMPARE(links[0].entry, QStringLiteral("isp"));
        QCOMPARE(links[0].end, RecordedLink::End::LastAlive);
        QCOMPARE(links[0].length, -1);
        QCOMPARE(links[0].up, QDateTime::fromSecsSinceEpoch(50000));
        QVERIFY(!links[0].down.isValid());
    }

    // The facts behind a refused entry list, as id(1) and getent(1) tell them.
    void dialerGroupAsTheSystemKeepsIt()
    {
        const auto run = [](const QString &program, const QStringList &arguments) {
            QProcess process;
            process.start(program, arguments);
            return process.waitForFinished(10000) ? process.readAllStandardOutput().trimmed() : QByteArray();
        };
        const QByteArray dip = run("getent", {"group", "dip"});
        if (dip.isEmpty())
            QSKIP("this system has no group dip");
        QString error;
        const auto dialUp = SelvicDialUp::load(error);
        QVERIFY2(dialUp, qPrintable(error));
        const DialerGroup group = dialUp->dialerGroup();
        const QByteArray user = run("id", {"-un"});
        QCOMPARE(group.user, QString::fromLocal8Bit(user));
        QCOMPARE(group.held, run("id", {"-Gn"}).split(' ').contains("dip"));
        QCOMPARE(group.member, dip.split(':').value(3).split(',').contains(user)
                                   || run("id", {"-gn", user}) == "dip");
    }

    // An entry whose name is longer than the six calls' buffers is found among the system's
    // entries at start: it keeps its slot and its section, and nothing is reported deleted.
    void longNameKeepsItsSectionAtStart()
    {
        const QString entry = QString::fromUtf8(
            "ダイヤルアップ接続ＯＣＮダイヤルアップ接続ＯＣＮダイヤルアップ接続ＯＣＮ東京アクセス０１");
        SelvicSandbox sandbox;
        QVERIFY(sandbox.setupPeer(entry));
        QString error;
        const auto dialUp = SelvicDialUp::load(error);
        QVERIFY2(dialUp, qPrintable(error));
        ConnectionTable table;
        table.slots[0].EntryName = entry;
        table.EntryCount = 1;
        MemorySettingsStore settings;
        settings.WriteSetting(KavelinApplication, entry, "TotalTime", " 60");
        FakePrompts prompts;
        QStringList modemLogFiles;
        QVERIFY(ReconcileEntries(table, modemLogFiles, *dialUp, settings, prompts));
        QCOMPARE(table.slots[0].EntryName, entry);
        QCOMPARE(table.EntryCount, 1);
        QVERIFY(settings.hasSection(KavelinApplication, entry));
        QVERIFY2(prompts.texts().isEmpty(), qPrintable(prompts.texts().join(u'\n')));
    }

    // Without syslog files the program's own modem-log lookup finds the call in the journal.
    void modemLogCorrectionFromTheJournal()
    {
        SelvicSandbox sandbox;
        QVERIFY(sandbox.writeFile("/var/log/syslog", "May 15 20:00:00 host cron[1]: nothing\n"));
        QString error;
        QVERIFY2(WriteJournal(sandbox.path("/var/log/journal/0123456789abcdef0123456789abcdef/system.journal"),
                              JournalExport("May 15 19:00:00 host pppd[8]: Connection terminated.\n"
                                            "May 15 20:00:00 host chat[11]: CONNECT 115200\n"
                                            "May 15 20:00:01 host pppd[10]: Serial connection established.\n"
                                            "May 15 20:10:30 host pppd[10]: Connection terminated.\n"
                                            "May 15 20:10:30 host pppd[10]: Exit.\n",
                                            2024),
                              error),
                  qPrintable(error));
        const auto dialUp = SelvicDialUp::load(error);
        QVERIFY2(dialUp, qPrintable(error));
        QStringList modemLogFiles;
        CollectModemLogFiles(modemLogFiles, *dialUp);
        QCOMPARE(modemLogFiles, (QStringList{sandbox.path("/var/log/syslog"),
                                             sandbox.path("/var/log/journal")}));

        ConnectionRecord record;
        record.RateSettingFlag = true;
        record.RateKind = 1;
        record.TelephoneKind[2] = 1;
        record.TelephoneKindUnit[2] = 60;
        record.TelephoneMoney[2] = 20;
        MonitorState state;
        state.SegmentStart = QDateTime(QDate(2024, 5, 15), QTime(20, 0, 5));
        state.SegmentSeconds = 600;
        state.CurrentZone = 2;
        CorrectFromModemLog(state, record, modemLogFiles, *dialUp);
        QCOMPARE(state.SegmentSeconds, 630);
        QCOMPARE(record.RunningZoneTime[2], 630.0);
    }
};

QTEST_GUILESS_MAIN(TestSelvicDialUp)
#include "test_selvic_dial_up.moc"
