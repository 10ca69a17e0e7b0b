#pragma once

#include "log_file_format.h"

#include <QList>

// The rows of the log file at path, as read back, in file order; none when it is missing.
// Needs the log library (kavelin_log), which the code under test links.
inline QList<LogRow> LogFileRows(const QString &path)
{
    LogRowStore store;
    ReadLogFileRows(path, store);
    QList<LogRow> rows;
    for (qsizetype row = 0; row < store.size(); ++row)
        rows.append(store.row(row));
    return rows;
}
