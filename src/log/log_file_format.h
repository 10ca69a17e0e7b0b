#pragma once

#include "log_row.h"
#include "log_row_store.h"

#include <QByteArray>
#include <QString>

// One file row: the five values in double quotes (a quote inside doubled), separated by
// commas, ended by CRLF, in UTF-8.
QByteArray FormatLogFileLine(const LogRow &row);

// Adds every row of the file at path to rows, one row per line: a line's quoted or plain
// values in turn, missing values empty and values past the fifth dropped; a quote left
// open ends with its line; a byte order mark at the start of a line is passed over. A file
// that is not all UTF-8 is taken line by line: a line is Shift-JIS (a row of the Windows
// version) when it is Shift-JIS and either not UTF-8 but for a few damaged bytes, or Japanese
// text (kana, kanji, ASCII) where UTF-8 does not read as such; else it is UTF-8.
// False when the file cannot be opened or is not a regular file (a FIFO in its place never
// holds the reader).
bool ReadLogFileRows(const QString &path, LogRowStore &rows);
