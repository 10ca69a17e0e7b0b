#include "reader_inputs.h"

#include "connection_checkpoints.h"
#include "fake_prompts.h"
#include "selvic_dial_up.h"

#include <QDir>
#include <QFile>

namespace {

// A fixed present, so that what a file is judged by does not depend on the day it runs.
const QDateTime Now(QDate(2027, 1, 15), QTime(12, 0));

// In place and not synced, so that the fuzzers stay fast.
bool writeWhole(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

} // namespace

CheckpointsRead ReadAsCheckpoints(const QString &folder, const QByteArray &bytes)
{
    FakePrompts prompts;
    ConnectionCheckpoints checkpoints(folder, &prompts);
    CheckpointsRead read;
    if (!writeWhole(checkpoints.path(), bytes))
        return read;
    checkpoints.load(Now);
    read.connection = checkpoints.current.has_value();
    read.bookedLinks = checkpoints.booked.size();
    read.rejected = !prompts.shown.isEmpty() || !QFile::exists(checkpoints.path());
    // The file and whatever was kept aside of it.
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    return read;
}

std::unique_ptr<DialUp> LoadLibraryFrom(const QString &folder)
{
    QString error;
    return SelvicDialUp::load(folder, error);
}

qsizetype ReadAsLinkRecords(DialUp &dialUp, const QString &root, const QByteArray &bytes)
{
    const QString folder = root + QStringLiteral("/var/lib/kavelin");
    if (!QDir().mkpath(folder) || !writeWhole(folder + QStringLiteral("/links"), bytes))
        return 0;
    return dialUp.recordedLinks().size();
}
