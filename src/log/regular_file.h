#pragma once

#include <QFile>

// How OpenRegularFile went.
enum class RegularFileOpen { Opened, Missing, NotRegular, Failed };

// Whether a link in the file's place is followed to what it names.
enum class FileLinks { Follow, Refuse };

// Opens `file` on the regular file at its path, for ReadOnly or for WriteOnly | Append (made
// when missing). Opened without waiting, so a FIFO or a device in its place never holds the
// program; such a file, and with FileLinks::Refuse a link, is NotRegular and left closed.
RegularFileOpen OpenRegularFile(QFile &file, QIODevice::OpenMode mode,
                                FileLinks links = FileLinks::Follow);
