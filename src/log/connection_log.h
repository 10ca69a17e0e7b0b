#pragma once

#include "connection_log_model.h"

#include <QObject>
#include <QString>

// The connection log: the list model and the file "ﾛｸﾞ.Csv" in ProgramFolder behind it.
// File rows are five double-quoted values (quotes inside doubled), comma-separated, CRLF,
// written UTF-8; reading also takes a Shift-JIS file from the Windows version.
class ConnectionLog : public QObject
{
    Q_OBJECT

public:
    explicit ConnectionLog(const QString &programFolder, QObject *parent = nullptr);

    ConnectionLogModel *model() { return &list; }
    QString LogFilePath() const { return path; }

    // A "NULL" row when iconNull, else a "使用済" row; selected; appended to the file when
    // toFile; enables the log commands.
    void AddLogRow(bool iconNull, bool toFile, const QString &c1, const QString &c2,
                   const QString &c3, const QString &c4, const QString &c5);
    // A "使用済" row, list only, selected.
    void AddUsedRow(const QString &c1, const QString &c2, const QString &c3, const QString &c4,
                    const QString &c5);
    // A "使用中" row (connection in progress), list only, selected.
    void AddInUseRow(const QString &c1, const QString &c2, const QString &c3, const QString &c4,
                     const QString &c5);
    // Removes the list's last row when it has one.
    void RemoveLastRow();
    // Appends a finished row to the file (file only) and enables the log commands.
    void AppendToLogFile(const QString &c1, const QString &c2, const QString &c3,
                         const QString &c4, const QString &c5);
    // Each five values of `rows` appended to the file, in order.
    void AppendRowsToLogFile(const QList<QStringList> &rows);
    // The values of the list's rows from index `first` on: rows listed now, written later.
    QList<QStringList> ListedRowValues(int first) const;
    // Writes the rows that could not be written to the file (a full disk), in their order;
    // every later append tries them first. Kept until written.
    void WritePendingRows();
    // Start-up: loads every row of the file; without a file, disables the log commands. A file
    // that cannot be read or is not a regular file (a FIFO) is reported through appendFailed.
    void ReadLogFile();

    // Copies the file to path, replacing what is there. False when it failed (the shell
    // then ends silently); on true the shell shows LogSavedMessage(path).
    bool SaveLogAs(const QString &path);
    // Deletes the file (read-only or not), empties the list including an in-use row and
    // disables the log commands. False when the file could not be removed: list unchanged.
    bool DeleteLog();

Q_SIGNALS:
    // A row could not be written to the file, emitted once per run, or the file could not be
    // read at start; with the message text.
    void appendFailed(const QString &message);

private:
    void appendToFile(const LogRow &row);

    ConnectionLogModel list;
    QString path;
    QList<LogRow> pendingRows;
    bool appendFailureReported = false;
};
