/*
 * Checks the C calls behind the modem log against files laid out in a SelvicSandbox.
 * Selvic_CorrectModemLogFileName must list pppd's logfile targets, then the system logs, then a
 * journal folder. Selvic_GetModemLogRecord must return the latest line of a MM-DD-YYYY date that
 * matches a search text, rewritten with that date. The lookUp and logFiles helpers place guard
 * bytes after each buffer, so any write past its size fails the test. Rows shared through
 * addSharedLookups run both on a syslog file and on journal files made from the same lines.
 * initTestCase must set the time zone before any lookup, because journal times are turned into
 * local days.
 */
#include "journal_files.h"
#include "selvic.h"
#include "selvic_sandbox.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <cstring>
#include <ctime>
#include <sys/stat.h>
#include <vector>

namespace {

// Bytes placed after each buffer. Any byte that no longer equals kGuardByte after a call means the
// library wrote past the size it was given.
constexpr int kGuard = 16;
constexpr char kGuardByte = 0x5A;

// Yearless syslog lines. There are two CONNECT lines, one from chat and one from another program,
// terminations from both pppd and sshd, a kernel line without a pid, and a day padded with a blank
// ("Dec  3"). The rows expect only chat's and pppd's lines to count for CARRIER and for
// statistics.
const QByteArray kSyslog =
    "Dec 12 23:59:58 host pppd[10]: Connection terminated.\n"
    "Dec 13 08:00:00 host chat[11]: CONNECT 115200\n"
    "Dec 13 08:00:01 host pppd[10]: Serial connection established.\n"
    "Dec 13 08:00:01 host pppd[10]: Connect: ppp0 <--> /dev/ttyS0\n"
    "Dec 13 08:30:00 host pppd[10]: Connect time 30.0 minutes.\n"
    "Dec 13 08:30:00 host pppd[10]: Sent 1 bytes, received 2 bytes.\n"
    "Dec 13 08:30:01 host pppd[10]: Connection terminated.\n"
    "Dec 13 09:00:00 host chat[20]: CONNECT 57600\n"
    "Dec 13 09:10:00 host kernel: [123.4] usb 1-1: new device\n"
    "Dec 13 09:20:00 host sshd[5]: Connection terminated.\n"
    "Dec 13 09:30:00 host myapp[7]: CONNECT request\n"
    "Dec  3 10:00:00 host pppd[30]: Serial connection established.\n";

// ISO time stamps carry their own year, an offset and sometimes a fraction of a second; the last
// line uses a blank instead of T and has no host. The rows expect seconds with no fraction in the
// record, for example 07:59:59.123456 becoming 07:59:59.
const QByteArray kIsoLog =
    "2025-12-13T09:00:00+09:00 host pppd[10]: Serial connection established.\n"
    "2026-12-13T07:59:59.123456+09:00 host pppd[10]: Serial connection established.\n"
    "2026-12-13T08:10:00+09:00 host pppd[10]: Connection terminated.\n"
    "2026-12-14 00:00:05 pppd[12]: Connect time 12.5 minutes.\n";

// The modem's own log already dates its lines MM-DD-YYYY with hundredths and ends them with CRLF.
// The rows expect 08:00:00.12 to come back as 08:00:00 with no CR, and the two search texts to be
// matched literally.
const QByteArray kModemLog =
    "12-13-2026 08:00:00.12 - Recv: CARRIER 28800\r\n"
    "12-13-2026 08:40:00.50 - モデムの統計\r\n";

// Two calls. For the later call, chat's CONNECT at 08:00:20 comes before pppd's serial line at
// 08:00:22, and the carrier row expects chat's line rather than the later pppd one.
const QByteArray kCallLog =
    "Dec 13 07:00:00 host chat[5]: CONNECT 28800\n"
    "Dec 13 07:00:02 host pppd[4]: Serial connection established.\n"
    "Dec 13 07:30:00 host pppd[4]: Connection terminated.\n"
    "Dec 13 07:30:00 host pppd[4]: Exit.\n"
    "Dec 13 08:00:00 host pppd[10]: pppd 2.4.9 started by user, uid 1000\n"
    "Dec 13 08:00:20 host chat[11]: CONNECT 115200\n"
    "Dec 13 08:00:21 host chat[11]:  -- got it\n"
    "Dec 13 08:00:22 host pppd[10]: Serial connection established.\n"
    "Dec 13 08:00:22 host pppd[10]: Using interface ppp0\n";

// The latest call's chat logged nothing (no chat -v).
const QByteArray kQuietChatLog =
    "Dec 12 23:59:58 host chat[3]: CONNECT 9600\n"
    "Dec 13 00:00:01 host pppd[2]: Serial connection established.\n"
    "Dec 13 07:00:00 host chat[5]: CONNECT 28800\n"
    "Dec 13 07:00:02 host pppd[4]: Serial connection established.\n"
    "Dec 13 07:30:00 host pppd[4]: Connection terminated.\n"
    "Dec 13 07:30:00 host pppd[4]: Exit.\n"
    "Dec 13 09:00:00 host pppd[20]: pppd 2.4.9 started by user, uid 1000\n"
    "Dec 13 09:00:05 host pppd[20]: Serial connection established.\n"
    "Dec 14 00:00:00 host pppd[20]: Connect time 60.0 minutes.\n";

struct Lookup
{
    // Stays -1 unless the library call sets it.
    int result = -1;
    QByteArray line;
    bool guardIntact = true;
};

// Calls Selvic_GetModemLogRecord with a record-sized buffer of blanks followed by guard bytes. It
// keeps the text before the first NUL, or the whole record if there is none, and whether every
// guard byte is still intact.
Lookup lookUp(const QString &path, const QByteArray &date, const QByteArray &searchText)
{
    std::vector<char> buffer(SELVIC_LOG_RECORD_SIZE + kGuard, kGuardByte);
    // Blanks, not guard bytes, fill the part the library may write, so an untouched buffer reads
    // back as blanks.
    std::memset(buffer.data(), ' ', SELVIC_LOG_RECORD_SIZE);
    int32_t status = 0;
    Lookup lookup;
    lookup.result = Selvic_GetModemLogRecord(path.toLocal8Bit().constData(), date.constData(),
                                             searchText.constData(), buffer.data(), &status);
    lookup.line = BeforeNul(buffer.data(), SELVIC_LOG_RECORD_SIZE);
    for (int i = SELVIC_LOG_RECORD_SIZE; i < int(buffer.size()); ++i)
        lookup.guardIntact = lookup.guardIntact && buffer[i] == kGuardByte;
    return lookup;
}

// Asks for indexes 0 to 9 and keeps the paths whose result is 0. A non-zero result is skipped
// rather than ending the loop.
QStringList logFiles()
{
    QStringList files;
    for (int index = 0; index < 10; ++index) {
        std::vector<char> buffer(SELVIC_LOG_PATH_SIZE + kGuard, kGuardByte);
        std::memset(buffer.data(), ' ', SELVIC_LOG_PATH_SIZE);
        int32_t status = 0;
        const int result = Selvic_CorrectModemLogFileName(index, buffer.data(), &status);
        for (int i = SELVIC_LOG_PATH_SIZE; i < int(buffer.size()); ++i) {
            // A broken guard returns a one-entry list with this text, so the caller's QCOMPARE
            // fails and shows why.
            if (buffer[i] != kGuardByte)
                return {"guard bytes overwritten"};
        }
        if (result == 0)
            files << QString::fromLocal8Bit(BeforeNul(buffer.data(), SELVIC_LOG_PATH_SIZE));
    }
    return files;
}

// The UTF-8 bytes of the statistics search text. The rows expect it to find the lines that end a
// connection: pppd's termination, its connect time report, and the modem's statistics line.
const QByteArray kStatistics = QString::fromUtf8("の統計").toUtf8();

// Journal files are written one folder below the journal folder, in a folder named by 32 hex
// digits, as journald lays them out.
const QString kMachine = QStringLiteral("/0123456789abcdef0123456789abcdef");

// Makes the journal file at the system path from the export; false with a message when it fails.
bool writeJournal(const SelvicSandbox &sandbox, const QString &systemPath, const QByteArray &exportText)
{
    QString error;
    if (!WriteJournal(sandbox.path(systemPath), exportText, error)) {
        qWarning("%s", qPrintable(error));
        return false;
    }
    return true;
}

// Lookups in a syslog file that the journal, given the same lines, must answer alike: the
// columns log, date, searchText and expected, and their rows.
void addSharedLookups()
{
    QTest::addColumn<QByteArray>("log");
    QTest::addColumn<QByteArray>("date");
    QTest::addColumn<QByteArray>("searchText");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("carrier: chat's CONNECT report")
        << kSyslog << QByteArray("12-13-2026") << QByteArray("CARRIER ")
        << QByteArray("12-13-2026 09:00:00 chat[20]: CONNECT 57600");
    QTest::newRow("carrier: the modem's report before pppd's serial line")
        << kCallLog << QByteArray("12-13-2026") << QByteArray("CARRIER ")
        << QByteArray("12-13-2026 08:00:20 chat[11]: CONNECT 115200");
    // In kQuietChatLog the last call, started at 09:00, has no chat line. Chat's 07:00 CONNECT
    // belongs to an earlier call that ended with Exit, so pppd's 09:00:05 serial line is expected
    // instead.
    QTest::newRow("carrier: pppd's serial line when chat reported nothing for the call")
        << kQuietChatLog << QByteArray("12-13-2026") << QByteArray("CARRIER ")
        << QByteArray("12-13-2026 09:00:05 pppd[20]: Serial connection established.");
    // The log is cut before 07:00, which leaves chat's CONNECT of 12-12 and pppd's serial line of
    // 12-13 at 00:00:01. Only the latter is of the asked day.
    QTest::newRow("carrier: a report of the day before does not count")
        << kQuietChatLog.left(kQuietChatLog.indexOf("Dec 13 07:00:00")) << QByteArray("12-13-2026")
        << QByteArray("CARRIER ")
        << QByteArray("12-13-2026 00:00:01 pppd[2]: Serial connection established.");
    // sshd's termination at 09:20 is later than pppd's at 08:30:01 but does not match.
    QTest::newRow("statistics: pppd's connection terminated, not sshd's")
        << kSyslog << QByteArray("12-13-2026") << kStatistics
        << QByteArray("12-13-2026 08:30:01 pppd[10]: Connection terminated.");
    QTest::newRow("plain text")
        << kSyslog << QByteArray("12-13-2026") << QByteArray("Sent ")
        << QByteArray("12-13-2026 08:30:00 pppd[10]: Sent 1 bytes, received 2 bytes.");
    // "Dec  3", padded with a blank, must match 12-03 and come back as 12-03-2026.
    QTest::newRow("blank-padded day")
        << kSyslog << QByteArray("12-03-2026") << QByteArray("CARRIER ")
        << QByteArray("12-03-2026 10:00:00 pppd[30]: Serial connection established.");
    QTest::newRow("day before")
        << kSyslog << QByteArray("12-12-2026") << kStatistics
        << QByteArray("12-12-2026 23:59:58 pppd[10]: Connection terminated.");
    QTest::newRow("no line of that date") << kSyslog << QByteArray("12-14-2026")
                                          << QByteArray("CARRIER ") << QByteArray();
    QTest::newRow("no matching line") << kSyslog << QByteArray("12-13-2026")
                                      << QByteArray("NO SUCH TEXT") << QByteArray();
    // Only the MM-DD-YYYY form is understood; 2026-12-13 finds nothing.
    QTest::newRow("date in another form") << kSyslog << QByteArray("2026-12-13")
                                          << QByteArray("CARRIER ") << QByteArray();
}

} // namespace

class TestSelvicModemLog : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Nine hours off UTC, so that a journal read in UTC shows other times of day.
    void initTestCase()
    {
        // JST-9 is the POSIX form for nine hours ahead of UTC. tzset makes the C library take up
        // the new TZ before any test runs.
        qputenv("TZ", "JST-9");
        tzset();
    }

    void logFilesAreNamedLogfilesThenSystemLogs()
    {
        SelvicSandbox sandbox;
        // The commented-out logfile line must be skipped. Only the options file's active line is
        // listed, and it comes first.
        QVERIFY(sandbox.writeFile("/etc/ppp/options", "lock\n# logfile /var/log/commented.log\n"
                                                      "logfile /var/log/ppp-options.log\n"));
        // The quotes around the peer's path are dropped.
        QVERIFY(sandbox.writeFile("/etc/ppp/peers/a-isp", "/dev/ttyS0\nlogfile \"/var/log/isp.log\"\n"));
        // The same path named by a second peer is listed only once.
        QVERIFY(sandbox.writeFile("/etc/ppp/peers/b-isp", "logfile /var/log/isp.log\n"));
        QVERIFY(sandbox.writeFile("/etc/ppp/peers/c-isp", "logfile /var/log/" + QByteArray(130, 'x') + "\n"));
        QVERIFY(sandbox.writeFile("/var/log/syslog", "Dec 13 08:00:00 host x: y\n"));
        // An empty messages file is still listed, after syslog.
        QVERIFY(sandbox.writeFile("/var/log/messages", ""));
        // A folder named like a log file is not listed.
        QVERIFY(QDir().mkpath(sandbox.path("/var/log/daemon.log")));

        // Named log files count even before pppd first writes them; a path that would not
        // fit the buffer is left out rather than cut.
        QCOMPARE(logFiles(), (QStringList{sandbox.path("/var/log/ppp-options.log"),
                                          sandbox.path("/var/log/isp.log"),
                                          sandbox.path("/var/log/syslog"),
                                          sandbox.path("/var/log/messages")}));
    }

    void theJournalFollowsTheLogFiles_data()
    {
        QTest::addColumn<QStringList>("folders");
        QTest::addColumn<QString>("listed");
        QTest::newRow("persistent journal") << QStringList{"/var/log/journal"} << "/var/log/journal";
        QTest::newRow("volatile journal only") << QStringList{"/run/log/journal"} << "/run/log/journal";
        // With both journal folders present, one entry stands for the journal, and it is
        // /var/log/journal.
        QTest::newRow("both: one entry stands for the journal")
            << QStringList{"/run/log/journal", "/var/log/journal"} << "/var/log/journal";
        QTest::newRow("no journal") << QStringList{"/var/log/other"} << QString();
    }
    void theJournalFollowsTheLogFiles()
    {
        QFETCH(QStringList, folders);
        QFETCH(QString, listed);
        SelvicSandbox sandbox;
        QVERIFY(sandbox.writeFile("/etc/ppp/peers/isp", "logfile /var/log/isp.log\n"));
        QVERIFY(sandbox.writeFile("/var/log/syslog", ""));
        for (const QString &folder : folders)
            QVERIFY(QDir().mkpath(sandbox.path(folder)));
        QStringList expected{sandbox.path("/var/log/isp.log"), sandbox.path("/var/log/syslog")};
        // A journal folder, when there is one, is listed after the log files.
        if (!listed.isEmpty())
            expected << sandbox.path(listed);
        QCOMPARE(logFiles(), expected);
    }

    void noLogFilesInAnEmptyRoot()
    {
        SelvicSandbox sandbox;
        // Nothing exists under the sandbox root, so every index must fail.
        QCOMPARE(logFiles(), QStringList{});
    }

    void findsTheLatestMatchingLineOfTheDate_data()
    {
        addSharedLookups();
        // The kernel line has no pid, and the record keeps "kernel:" as its program part.
        QTest::newRow("plain text in a line without a program tag")
            << kSyslog << QByteArray("12-13-2026") << QByteArray("usb")
            << QByteArray("12-13-2026 09:10:00 kernel: [123.4] usb 1-1: new device");
        // Yearless stamps take whatever year the date asks for, even 1999.
        QTest::newRow("classic time stamps take the year asked")
            << kSyslog << QByteArray("12-13-1999") << QByteArray("CARRIER ")
            << QByteArray("12-13-1999 09:00:00 chat[20]: CONNECT 57600");
        // Month 13 finds nothing and, like any miss, must leave an empty record.
        QTest::newRow("impossible month") << kSyslog << QByteArray("13-13-2026")
                                          << QByteArray("CARRIER ") << QByteArray();
        // The fraction and the offset are dropped: 07:59:59.123456+09:00 comes back as 07:59:59.
        QTest::newRow("ISO time stamps")
            << kIsoLog << QByteArray("12-13-2026") << QByteArray("CARRIER ")
            << QByteArray("12-13-2026 07:59:59 pppd[10]: Serial connection established.");
        // A stamp with its own year is found only by that year, here 2025 and not 2026.
        QTest::newRow("ISO time stamps keep their year")
            << kIsoLog << QByteArray("12-13-2025") << QByteArray("CARRIER ")
            << QByteArray("12-13-2025 09:00:00 pppd[10]: Serial connection established.");
        QTest::newRow("ISO with a blank: connect time report")
            << kIsoLog << QByteArray("12-14-2026") << kStatistics
            << QByteArray("12-14-2026 00:00:05 pppd[12]: Connect time 12.5 minutes.");
        QTest::newRow("modem log: literal CARRIER")
            << kModemLog << QByteArray("12-13-2026") << QByteArray("CARRIER ")
            << QByteArray("12-13-2026 08:00:00 - Recv: CARRIER 28800");
        QTest::newRow("modem log: literal statistics")
            << kModemLog << QByteArray("12-13-2026") << kStatistics
            << QByteArray("12-13-2026 08:40:00 - モデムの統計");
    }
    void findsTheLatestMatchingLineOfTheDate()
    {
        QFETCH(QByteArray, log);
        QFETCH(QByteArray, date);
        QFETCH(QByteArray, searchText);
        QFETCH(QByteArray, expected);
        SelvicSandbox sandbox;
        QVERIFY(sandbox.writeFile("/var/log/syslog", log));
        const Lookup lookup = lookUp(sandbox.path("/var/log/syslog"), date, searchText);
        // The result is 0 exactly when a line is expected. On a miss the record must begin with a
        // NUL, since an untouched buffer would read back as blanks.
        QCOMPARE(lookup.result == 0, !expected.isEmpty());
        QCOMPARE(lookup.line, expected);
        QVERIFY(lookup.guardIntact);
    }

    // The same lines read from the syslog file and from journal files give the same record.
    void theJournalFindsWhatTheSyslogFinds_data()
    {
        addSharedLookups();
        QTest::newRow("statistics: connect time report")
            << kQuietChatLog << QByteArray("12-14-2026") << kStatistics
            << QByteArray("12-14-2026 00:00:00 pppd[20]: Connect time 60.0 minutes.");
        // 02-31 is no real day and must find nothing in either source.
        QTest::newRow("impossible day") << kSyslog << QByteArray("02-31-2026")
                                        << QByteArray("CARRIER ") << QByteArray();
    }
    void theJournalFindsWhatTheSyslogFinds()
    {
        QFETCH(QByteArray, log);
        QFETCH(QByteArray, date);
        QFETCH(QByteArray, searchText);
        QFETCH(QByteArray, expected);
        SelvicSandbox sandbox;
        QVERIFY(sandbox.writeFile("/var/log/syslog", log));
        // JournalExport is given 2026 as the year for the yearless lines. It is passed the folder
        // /var/log/journal, not the file.
        QVERIFY(writeJournal(sandbox, "/var/log/journal" + kMachine + "/system.journal",
                             JournalExport(log, 2026)));
        // Each row is asked once of the syslog file and once of the journal folder, and both must
        // give the same record.
        for (const QString &path : {sandbox.path("/var/log/syslog"), sandbox.path("/var/log/journal")}) {
            const Lookup lookup = lookUp(path, date, searchText);
            QCOMPARE(lookup.result == 0, !expected.isEmpty());
            QCOMPARE(lookup.line, expected);
            QVERIFY(lookup.guardIntact);
        }
    }

    // Entries carry UTC; the day and the time of day are the machine's local ones.
    void journalTimesAreLocal_data()
    {
        QTest::addColumn<QByteArray>("date");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("just after local midnight")
            << QByteArray("12-13-2026") << QByteArray("12-13-2026 00:00:01 pppd[2]: Connection terminated.");
        QTest::newRow("just before local midnight")
            << QByteArray("12-12-2026") << QByteArray("12-12-2026 23:59:59 pppd[1]: Connection terminated.");
    }
    void journalTimesAreLocal()
    {
        QFETCH(QByteArray, date);
        QFETCH(QByteArray, expected);
        // 1797087601 seconds is 2026-12-12 15:00:01 UTC, which is 2026-12-13 00:00:01 in JST-9.
        // Two seconds earlier is 23:59:59 JST on 12-12.
        const qint64 utc20261212At150001 = 1797087601;
        SelvicSandbox sandbox;
        // Entry times are in microseconds. The 999999 added to the second entry must be cut off,
        // so it still reads 00:00:01 and does not round up.
        QVERIFY(writeJournal(sandbox, "/var/log/journal" + kMachine + "/system.journal",
                             JournalExportEntry((utc20261212At150001 - 2) * 1000000, "pppd", 1,
                                                "Connection terminated.")
                                 + JournalExportEntry(utc20261212At150001 * 1000000 + 999999,
                                                      "pppd", 2, "Connection terminated.")));
        QCOMPARE(lookUp(sandbox.path("/var/log/journal"), date, kStatistics).line, expected);
    }

    // Only pppd's and chat's entries are read from the journal.
    void otherProgramsJournalEntriesAreNotRead()
    {
        // The kernel's CARRIER line and sshd's termination would match if every program's entries
        // were read.
        const QByteArray log = "Dec 13 08:00:00 host kernel: CARRIER 33600 on ttyS0\n"
                               "Dec 13 08:10:00 host sshd[5]: Connection terminated.\n";
        SelvicSandbox sandbox;
        QVERIFY(writeJournal(sandbox, "/var/log/journal" + kMachine + "/system.journal",
                             JournalExport(log, 2026)));
        QVERIFY(lookUp(sandbox.path("/var/log/journal"), "12-13-2026", "CARRIER ").result != 0);
        QVERIFY(lookUp(sandbox.path("/var/log/journal"), "12-13-2026", kStatistics).result != 0);
    }

    // The persistent and the volatile journal are one journal, whichever folder stands for it.
    void bothJournalFoldersAreRead_data()
    {
        QTest::addColumn<QString>("written");
        QTest::addColumn<QString>("asked");
        QTest::newRow("volatile journal") << "/run/log/journal" << "/run/log/journal";
        QTest::newRow("volatile entries through the persistent folder")
            << "/run/log/journal" << "/var/log/journal";
        QTest::newRow("persistent entries through the volatile folder")
            << "/var/log/journal" << "/run/log/journal";
    }
    void bothJournalFoldersAreRead()
    {
        QFETCH(QString, written);
        QFETCH(QString, asked);
        SelvicSandbox sandbox;
        QVERIFY(QDir().mkpath(sandbox.path("/var/log/journal")));
        QVERIFY(QDir().mkpath(sandbox.path("/run/log/journal")));
        // Entries written under one folder must be found when the other folder is asked for, and
        // in the volatile folder itself.
        QVERIFY(writeJournal(sandbox, written + kMachine + "/system.journal", JournalExport(kCallLog, 2026)));
        QCOMPARE(lookUp(sandbox.path(asked), "12-13-2026", "CARRIER ").line,
                 QByteArray("12-13-2026 08:00:20 chat[11]: CONNECT 115200"));
    }

    // A FIFO among the journal files must not hold the lookup (nor the program) up.
    void aFifoAmongTheJournalFilesIsPassedOver()
    {
        SelvicSandbox sandbox;
        QVERIFY(writeJournal(sandbox, "/var/log/journal" + kMachine + "/system.journal",
                             JournalExport(kCallLog, 2026)));
        // The FIFO is named like a user journal beside system.journal. Opening a FIFO for reading
        // blocks until a writer appears, so the lookup must pass it over and still find chat's
        // line.
        const QByteArray fifo = QFile::encodeName(sandbox.path("/var/log/journal" + kMachine + "/user-1000.journal"));
        QCOMPARE(mkfifo(fifo.constData(), 0644), 0);
        QCOMPARE(lookUp(sandbox.path("/var/log/journal"), "12-13-2026", "CARRIER ").line,
                 QByteArray("12-13-2026 08:00:20 chat[11]: CONNECT 115200"));
    }

    void junkIsPassedOver()
    {
        SelvicSandbox sandbox;
        QByteArray log;
        // Only this first line is a valid match. Every line after it is malformed in its own way
        // and must be skipped without ending the read.
        log += "Dec 13 08:00:00 host pppd[1]: Serial connection established.\n";
        static const char junk[] = "\x00\x01\x02\xff\xfe garbage \x00\n";
        // sizeof junk - 1 drops only the literal's closing NUL and keeps the NULs inside it.
        log += QByteArray(junk, sizeof junk - 1);
        log += "a line without a time\n";
        // Hour 25 and minute 61 are out of range, and "Dex" below is no month.
        log += "Dec 13 25:61:00 host pppd[1]: Serial connection established.\n";
        log += "Dec 13\n";
        log += "Dex 13 08:00:00 host pppd[1]: Serial connection established.\n";
        // A 200 KiB line with no time stamp.
        log += QByteArray(200 * 1024, 'j') + "\n";
        log += "\n\n\r\n";
        QVERIFY(sandbox.writeFile("/var/log/syslog", log));
        const Lookup lookup = lookUp(sandbox.path("/var/log/syslog"), "12-13-2026", "CARRIER ");
        QCOMPARE(lookup.line, QByteArray("12-13-2026 08:00:00 pppd[1]: Serial connection established."));
    }

    void controlCharactersBecomeBlanksAndLongLinesAreCut()
    {
        SelvicSandbox sandbox;
        // The \x01 and the ESC byte become blanks, so "CARRIER " is followed by two more blanks,
        // then "[0m" and the m's. The 300 m's make the line longer than the record.
        const QByteArray message = "pppd[1]: CARRIER \x01\x1b[0m" + QByteArray(300, 'm');
        QVERIFY(sandbox.writeFile("/var/log/syslog", "Dec 13 08:00:00 host " + message + "\n"));
        const Lookup lookup = lookUp(sandbox.path("/var/log/syslog"), "12-13-2026", "CARRIER ");
        QCOMPARE(lookup.result, 0);
        // The line is cut to one byte less than the record, which leaves room for the closing NUL.
        QCOMPARE(lookup.line.size(), SELVIC_LOG_RECORD_SIZE - 1);
        QVERIFY(lookup.line.startsWith("12-13-2026 08:00:00 pppd[1]: CARRIER   [0mmmm"));
        QVERIFY(lookup.guardIntact);
    }

    void linesAcrossReadBlocksAreFound_data()
    {
        QTest::addColumn<int>("junkLineBytes");
        QTest::newRow("line across a block boundary") << 0;
        QTest::newRow("after a junk line longer than a block") << 3 * 1024 * 1024;
    }
    void linesAcrossReadBlocksAreFound()
    {
        QFETCH(int, junkLineBytes);
        const QByteArray target = "Dec 13 08:00:00 host pppd[1]: Serial connection established.\n";
        QByteArray later;
        // Just under 1 MiB of later lines on 12-14, which do not match the asked day.
        while (later.size() < (1 << 20) - 10)
            later += "Dec 14 09:00:00 host pppd[2]: Serial connection established.\n";
        later = later.right((1 << 20) - 10); // the last block begins 10 bytes before target's end
        // The right() cut begins mid-line. The newline ends the 3 MiB junk line in the second row,
        // and in both rows it turns the cut piece into a line of its own without a time.
        later[0] = '\n';
        QByteArray log = "Dec 13 07:00:00 host pppd[1]: Serial connection established.\n" + target;
        // A junk line with no newline of its own, longer than one block, sits between the target
        // and the later lines.
        if (junkLineBytes)
            log += QByteArray(junkLineBytes, 'j');
        log += later;

        SelvicSandbox sandbox;
        QVERIFY(sandbox.writeFile("/var/log/syslog", log));
        const Lookup lookup = lookUp(sandbox.path("/var/log/syslog"), "12-13-2026", "CARRIER ");
        QCOMPARE(lookup.line, QByteArray("12-13-2026 08:00:00 pppd[1]: Serial connection established."));
    }

    void missingOrOddFilesFindNothing_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("missing file") << "/var/log/none.log";
        QTest::newRow("a folder") << "/var/log";
        QTest::newRow("a journal folder without files") << "/var/log/journal";
        QTest::newRow("empty file") << "/var/log/empty.log";
        QTest::newRow("empty path") << "";
    }
    void missingOrOddFilesFindNothing()
    {
        QFETCH(QString, path);
        SelvicSandbox sandbox;
        // The empty file and the empty journal folder are made for the rows that name them. The
        // others name a missing file, a folder, or nothing at all.
        QVERIFY(sandbox.writeFile("/var/log/empty.log", ""));
        QVERIFY(QDir().mkpath(sandbox.path("/var/log/journal")));
        // The empty path is passed as it is, not mapped into the sandbox. The empty search text
        // must not match anything in these cases.
        const Lookup lookup = lookUp(path.isEmpty() ? path : sandbox.path(path), "12-13-2026", "");
        QVERIFY(lookup.result != 0);
        // Even on failure the record must hold an empty string, not the blanks lookUp filled it
        // with.
        QCOMPARE(lookup.line, QByteArray());
    }
};

// Runs the tests with a QCoreApplication, without a GUI.
QTEST_GUILESS_MAIN(TestSelvicModemLog)
#include "test_selvic_modem_log.moc"
