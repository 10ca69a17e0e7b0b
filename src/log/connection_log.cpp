#include "connection_log.h"

#include "log_file_format.h"
#include "log_texts.h"
#include "regular_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>

namespace {

const QByteArray Utf8ByteOrderMark("\xEF\xBB\xBF");

// What ends the file's last line when it was left torn (a killed write, a full disk), so
// that a row appended after it stands on a line of its own.
QByteArray lineEndMissingAt(const QString &path)
{
    QFile file(path);
    char last = '\n';
    if (OpenRegularFile(file, QIODevice::ReadOnly) == RegularFileOpen::Opened && file.size() > 0
        && file.seek(file.size() - 1))
        file.getChar(&last);
    return last == '\n' ? QByteArray() : last == '\r' ? QByteArray("\n") : QByteArray("\r\n");
}

} // namespace

ConnectionLog::ConnectionLog(const QString &programFolder, QObject *parent)
    : QObject(parent), path(QDir(programFolder).filePath(LogFileName))
{
}

void ConnectionLog::AddLogRow(bool iconNull, bool toFile, const QString &c1, const QString &c2,
                              const QString &c3, const QString &c4, const QString &c5)
{
    const LogRow row {iconNull ? LogIcon::Null : LogIcon::Used, c1, c2, c3, c4, c5};
    list.appendRow(row);
    if (toFile)
        appendToFile(row);
    list.setLogCommandsEnabled(true);
}

void ConnectionLog::AddUsedRow(const QString &c1, const QString &c2, const QString &c3,
                               const QString &c4, const QString &c5)
{
    list.appendRow({LogIcon::Used, c1, c2, c3, c4, c5});
}

void ConnectionLog::AddInUseRow(const QString &c1, const QString &c2, const QString &c3,
                                const QString &c4, const QString &c5)
{
    list.appendRow({LogIcon::InUse, c1, c2, c3, c4, c5});
}

void ConnectionLog::RemoveLastRow()
{
    list.removeLastRow();
}

void ConnectionLog::AppendToLogFile(const QString &c1, const QString &c2, const QString &c3,
                                    const QString &c4, const QString &c5)
{
    appendToFile({LogIcon::Used, c1, c2, c3, c4, c5});
    list.setLogCommandsEnabled(true);
}

void ConnectionLog::AppendRowsToLogFile(const QList<QStringList> &rows)
{
    for (const QStringList &values : rows)
        AppendToLogFile(values[0], values[1], values[2], values[3], values[4]);
}

QList<QStringList> ConnectionLog::ListedRowValues(int first) const
{
    QList<QStringList> rows;
    for (int index = first; index < list.rowCount(); ++index)
        rows.append(list.rowAt(index).values());
    return rows;
}

void ConnectionLog::ReadLogFile()
{
    if (!QFileInfo::exists(path)) {
        list.setLogCommandsEnabled(false);
        return;
    }
    LogRowStore rows;
    if (!ReadLogFileRows(path, rows))
        Q_EMIT appendFailed(LogReadFailedMessage(path));
    list.appendRows(std::move(rows));
    list.setLogCommandsEnabled(true);
}

bool ConnectionLog::SaveLogAs(const QString &target)
{
    QFile source(path);
    if (OpenRegularFile(source, QIODevice::ReadOnly) != RegularFileOpen::Opened)
        return false;
    const QFileInfo targetInfo(target);
    if (targetInfo.exists() && !targetInfo.isWritable())
        return false;
    // Written beside the target and renamed over it, so a failed copy leaves the old file.
    QSaveFile copy(target);
    if (!copy.open(QIODevice::WriteOnly))
        return false;
    // A Japanese spreadsheet reads a file without a byte-order mark as Shift-JIS: a UTF-8 log
    // is copied behind one. A log carried over from Windows in Shift-JIS is copied as it is,
    // and so is the log onto itself, which its reader takes without a mark.
    bool markDue = QFileInfo(path).canonicalFilePath() != targetInfo.canonicalFilePath();
    QByteArray chunk;
    while (!source.atEnd()) {
        chunk = source.read(1 << 20);
        if (markDue && !chunk.startsWith(Utf8ByteOrderMark)) {
            QStringDecoder utf8(QStringDecoder::Utf8);
            const QString text = utf8.decode(chunk);
            if (!utf8.hasError())
                chunk.prepend(Utf8ByteOrderMark);
        }
        markDue = false;
        if (chunk.isEmpty() || copy.write(chunk) != chunk.size()) {
            copy.cancelWriting();
            break;
        }
    }
    return copy.commit();
}

bool ConnectionLog::DeleteLog()
{
    QFile file(path);
    if (file.exists()) {
        // The mode bits only: the User flags tell what this user may do, which for root is
        // everything, and would come back as the owner's write bit.
        const QFileDevice::Permissions before =
            file.permissions() & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser);
        file.setPermissions(before | QFile::WriteOwner);
        if (!file.remove()) {
            // A file that stays keeps its write protection.
            file.setPermissions(before);
            return false;
        }
    }
    list.clear();
    list.setLogCommandsEnabled(false);
    return true;
}

void ConnectionLog::appendToFile(const LogRow &row)
{
    pendingRows.append(row);
    WritePendingRows();
}

void ConnectionLog::WritePendingRows()
{
    if (pendingRows.isEmpty())
        return;
    QByteArray lines = lineEndMissingAt(path);
    for (const LogRow &row : std::as_const(pendingRows))
        lines += FormatLogFileLine(row);
    QFile file(path);
    bool written = false;
    // Unbuffered, so that nothing is left to be written at close after a failure.
    if (OpenRegularFile(file, QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered)
        == RegularFileOpen::Opened) {
        const qint64 before = file.size();
        written = file.write(lines) == lines.size();
        // A torn line would glue the next row onto it.
        if (!written && !file.isSequential())
            file.resize(before);
        file.close();
    }
    if (written) {
        pendingRows.clear();
        return;
    }
    if (!appendFailureReported) {
        appendFailureReported = true;
        Q_EMIT appendFailed(LogAppendFailedMessage(path));
    }
}
