/*
 * Checks ConnectionLog, which keeps a list model of connection rows and a CSV log file in the
 * folder it is given. `init` gives each test a fresh temporary folder, so no test sees another's
 * file. Rows reach the list through AddLogRow, AddUsedRow and AddInUseRow, and reach the file
 * through AddLogRow or AppendToLogFile. The file is checked byte for byte against
 * FormatLogFileLine, or parsed back with LogFileRows. Write failures are forced with /dev/full,
 * file-size limits, folders and FIFOs at the log's path, and are observed through the appendFailed
 * signal, the return values and the model's logCommandsEnabled flag.
 */
#include "connection_log.h"
#include "fifo_in_place.h"
#include "file_bytes.h"
#include "log_file_format.h"
#include "log_file_rows.h"
#include "log_texts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/resource.h>

namespace {

// A booking row with all five columns filled. AddLogRow(false, true, …) with these columns must
// list it and file it exactly as this value.
const LogRow booking {LogIcon::Used, "2024/06/01 00:00:01", u"ぷらら"_qs, "000:00:00",
                      u"￥2,000"_qs, u"従量料金"_qs};
// The row that AddLogRow lists when its first argument is true: a Null icon and every column
// empty.
const LogRow separator {LogIcon::Null, {}, {}, {}, {}, {}};
// The row a hang-up lists with AddUsedRow and writes with AppendToLogFile; its fifth column is
// empty.
const LogRow finished {LogIcon::Used, "2024/06/01 18:30:00", u"ぷらら"_qs, "000:40:00",
                       u"￥160"_qs, {}};
// The row listed while connected. No test appends it to the file, and its time and charge columns
// hold a dash.
const LogRow inUse {LogIcon::InUse, "2024/06/01 19:10:00", u"ぷらら"_qs, u"－"_qs, u"－"_qs, {}};

} // namespace

// Qt Test runs each private slot as a test function and calls init before each one; a slot ending
// in _data supplies the rows for the test of the same name.
class TestConnectionLog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void logFileIsInProgramFolder();
    void noFileDisablesCommands();
    void firstRowCreatesFileAndEnables_data();
    void firstRowCreatesFileAndEnables();
    void listOnlyRowsLeaveFileAndCommands();
    void readLogFileKeepsOrderAndSeparators();
    void existingEmptyFileEnablesCommands();
    void zoneSplitOrderInListAndFile();
    void deleteDuringConnection();
    void deleteReadOnlyFile();
    void deleteFailureKeepsRows();
    void saveAsCopiesAndReplaces_data();
    void saveAsCopiesAndReplaces();
    void saveAsOntoTheLogItself();
    void saveAsKeepsAShiftJisLog();
    void saveAsFailures_data();
    void saveAsFailures();
    void appendFailureReportedOnceRowsKept_data();
    void appendFailureReportedOnceRowsKept();
    void tornAppendIsUndone();
    void fifoInPlaceNeverBlocks();
    void heldRowsWrittenInOrderOnceThereIsRoom();
    void rowAfterTornTailStandsWhole_data();
    void rowAfterTornTailStandsWhole();
    void texts();

private:
    // Replaced by `init` before every test; the old QTemporaryDir's destructor removes the
    // previous folder and its files.
    std::unique_ptr<QTemporaryDir> dir;
};

void TestConnectionLog::init()
{
    dir = std::make_unique<QTemporaryDir>();
    QVERIFY(dir->isValid());
}

void TestConnectionLog::logFileIsInProgramFolder()
{
    ConnectionLog log(dir->path());
    // The name is fixed, and it sits directly in the folder passed to the constructor.
    QCOMPARE(log.LogFilePath(), dir->path() + u"/ﾛｸﾞ.Csv"_qs);
}

void TestConnectionLog::noFileDisablesCommands()
{
    ConnectionLog log(dir->path());
    // The flag is forced on first, so the check below shows that ReadLogFile turns it off when
    // there is no file, and creates no file.
    log.model()->setLogCommandsEnabled(true);
    log.ReadLogFile();
    QCOMPARE(log.model()->rowCount(), 0);
    QVERIFY(!log.model()->logCommandsEnabled());
    QVERIFY(!QFile::exists(log.LogFilePath()));
}

void TestConnectionLog::firstRowCreatesFileAndEnables_data()
{
    QTest::addColumn<QString>("writer");
    QTest::addColumn<QByteArray>("line");
    // Each row names the write path that creates the file and the exact bytes the file must hold
    // after that single row.
    QTest::newRow("rollover separator") << "separator" << FormatLogFileLine(separator);
    QTest::newRow("tariff commit booking") << "booking" << FormatLogFileLine(booking);
    QTest::newRow("end of a connection") << "connection" << FormatLogFileLine(finished);
}

void TestConnectionLog::firstRowCreatesFileAndEnables()
{
    QFETCH(QString, writer);
    QFETCH(QByteArray, line);
    ConnectionLog log(dir->path());
    log.ReadLogFile();
    if (writer == "separator") {
        // The first flag picks a separator; the second sends the row to the file as well, since
        // the file stays absent when it is false.
        log.AddLogRow(true, true, {}, {}, {}, {}, {});
        QCOMPARE(log.model()->rowAt(0), separator);
    } else if (writer == "booking") {
        log.AddLogRow(false, true, booking.c1, booking.c2, booking.c3, booking.c4, booking.c5);
        QCOMPARE(log.model()->rowAt(0), booking);
    } else {
        // An in-use row alone must not turn the commands on.
        log.AddInUseRow(inUse.c1, inUse.c2, inUse.c3, inUse.c4, inUse.c5);
        QVERIFY(!log.model()->logCommandsEnabled());
        log.RemoveLastRow();
        // AddUsedRow only lists and AppendToLogFile only writes, so a hang-up needs both, after
        // removing the in-use row.
        log.AddUsedRow(finished.c1, finished.c2, finished.c3, finished.c4, finished.c5);
        log.AppendToLogFile(finished.c1, finished.c2, finished.c3, finished.c4, finished.c5);
        QCOMPARE(log.model()->rowAt(0), finished);
    }
    QCOMPARE(log.model()->rowCount(), 1);
    // The newly added row becomes the selected one.
    QCOMPARE(log.model()->selectedRow(), 0);
    QVERIFY(log.model()->logCommandsEnabled());
    QCOMPARE(FileBytes(log.LogFilePath()), line);
}

void TestConnectionLog::listOnlyRowsLeaveFileAndCommands()
{
    ConnectionLog log(dir->path());
    log.ReadLogFile();
    // A separator listed without touching the file still turns the commands on.
    log.AddLogRow(true, false, {}, {}, {}, {}, {});
    QVERIFY(log.model()->logCommandsEnabled());
    log.model()->setLogCommandsEnabled(false);
    // With the flag turned off again, a used row and an in-use row listed afterwards leave it off,
    // and no file appears.
    log.AddUsedRow(finished.c1, finished.c2, finished.c3, finished.c4, finished.c5);
    log.AddInUseRow(inUse.c1, inUse.c2, inUse.c3, inUse.c4, inUse.c5);
    QCOMPARE(log.model()->rowCount(), 3);
    // The selection follows the last row added: row 2 of 3.
    QCOMPARE(log.model()->selectedRow(), 2);
    QVERIFY(!log.model()->logCommandsEnabled());
    QVERIFY(!QFile::exists(log.LogFilePath()));
}

void TestConnectionLog::readLogFileKeepsOrderAndSeparators()
{
    // Written through the log's own operations in one run, read back in the next.
    {
        // No ReadLogFile runs before these writes; the first append creates the file.
        ConnectionLog first(dir->path());
        first.AppendToLogFile(finished.c1, finished.c2, finished.c3, finished.c4, finished.c5);
        first.AddLogRow(true, true, {}, {}, {}, {}, {});
        first.AddLogRow(false, true, booking.c1, booking.c2, booking.c3, booking.c4, booking.c5);
        // Hour fields of three and four digits must come back as the same text, with the
        // zone-split note in the fifth column.
        first.AppendToLogFile(finished.c1, finished.c2, "125:00:00", finished.c4,
                              u"時間帯変更"_qs);
        first.AppendToLogFile(finished.c1, finished.c2, "1000:00:00", finished.c4, {});
    }
    ConnectionLog log(dir->path());
    QSignalSpy inserted(log.model(), &ConnectionLogModel::rowsInserted);
    log.ReadLogFile();
    ConnectionLogModel *model = log.model();
    // The whole file arrives as one insertion of five rows, not one signal per row.
    QCOMPARE(inserted.count(), 1);
    QCOMPARE(model->rowCount(), 5);
    QCOMPARE(model->rowAt(0), finished);
    QCOMPARE(model->rowAt(1), separator);
    QCOMPARE(model->rowAt(2), booking);
    QCOMPARE(model->rowAt(3).c3, u"125:00:00"_qs);
    QCOMPARE(model->rowAt(3).icon, LogIcon::Used);
    QCOMPARE(model->rowAt(4).c3, u"1000:00:00"_qs);
    // After reading, the last row read is selected.
    QCOMPARE(model->selectedRow(), 4);
    QVERIFY(model->logCommandsEnabled());
}

void TestConnectionLog::existingEmptyFileEnablesCommands()
{
    ConnectionLog log(dir->path());
    // An existing zero-byte file still counts as a log: the commands turn on, but with no rows
    // nothing is selected (-1).
    QVERIFY(WriteFileBytes(log.LogFilePath(), {}));
    log.ReadLogFile();
    QCOMPARE(log.model()->rowCount(), 0);
    QCOMPARE(log.model()->selectedRow(), -1);
    QVERIFY(log.model()->logCommandsEnabled());
}

void TestConnectionLog::zoneSplitOrderInListAndFile()
{
    // The monitor's sequence: in-use row, zone split, hang-up.
    ConnectionLog log(dir->path());
    log.ReadLogFile();
    // The in-use row is taken down and replaced by the used row with the same start, and only then
    // written to the file.
    log.AddInUseRow("2024/06/03 18:30:00", "A", u"－"_qs, u"－"_qs, {});
    log.RemoveLastRow();
    log.AddUsedRow("2024/06/03 18:30:00", "A", "000:30:00", u"￥120"_qs, u"時間帯変更"_qs);
    log.AppendToLogFile("2024/06/03 18:30:00", "A", "000:30:00", u"￥120"_qs, u"時間帯変更"_qs);
    // The second segment starts at the split time, 30 minutes after the first.
    log.AddInUseRow("2024/06/03 19:00:00", "A", u"－"_qs, u"－"_qs, {});
    log.RemoveLastRow();
    log.AddUsedRow("2024/06/03 19:00:00", "A", "000:10:00", u"￥30"_qs, {});
    log.AppendToLogFile("2024/06/03 19:00:00", "A", "000:10:00", u"￥30"_qs, {});

    // A second log reading the same folder must list the same rows in the same order as the live
    // list.
    ConnectionLog again(dir->path());
    again.ReadLogFile();
    QCOMPARE(again.model()->rowCount(), 2);
    for (int row = 0; row < 2; ++row)
        QCOMPARE(again.model()->rowAt(row), log.model()->rowAt(row));
}

void TestConnectionLog::deleteDuringConnection()
{
    ConnectionLog log(dir->path());
    log.AddLogRow(false, true, booking.c1, booking.c2, booking.c3, booking.c4, booking.c5);
    log.AddInUseRow(inUse.c1, inUse.c2, inUse.c3, inUse.c4, inUse.c5);
    // Made after the rows are added, so it counts only what DeleteLog changes.
    QSignalSpy enabled(log.model(), &ConnectionLogModel::logCommandsEnabledChanged);

    // Deleting while an in-use row is listed clears the list and the selection and removes the
    // file. The commands go off with exactly one change signal.
    QVERIFY(log.DeleteLog());
    QCOMPARE(log.model()->rowCount(), 0);
    QCOMPARE(log.model()->selectedRow(), -1);
    QVERIFY(!log.model()->logCommandsEnabled());
    QCOMPARE(enabled.count(), 1);
    QVERIFY(!QFile::exists(log.LogFilePath()));

    // Hang-up: there is no in-use row left to remove; the finished row starts a new file.
    log.RemoveLastRow();
    // With no file left, this hang-up row starts a new file that holds only this line.
    log.AddUsedRow(finished.c1, finished.c2, finished.c3, finished.c4, finished.c5);
    log.AppendToLogFile(finished.c1, finished.c2, finished.c3, finished.c4, finished.c5);
    QCOMPARE(log.model()->rowCount(), 1);
    QCOMPARE(log.model()->rowAt(0), finished);
    QVERIFY(log.model()->logCommandsEnabled());
    QCOMPARE(FileBytes(log.LogFilePath()), FormatLogFileLine(finished));
}

void TestConnectionLog::deleteReadOnlyFile()
{
    ConnectionLog log(dir->path());
    log.AddLogRow(true, true, {}, {}, {}, {}, {});
    // Removing a file on POSIX needs write permission on its folder, not on the file, so DeleteLog
    // must still succeed here.
    QVERIFY(QFile::setPermissions(log.LogFilePath(), QFile::ReadOwner | QFile::ReadOther));
    QVERIFY(log.DeleteLog());
    QVERIFY(!QFile::exists(log.LogFilePath()));
    QCOMPARE(log.model()->rowCount(), 0);
}

void TestConnectionLog::deleteFailureKeepsRows()
{
    // A folder that is not empty stands where the file was: it cannot be removed.
    ConnectionLog log(dir->path());
    log.AddUsedRow(finished.c1, finished.c2, finished.c3, finished.c4, finished.c5);
    log.model()->setLogCommandsEnabled(true);
    // A folder holding an entry now stands at the log's path, so it cannot be removed as a file.
    QVERIFY(QDir(dir->path()).mkpath(LogFileName + "/inside"));
    const QFileDevice::Permissions readOnly =
        QFileDevice::ReadOwner | QFileDevice::ReadUser | QFileDevice::ExeOwner | QFileDevice::ExeUser;
    // The folder is also made read-only, so the test can check that DeleteLog leaves it that way.
    QVERIFY(QFile::setPermissions(log.LogFilePath(), readOnly));
    QVERIFY(!log.DeleteLog());
    QCOMPARE(log.model()->rowCount(), 1);
    QVERIFY(log.model()->logCommandsEnabled());
    // What stays is left as it was, write protection included.
    const QFileDevice::Permissions after = QFile::permissions(log.LogFilePath());
    // Write permission is restored only after `after` is read, so the temporary folder can be
    // removed when the next test replaces `dir`.
    QFile::setPermissions(log.LogFilePath(), readOnly | QFileDevice::WriteOwner | QFileDevice::WriteUser);
    QVERIFY(!(after & QFileDevice::WriteOwner));
}

void TestConnectionLog::saveAsCopiesAndReplaces_data()
{
    QTest::addColumn<bool>("targetExists");
    QTest::newRow("new name") << false;
    QTest::newRow("existing name replaced") << true;
}

void TestConnectionLog::saveAsCopiesAndReplaces()
{
    QFETCH(bool, targetExists);
    ConnectionLog log(dir->path());
    log.AddLogRow(false, true, booking.c1, booking.c2, booking.c3, booking.c4, booking.c5);
    log.AddLogRow(true, true, {}, {}, {}, {}, {});
    const QString target = dir->filePath(u"保存.Csv"_qs);
    if (targetExists)
        QVERIFY(WriteFileBytes(target, QByteArray(5000, 'x')));
    QVERIFY(log.SaveLogAs(target));
    // Behind the byte-order mark a Japanese spreadsheet needs to read UTF-8.
    QCOMPARE(FileBytes(target), "\xEF\xBB\xBF" + FileBytes(log.LogFilePath()));
    // Saving copies the file and leaves the list as it was.
    QCOMPARE(log.model()->rowCount(), 2);
}

// A log carried over from Windows in Shift-JIS is copied as it is: the spreadsheet reads it so.
void TestConnectionLog::saveAsKeepsAShiftJisLog()
{
    ConnectionLog log(dir->path());
    // Written straight to the file, not through the log. The comparison below shows that no
    // byte-order mark is put in front of these bytes.
    const QByteArray shiftJis = QStringEncoder("Shift_JIS").encode(
        u"\"2026/03/01 09:00:00\",\"接続先\",\"000:01:00\",\"￥10\",\"\"\r\n"_qs);
    QVERIFY(WriteFileBytes(log.LogFilePath(), shiftJis));
    const QString target = dir->filePath(u"保存.Csv"_qs);
    QVERIFY(log.SaveLogAs(target));
    QCOMPARE(FileBytes(target), shiftJis);
}

void TestConnectionLog::saveAsOntoTheLogItself()
{
    ConnectionLog log(dir->path());
    log.AddLogRow(false, true, booking.c1, booking.c2, booking.c3, booking.c4, booking.c5);
    const QByteArray before = FileBytes(log.LogFilePath());
    // Saving onto its own path must leave the bytes as they were: not emptied and with no mark
    // added.
    QVERIFY(log.SaveLogAs(log.LogFilePath()));
    QCOMPARE(FileBytes(log.LogFilePath()), before);
}

void TestConnectionLog::saveAsFailures_data()
{
    QTest::addColumn<bool>("withLog");
    QTest::addColumn<QString>("target");
    // No log file to copy; a target whose folder does not exist; and a target that names the
    // folder the test itself creates.
    QTest::newRow("no log file") << false << "copy.csv";
    QTest::newRow("folder missing") << true << "missing/copy.csv";
    QTest::newRow("target is a folder") << true << "folder";
}

void TestConnectionLog::saveAsFailures()
{
    QFETCH(bool, withLog);
    QFETCH(QString, target);
    ConnectionLog log(dir->path());
    if (withLog)
        log.AddLogRow(true, true, {}, {}, {}, {}, {});
    // Made in every row, so that the third row's target exists as a folder.
    QVERIFY(QDir(dir->path()).mkdir("folder"));
    QVERIFY(!log.SaveLogAs(dir->filePath(target)));
    // In each case no regular file is left at the target.
    QCOMPARE(QFileInfo(dir->filePath(target)).isFile(), false);
}

void TestConnectionLog::appendFailureReportedOnceRowsKept_data()
{
    QTest::addColumn<QString>("cause");
    QTest::newRow("disk full") << "full";
    QTest::newRow("cannot be opened") << "folder";
}

void TestConnectionLog::appendFailureReportedOnceRowsKept()
{
    QFETCH(QString, cause);
    ConnectionLog log(dir->path());
    // /dev/full accepts an open but fails every write with no space left.
    if (cause == "full") {
        if (!QFile::exists("/dev/full"))
            QSKIP("no /dev/full here");
        // The log's path becomes a link to it, so every append fails at the write.
        QVERIFY(QFile::link("/dev/full", log.LogFilePath()));
    } else {
        // A folder at the log's name fails at the open instead.
        QVERIFY(QDir(dir->path()).mkdir(LogFileName));
    }
    QSignalSpy failed(&log, &ConnectionLog::appendFailed);
    log.AddLogRow(true, true, {}, {}, {}, {}, {});
    log.AddLogRow(false, true, booking.c1, booking.c2, booking.c3, booking.c4, booking.c5);
    log.AddUsedRow(finished.c1, finished.c2, finished.c3, finished.c4, finished.c5);
    log.AppendToLogFile(finished.c1, finished.c2, finished.c3, finished.c4, finished.c5);
    // Three writes fail, the separator, the booking and the finished row, yet the failure is told
    // only once, naming the log's path.
    QCOMPARE(failed.count(), 1);
    QCOMPARE(failed.at(0).at(0).toString(), LogAppendFailedMessage(log.LogFilePath()));
    // The list keeps all three rows, in order, whatever the file refused.
    QCOMPARE(log.model()->rowCount(), 3);
    QCOMPARE(log.model()->rowAt(0), separator);
    QCOMPARE(log.model()->rowAt(1), booking);
    QCOMPARE(log.model()->rowAt(2), finished);
}

void TestConnectionLog::tornAppendIsUndone()
{
    // A file size limit a few bytes past the file makes the next row's write stop midway.
    ConnectionLog log(dir->path());
    log.AddLogRow(false, true, booking.c1, booking.c2, booking.c3, booking.c4, booking.c5);
    const QByteArray before = FileBytes(log.LogFilePath());
    rlimit saved {};
    QVERIFY(getrlimit(RLIMIT_FSIZE, &saved) == 0);
    rlimit tight = saved;
    // Ten bytes past the current size: the finished row's line is longer than that, so its write
    // stops partway.
    tight.rlim_cur = rlim_t(before.size() + 10);
    // SIGXFSZ is ignored so that the write past the limit returns an error instead of ending the
    // test process.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    QVERIFY(setrlimit(RLIMIT_FSIZE, &tight) == 0);
    QSignalSpy failed(&log, &ConnectionLog::appendFailed);
    log.AppendToLogFile(finished.c1, finished.c2, finished.c3, finished.c4, finished.c5);
    // The limit and the handler are restored before any check, so a failing QCOMPARE does not
    // leave them in place.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);
    QCOMPARE(failed.count(), 1);
    // The partial line is taken back off the file, leaving the earlier bytes exactly.
    QCOMPARE(FileBytes(log.LogFilePath()), before);

    // Mended: the row that could not be written was lost from the file for good. It is
    // held and written, before any later row, once there is room.
    log.WritePendingRows();
    QCOMPARE(FileBytes(log.LogFilePath()), before + FormatLogFileLine(finished));
    // A second call finds nothing held, so the row is not written twice and only the new row
    // follows it.
    log.WritePendingRows();
    log.AppendToLogFile(booking.c1, booking.c2, booking.c3, booking.c4, booking.c5);
    QCOMPARE(FileBytes(log.LogFilePath()),
             before + FormatLogFileLine(finished) + FormatLogFileLine(booking));
    // Writing the held row and the later append raise no further signal.
    QCOMPARE(failed.count(), 1);
}

// Mended: rows held back by a full disk at a hang-up are written, in order, at the next
// append or the next idle tick, and told once.
void TestConnectionLog::heldRowsWrittenInOrderOnceThereIsRoom()
{
    ConnectionLog log(dir->path());
    log.AddLogRow(false, true, booking.c1, booking.c2, booking.c3, booking.c4, booking.c5);
    const QByteArray before = FileBytes(log.LogFilePath());
    QSignalSpy failed(&log, &ConnectionLog::appendFailed);
    rlimit saved {};
    QVERIFY(getrlimit(RLIMIT_FSIZE, &saved) == 0);
    rlimit tight = saved;
    // A limit equal to the current size leaves room for no byte of the next row.
    tight.rlim_cur = rlim_t(before.size());
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    QVERIFY(setrlimit(RLIMIT_FSIZE, &tight) == 0);
    log.AppendToLogFile(finished.c1, finished.c2, finished.c3, finished.c4, finished.c5);
    log.AddLogRow(true, true, {}, {}, {}, {}, {});
    // Under the limit the appended row and the separator are both held, and this attempt fails
    // without a second signal.
    log.WritePendingRows();
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);
    QCOMPARE(failed.count(), 1);
    QCOMPARE(FileBytes(log.LogFilePath()), before);

    // The next append first writes the held rows in their order, then its own row.
    log.AppendToLogFile(booking.c1, booking.c2, booking.c3, booking.c4, booking.c5);
    QCOMPARE(LogFileRows(log.LogFilePath()),
             QList<LogRow>({booking, finished, separator, booking}));
    QCOMPARE(failed.count(), 1);
}

void TestConnectionLog::rowAfterTornTailStandsWhole_data()
{
    // A file left torn by a write that was killed, or by another program.
    QTest::addColumn<QByteArray>("tail");
    // The bytes the log must add to end the torn line before its next row: CR LF, or only LF when
    // the tail already ends in CR.
    QTest::addColumn<QByteArray>("lineEnd");
    // The torn line read back as a Used row holding only what survived; the columns after the cut
    // are empty.
    QTest::addColumn<LogRow>("tornRow");
    QTest::newRow("inside a value")
        << QByteArray("\"2024/06/01 19:10:00\",\"OC") << QByteArray("\r\n")
        << LogRow {LogIcon::Used, "2024/06/01 19:10:00", "OC", {}, {}, {}};
    QTest::newRow("after the last quote")
        << QByteArray("\"2024/06/01 19:10:00\",\"OCN\",\"000:01:00\",\"1\",\"\"")
        << QByteArray("\r\n")
        << LogRow {LogIcon::Used, "2024/06/01 19:10:00", "OCN", "000:01:00", "1", {}};
    QTest::newRow("between CR and LF")
        << QByteArray("\"2024/06/01 19:10:00\",\"OCN\",\"000:01:00\",\"1\",\"\"\r")
        << QByteArray("\n")
        << LogRow {LogIcon::Used, "2024/06/01 19:10:00", "OCN", "000:01:00", "1", {}};
}

void TestConnectionLog::rowAfterTornTailStandsWhole()
{
    QFETCH(QByteArray, tail);
    QFETCH(QByteArray, lineEnd);
    QFETCH(LogRow, tornRow);
    ConnectionLog log(dir->path());
    // The booking line followed by the torn tail, with no line end.
    const QByteArray before = FormatLogFileLine(booking) + tail;
    QVERIFY(WriteFileBytes(log.LogFilePath(), before));
    log.AppendToLogFile(finished.c1, finished.c2, finished.c3, finished.c4, finished.c5);
    log.AddLogRow(true, true, {}, {}, {}, {}, {});
    // The torn bytes are kept and ended, not cut off, and the new rows follow whole.
    QCOMPARE(FileBytes(log.LogFilePath()),
             before + lineEnd + FormatLogFileLine(finished) + FormatLogFileLine(separator));
    QCOMPARE(LogFileRows(log.LogFilePath()), (QList<LogRow> {booking, tornRow, finished, separator}));
}

// Mended: a FIFO in the log's place froze the start for ever (the read waited in open()
// for a writer), and so would a row's append (for a reader). It is read as no rows and told;
// rows stay listed and are held, as on a full disk, and the FIFO is left as it is.
void TestConnectionLog::fifoInPlaceNeverBlocks()
{
    ConnectionLog log(dir->path());
    // A FIFO at the log's path. made() must be true before anything else is tried.
    FifoInPlace fifo(log.LogFilePath());
    QVERIFY(fifo.made());
    QSignalSpy failed(&log, &ConnectionLog::appendFailed);
    log.ReadLogFile();
    log.AddLogRow(false, true, booking.c1, booking.c2, booking.c3, booking.c4, booking.c5);
    log.AppendToLogFile(finished.c1, finished.c2, finished.c3, finished.c4, finished.c5);
    QVERIFY(!log.SaveLogAs(dir->filePath("copy.csv")));
    // waited() must stay false through the read, the append and the save.
    QVERIFY(!fifo.waited());
    // One read failure and one append failure; the booking row's append and the hang-up row's
    // append are told once together, and the failed save only returns false.
    QCOMPARE(failed.count(), 2);
    QCOMPARE(failed.at(0).at(0).toString(), LogReadFailedMessage(log.LogFilePath()));
    QCOMPARE(failed.at(1).at(0).toString(), LogAppendFailedMessage(log.LogFilePath()));
    // The booking row stays listed even though the file refused it.
    QCOMPARE(log.model()->rowCount(), 1);
    QCOMPARE(log.model()->rowAt(0), booking);
    struct stat left {};
    // lstat checks the path itself, so this confirms that the FIFO still stands there untouched.
    QCOMPARE(::lstat(QFile::encodeName(log.LogFilePath()).constData(), &left), 0);
    QVERIFY(S_ISFIFO(left.st_mode));
    QVERIFY(!QFile::exists(dir->filePath("copy.csv")));
}

void TestConnectionLog::texts()
{
    // The saved message and the dialog filters are compared in full, including the filter order.
    QCOMPARE(LogSavedMessage("/home/u/log.csv"),
             u"ﾛｸﾞ情報を保存しました。\n\n保存ﾌｧｲﾙ名 : /home/u/log.csv"_qs);
    QCOMPARE(LogSaveDialogFilters().join(";;"),
             u"CSV ファイル (*.Csv);;テキスト ファイル(*.Txt);;すべてのファイル (*.*)"_qs);
    // The other messages are only required to name the path they are given.
    QVERIFY(LogAppendFailedMessage("/x/y").contains("/x/y"));
    // Mended: the box said the rows would never reach the file, which they do once there is
    // room; only an end before that loses them.
    const QString held = LogAppendFailedMessage("/x/y");
    QVERIFY(held.contains(u"書き込めるようになりしだいﾌｧｲﾙにも書き込みます"_qs));
    QVERIFY(!held.contains(u"表示されますが、ﾌｧｲﾙには残りません"_qs));
    QVERIFY(LogDeleteFailedMessage("/x/y").contains("/x/y"));
    QVERIFY(LogReadFailedMessage("/x/y").contains("/x/y"));
}

// Runs the tests under a QCoreApplication with no GUI. The .moc include is needed because the
// Q_OBJECT class is declared in this .cpp.
QTEST_GUILESS_MAIN(TestConnectionLog)
#include "test_connection_log.moc"
