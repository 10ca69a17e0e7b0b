#include "connection_checkpoints.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

namespace {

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

QJsonObject toJson(const ConnectionCheckpoint &c)
{
    return {
        {QStringLiteral("entry"), c.entry},
        {QStringLiteral("pid"), c.pid},
        {QStringLiteral("upMoment"), c.upMoment},
        {QStringLiteral("lastSeen"), dateTimeText(c.lastSeen)},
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
    c.pid = o.value(QStringLiteral("pid")).toInteger();
    c.upMoment = o.value(QStringLiteral("upMoment")).toInteger();
    c.lastSeen = readDateTime(o.value(QStringLiteral("lastSeen")));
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

ConnectionCheckpoints::ConnectionCheckpoints(const QString &folder)
    : filePath(QDir(folder).filePath(FileName()))
{
}

QString ConnectionCheckpoints::FileName()
{
    return QStringLiteral("checkpoints.json");
}

void ConnectionCheckpoints::load()
{
    current.reset();
    booked.clear();
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QJsonObject root = QJsonDocument::fromJson(file.readAll()).object();
    if (root.contains(QStringLiteral("connection")))
        current = fromJson(root.value(QStringLiteral("connection")).toObject());
    const QJsonArray links = root.value(QStringLiteral("booked")).toArray();
    for (const QJsonValue &value : links) {
        const QJsonObject link = value.toObject();
        const BookedLink booking {link.value(QStringLiteral("pid")).toInteger(),
                                  readDateTime(link.value(QStringLiteral("seen")))};
        if (booking.pid > 0 && booking.seen.isValid())
            booked.append(booking);
    }
}

bool ConnectionCheckpoints::save()
{
    QJsonObject root;
    if (current)
        root.insert(QStringLiteral("connection"), toJson(*current));
    QJsonArray links;
    for (const BookedLink &link : booked)
        links.append(QJsonObject {{QStringLiteral("pid"), link.pid},
                                  {QStringLiteral("seen"), dateTimeText(link.seen)}});
    root.insert(QStringLiteral("booked"), links);
    QSaveFile file(filePath);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(QJsonDocument(root).toJson(QJsonDocument::Compact));
    return file.commit();
}

void ConnectionCheckpoints::markBooked(qint64 pid, const QDateTime &seen)
{
    if (pid <= 0)
        return;
    booked.append({pid, seen});
    while (booked.size() > BookedLinksKept)
        booked.removeFirst();
}

bool ConnectionCheckpoints::isBooked(qint64 pid, const QDateTime &up, const QDateTime &down) const
{
    for (const BookedLink &link : booked) {
        if (link.pid == pid && up.addSecs(-SlackSeconds) <= link.seen
            && link.seen <= down.addSecs(SlackSeconds))
            return true;
    }
    return false;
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
