#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

class DialUp;

// Bytes handed to the program's own readers of files that others may have written or
// damaged, as they read them at start: the checkpoints file of a data folder and the pppd
// hooks' records under a root folder.

struct CheckpointsRead
{
    bool connection = false;
    qsizetype bookedLinks = 0;
    // The file was reported and kept aside, not read.
    bool rejected = false;
};

// Writes the bytes as the checkpoints file of `folder`, loads it and clears the folder again.
CheckpointsRead ReadAsCheckpoints(const QString &folder, const QByteArray &bytes);

// libselvic.so from `folder`, for the records reader; null when it does not load.
std::unique_ptr<DialUp> LoadLibraryFrom(const QString &folder);

// Writes the bytes as the hooks' records file under `root` (which SELVIC_ROOT must name) and
// reads them through the library; the number of links read.
qsizetype ReadAsLinkRecords(DialUp &dialUp, const QString &root, const QByteArray &bytes);
