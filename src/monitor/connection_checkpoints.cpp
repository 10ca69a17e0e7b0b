#include "connection_checkpoints.h"

#include "prompts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

#include <cmath>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The most the library reports: 32767 hours and 59 minutes and seconds.
constexpr qint64 MaxElapsedSeconds = 32767LL * 3600 + 3599;
// Names for the file kept aside: "checkpoints.json.damaged", "…damaged-2" and on.
constexpr int KeptCopyAttempts = 100;

enum class FileRead { Missing, Read, Rejected };

// Reads `path` when it is a regular file of at most maxBytes; opened without waiting, so a
// FIFO or a device in its place never blocks.
FileRead readRegularFile(const QString &path, qint64 maxBytes, QByteArray &bytes)
{
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return errno == ENOENT ? FileRead::Missing : FileRead::Rejected;
    struct stat info {};
    bool ok = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size <= maxBytes;
    bytes.clear();
    while (ok) {
        char buffer[65536];
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            ok = got == 0;
            break;
        }
        bytes.append(buffer, got);
        ok = bytes.size() <= maxBytes;
    }
    ::close(fd);
    return ok ? FileRead::Read : FileRead::Rejected;
}

bool finiteNonNegative(double value)
{
    return std::isfinite(value) && value >= 0;
}

QString rejectedText(const QString &path, const QString &kept)
{
    const QString head = QStringLiteral("接続の記録「%1」を読み取れないか、内容が正しくありませんでした。"
                                        "この記録からは接続を計上しません。\n")
                             .arg(QDir::toNativeSeparators(path));
    if (kept.isEmpty())
        return head + QStringLiteral("元のファイルを別の名前で残せませんでした。");
    return head + QStringLiteral("元のファイルは「%1」として残してあります。")
                      .arg(QDir::toNativeSeparators(kept));
}

QString saveFailedText(const QString &path, const QString &reason)
{
    return QStringLiteral("接続の記録「%1」に保存できませんでした（%2）。\n"
                          "このまま終了させられると、接続中の料金が計上されないことがあります。")
        .arg(QDir::toNativeSeparators(path), reason);
}

QJsonArray zoneArray(const ZoneValues &values)
{
    QJsonArray array;
    for (int zone = FirstZone; zone <= LastZone; ++zone)
        array.append(values[zone]);
    return array;
}

ZoneValues readZones(const QJsonValue &value)
{
    ZoneValues values {};
    const QJsonArray array = value.toArray();
    for (int zone = FirstZone; zone <= LastZone && zone - FirstZone < array.size(); ++zone)
        values[zone] = array[zone - FirstZone].toDouble();
    return values;
}

QString dateTimeText(const QDateTime &time)
{
    return time.toString(Qt::ISODate);
}

QDateTime readDateTime(const QJsonValue &value)
{
    return QDateTime::fromString(value.toString(), Qt::ISODate);
}

QJsonObject linkJson(const LinkIdentity &link)
{
    return {{QStringLiteral("boot"), link.bootId},
            {QStringLiteral("pid"), link.pid},
            {QStringLiteral("start"), link.startTicks}};
}

LinkIdentity readLink(const QJsonValue &value)
{
    const QJsonObject o = value.toObject();
    LinkIdentity link;
    link.bootId = o.value(QStringLiteral("boot")).toString();
    link.pid = o.value(QStringLiteral("pid")).toInteger();
    link.startTicks = o.value(QStringLiteral("start")).toInteger();
    return link;
}

QJsonObject toJson(const ConnectionCheckpoint &c)
{
    return {
        {QStringLiteral("entry"), c.entry},
        {QStringLiteral("link"), linkJson(c.link)},
        {QStringLiteral("upBoot"), c.upBoot},
        {QStringLiteral("lastSeen"), dateTimeText(c.lastSeen)},
        {QStringLiteral("bootSeen"), c.bootSeen},
        {QStringLiteral("lineElapsed"), c.lineElapsed},
        {QStringLiteral("segmentStart"), dateTimeText(c.segmentStart)},
        {QStringLiteral("zone"), c.zone},
        {QStringLiteral("zoneChanged"), c.zoneChanged},
        {QStringLiteral("zoneOffset"), c.zoneOffset},
        {QStringLiteral("monthRolled"), c.monthRolled},
        {QStringLiteral("monthOffset"), c.monthOffset},
        {QStringLiteral("connectionMonth"), c.connectionMonth.toString(Qt::ISODate)},
        {QStringLiteral("TotalMoney"), c.totalMoney},
        {QStringLiteral("TotalTime"), c.totalTime},
        {QStringLiteral("TotalTimeZoneTime"), zoneArray(c.zoneTime)},
        {QStringLiteral("TotalTimeZoneMoney"), zoneArray(c.zoneMoney)},
        {QStringLiteral("StaticTimeZoneOverTime"), zoneArray(c.zoneOverTime)},
        {QStringLiteral("IncludedStaticRate"), c.includedStaticRate},
        {QStringLiteral("LastAccessDateAndTime"), c.lastAccessDateAndTime},
        {QStringLiteral("TotalBeforeMonthMoney"), c.totalBeforeMonthMoney},
        {QStringLiteral("TotalBeforeMonthTime"), c.totalBeforeMonthTime},
        {QStringLiteral("closedRow"), QJsonArray::fromStringList(c.closedRow)},
        {QStringLiteral("ended"), c.ended},
    };
}

std::optional<ConnectionCheckpoint> fromJson(const QJsonObject &o)
{
    ConnectionCheckpoint c;
    c.entry = o.value(QStringLiteral("entry")).toString();
    c.link = readLink(o.value(QStringLiteral("link")));
    c.upBoot = o.value(QStringLiteral("upBoot")).toInteger(-1);
    c.lastSeen = readDateTime(o.value(QStringLiteral("lastSeen")));
    c.bootSeen = o.value(QStringLiteral("bootSeen")).toInteger(-1);
    c.lineElapsed = qint32(o.value(QStringLiteral("lineElapsed")).toInteger());
    c.segmentStart = readDateTime(o.value(QStringLiteral("segmentStart")));
    c.zone = qBound(FirstZone, int(o.value(QStringLiteral("zone")).toInteger(1)), LastZone);
    c.zoneChanged = o.value(QStringLiteral("zoneChanged")).toBool();
    c.zoneOffset = qint32(o.value(QStringLiteral("zoneOffset")).toInteger());
    c.monthRolled = o.value(QStringLiteral("monthRolled")).toBool();
    c.monthOffset = qint32(o.value(QStringLiteral("monthOffset")).toInteger());
    c.connectionMonth = QDate::fromString(o.value(QStringLiteral("connectionMonth")).toString(),
                                          Qt::ISODate);
    c.totalMoney = o.value(QStringLiteral("TotalMoney")).toDouble();
    c.totalTime = o.value(QStringLiteral("TotalTime")).toDouble();
    c.zoneTime = readZones(o.value(QStringLiteral("TotalTimeZoneTime")));
    c.zoneMoney = readZones(o.value(QStringLiteral("TotalTimeZoneMoney")));
    c.zoneOverTime = readZones(o.value(QStringLiteral("StaticTimeZoneOverTime")));
    c.includedStaticRate = o.value(QStringLiteral("IncludedStaticRate")).toBool();
    c.lastAccessDateAndTime = o.value(QStringLiteral("LastAccessDateAndTime")).toString();
    c.totalBeforeMonthMoney = o.value(QStringLiteral("TotalBeforeMonthMoney")).toDouble();
    c.totalBeforeMonthTime = o.value(QStringLiteral("TotalBeforeMonthTime")).toDouble();
    for (const QJsonValue &value : o.value(QStringLiteral("closedRow")).toArray())
        c.closedRow.append(value.toString());
    c.ended = o.value(QStringLiteral("ended")).toBool();
    if (c.entry.isEmpty() || !c.lastSeen.isValid() || !c.segmentStart.isValid()
        || (!c.closedRow.isEmpty() && c.closedRow.size() != 5))
        return std::nullopt;
    return c;
}

} // namespace

bool PlausibleCheckpoint(const ConnectionCheckpoint &c, const QDateTime &now)
{
    const qint64 slack = ConnectionCheckpoints::SlackSeconds;
    if (c.lineElapsed < 0 || c.lineElapsed > MaxElapsedSeconds)
        return false;
    // The line's time runs on the boot clock: no link lasted longer than its boot.
    if (c.bootSeen >= 0 && c.lineElapsed > c.bootSeen + slack)
        return false;
    if (c.bootSeen < -1 || c.upBoot < -1 || c.link.pid < 0 || c.link.startTicks < 0)
        return false;
    // The line came up before it was last seen, on the same boot clock.
    if (c.upBoot >= 0 && c.bootSeen >= 0 && c.upBoot > c.bootSeen)
        return false;
    // Only the offset of the split in force counts: the other may be left from an earlier
    // connection.
    const qint32 offset = c.zoneChanged ? c.zoneOffset : c.monthRolled ? c.monthOffset : 0;
    if (offset < 0 || offset > c.lineElapsed)
        return false;
    if (now.isValid() && c.lastSeen > now.addSecs(ConnectionCheckpoints::MaxClockStepSeconds))
        return false;
    if (!c.connectionMonth.isValid() || c.connectionMonth.day() != 1)
        return false;
    for (const double value : {c.totalMoney, c.totalTime, c.totalBeforeMonthMoney,
                               c.totalBeforeMonthTime})
        if (!finiteNonNegative(value))
            return false;
    for (int zone = FirstZone; zone <= LastZone; ++zone) {
        if (!finiteNonNegative(c.zoneTime[zone]) || !finiteNonNegative(c.zoneMoney[zone])
            || !finiteNonNegative(c.zoneOverTime[zone]))
            return false;
    }
    return true;
}

ConnectionCheckpoints::ConnectionCheckpoints(const QString &folder, Prompts *prompts)
    : filePath(QDir(folder).filePath(FileName())), prompts(prompts)
{
}

QString ConnectionCheckpoints::FileName()
{
    return QStringLiteral("checkpoints.json");
}

void ConnectionCheckpoints::load(const QDateTime &now)
{
    current.reset();
    booked.clear();
    QByteArray bytes;
    const FileRead read = readRegularFile(filePath, MaxFileBytes, bytes);
    if (read == FileRead::Missing)
        return;
    QJsonParseError error {};
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (read == FileRead::Rejected || error.error != QJsonParseError::NoError
        || !document.isObject()) {
        reject(filePath);
        return;
    }
    const QJsonObject root = document.object();
    if (root.contains(QStringLiteral("connection"))) {
        current = fromJson(root.value(QStringLiteral("connection")).toObject());
        if (!current || !PlausibleCheckpoint(*current, now)) {
            current.reset();
            reject(filePath);
            return;
        }
    }
    const QJsonArray links = root.value(QStringLiteral("booked")).toArray();
    for (const QJsonValue &value : links) {
        const QJsonObject link = value.toObject();
        const LinkBooking booking {readLink(link.value(QStringLiteral("link"))),
                                   link.value(QStringLiteral("upBoot")).toInteger(-1),
                                   link.value(QStringLiteral("seconds")).toInteger(-1)};
        if (!booking.link.isNull() && booking.upBoot >= -1 && booking.seconds >= 0
            && booking.seconds <= MaxElapsedSeconds)
            booked.append(booking);
    }
}

void ConnectionCheckpoints::reject(const QString &path)
{
    const QString base = path + QLatin1String(".damaged");
    QString kept;
    for (int attempt = 1; attempt <= KeptCopyAttempts && kept.isEmpty(); ++attempt) {
        const QString name =
            attempt == 1 ? base : base + QLatin1Char('-') + QString::number(attempt);
        if (QFileInfo::exists(name) || QFileInfo(name).isSymLink())
            continue;
        if (::rename(QFile::encodeName(path).constData(), QFile::encodeName(name).constData())
            == 0)
            kept = name;
        else
            break;
    }
    if (rejectReported)
        return;
    rejectReported = true;
    report(rejectedText(path, kept));
}

void ConnectionCheckpoints::report(const QString &text)
{
    if (prompts)
        prompts->tell(text, PromptIcon::Exclamation);
}

bool ConnectionCheckpoints::save()
{
    QJsonObject root;
    if (current)
        root.insert(QStringLiteral("connection"), toJson(*current));
    QJsonArray links;
    for (const LinkBooking &booking : booked)
        links.append(QJsonObject {{QStringLiteral("link"), linkJson(booking.link)},
                                  {QStringLiteral("upBoot"), booking.upBoot},
                                  {QStringLiteral("seconds"), booking.seconds}});
    root.insert(QStringLiteral("booked"), links);
    QSaveFile file(filePath);
    const QByteArray text = QJsonDocument(root).toJson(QJsonDocument::Compact);
    // commit() does not notice a failure of its own final flush (disk full), so the flush
    // is checked here; an uncommitted QSaveFile leaves the old file in place.
    if (file.open(QIODevice::WriteOnly) && file.write(text) == text.size() && file.flush()
        && file.commit())
        return true;
    if (!saveFailureReported) {
        saveFailureReported = true;
        report(saveFailedText(filePath, file.errorString()));
    }
    return false;
}

bool ConnectionCheckpoints::SameCall(const LinkIdentity &link, qint64 upBoot,
                                     const LinkIdentity &other, qint64 otherUpBoot,
                                     qint64 otherSeconds)
{
    if (link.isNull() || link != other)
        return false;
    return upBoot < 0 || otherUpBoot < 0 || qAbs(upBoot - otherUpBoot) <= SlackSeconds
        || (upBoot > otherUpBoot && upBoot < otherUpBoot + otherSeconds);
}

void ConnectionCheckpoints::markBooked(const LinkIdentity &link, qint64 upBoot, qint64 seconds)
{
    if (link.isNull())
        return;
    LinkBooking booking {link, qMax<qint64>(-1, upBoot), qMax<qint64>(0, seconds)};
    // Only a mark that knows the up moment as this one does is this call's own: a mark
    // without one may be of an earlier call of the same pppd. The call keeps the up moment
    // it was first marked with, so readings a second apart never move it.
    for (qsizetype index = 0; index < booked.size(); ++index) {
        const LinkBooking &mark = booked[index];
        if ((mark.upBoot < 0) == (booking.upBoot < 0)
            && SameCall(link, booking.upBoot, mark.link, mark.upBoot, mark.seconds)) {
            booking.upBoot = mark.upBoot;
            booking.seconds = qMax(booking.seconds, mark.seconds);
            booked.removeAt(index);
            break;
        }
    }
    booked.append(booking);
    while (booked.size() > BookedLinksKept)
        booked.removeFirst();
}

std::optional<qint64> ConnectionCheckpoints::bookedSeconds(const LinkIdentity &link,
                                                           qint64 upBoot) const
{
    // The call's own mark before one that names only its pppd.
    const LinkBooking *found = nullptr;
    for (const LinkBooking &booking : booked) {
        if (SameCall(link, upBoot, booking.link, booking.upBoot, booking.seconds)
            && (!found || (found->upBoot < 0 && booking.upBoot >= 0)))
            found = &booking;
    }
    return found ? std::optional<qint64>(found->seconds) : std::nullopt;
}

void TakeBookedTotals(ConnectionCheckpoint &checkpoint, const ConnectionRecord &record)
{
    checkpoint.totalMoney = record.TotalMoney;
    checkpoint.totalTime = record.TotalTime;
    checkpoint.zoneTime = record.TotalTimeZoneTime;
    checkpoint.zoneMoney = record.TotalTimeZoneMoney;
    checkpoint.zoneOverTime = record.StaticTimeZoneOverTime;
    checkpoint.includedStaticRate = record.IncludedStaticRate;
    checkpoint.lastAccessDateAndTime = record.LastAccessDateAndTime;
    checkpoint.totalBeforeMonthMoney = record.TotalBeforeMonthMoney;
    checkpoint.totalBeforeMonthTime = record.TotalBeforeMonthTime;
}

void RestoreBookedTotals(const ConnectionCheckpoint &checkpoint, ConnectionRecord &record)
{
    record.TotalMoney = checkpoint.totalMoney;
    record.TotalTime = checkpoint.totalTime;
    record.TotalTimeZoneTime = checkpoint.zoneTime;
    record.TotalTimeZoneMoney = checkpoint.zoneMoney;
    record.StaticTimeZoneOverTime = checkpoint.zoneOverTime;
    record.IncludedStaticRate = checkpoint.includedStaticRate;
    record.LastAccessDateAndTime = checkpoint.lastAccessDateAndTime;
    record.TotalBeforeMonthMoney = checkpoint.totalBeforeMonthMoney;
    record.TotalBeforeMonthTime = checkpoint.totalBeforeMonthTime;
    ResetRunningCopies(record);
}
