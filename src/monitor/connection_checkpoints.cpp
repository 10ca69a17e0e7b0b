#include "connection_checkpoints.h"

#include "prompts.h"
#include "regular_file.h"
#include "value_text.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

#include <cmath>
#include <cstdio>

namespace {

// The most the library reports: 32767 hours and 59 minutes and seconds.
constexpr qint64 MaxElapsedSeconds = 32767LL * 3600 + 3599;
// Names for the file kept aside: "checkpoints.json.damaged", "…damaged-2" and on.
constexpr int KeptCopyAttempts = 100;

enum class FileRead { Missing, Read, Rejected };

// Reads `path` when it is a regular file of at most maxBytes, opened without waiting (a
// FIFO or a device in its place never blocks) and not through a link: Kavelin alone writes
// it, so a link in its place is no file of its.
FileRead readRegularFile(const QString &path, qint64 maxBytes, QByteArray &bytes)
{
    QFile file(path);
    switch (OpenRegularFile(file, QIODevice::ReadOnly, FileLinks::Refuse)) {
    case RegularFileOpen::Opened:
        break;
    case RegularFileOpen::Missing:
        return FileRead::Missing;
    case RegularFileOpen::NotRegular:
    case RegularFileOpen::Failed:
        return FileRead::Rejected;
    }
    bytes = file.read(maxBytes + 1);
    return file.error() == QFileDevice::NoError && bytes.size() <= maxBytes ? FileRead::Read
                                                                            : FileRead::Rejected;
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

// The link, when it came up, and how far it is booked: its seconds up to the moment last seen.
void writeLinkMark(QJsonObject &o, const ConnectionCheckpoint &c)
{
    o.insert(QStringLiteral("entry"), c.entry);
    o.insert(QStringLiteral("link"), linkJson(c.link));
    o.insert(QStringLiteral("upBoot"), c.upBoot);
    o.insert(QStringLiteral("lastSeen"), dateTimeText(c.lastSeen));
    o.insert(QStringLiteral("bootSeen"), c.bootSeen);
    o.insert(QStringLiteral("lineElapsed"), c.lineElapsed);
}

void readLinkMark(const QJsonObject &o, ConnectionCheckpoint &c)
{
    c.entry = o.value(QStringLiteral("entry")).toString();
    c.link = readLink(o.value(QStringLiteral("link")));
    c.upBoot = o.value(QStringLiteral("upBoot")).toInteger(-1);
    c.lastSeen = readDateTime(o.value(QStringLiteral("lastSeen")));
    c.bootSeen = o.value(QStringLiteral("bootSeen")).toInteger(-1);
    c.lineElapsed = qint32(o.value(QStringLiteral("lineElapsed")).toInteger());
}

const QString TotalsKey = QStringLiteral("totals");

QJsonObject totalsJson(const SettingTexts &texts)
{
    QJsonObject totals;
    for (const auto &[key, text] : texts)
        totals.insert(key, text);
    return totals;
}

// The stored text of one booked total. Files written before the totals had an object of
// their own hold each as a field of the connection, a number or a flag under the same key,
// a zone's at its place in an array: "TotalTimeZoneTime 2" is the second of
// "TotalTimeZoneTime".
QString totalText(const QJsonObject &connection, const QString &key)
{
    QJsonValue value = connection.value(TotalsKey)[key];
    if (!connection.contains(TotalsKey)) {
        const qsizetype blank = key.indexOf(QLatin1Char(' '));
        value = blank < 0 ? connection.value(key)
                          : connection.value(key.left(blank))[key.mid(blank + 1).toInt() - 1];
    }
    if (value.isBool())
        return BooleanText(value.toBool());
    if (value.isDouble())
        return NumberText(value.toDouble());
    return value.toString();
}

// Read as the settings file is, and kept as its save writes them.
SettingTexts readTotals(const QJsonObject &connection)
{
    ConnectionRecord booked;
    ReadEntryTotals(booked,
                    [&connection](const QString &key) { return totalText(connection, key); });
    return EntryTotalsTexts(booked);
}

// A month's opening rows and the entries it opened, as a split and an opening outside a
// connection both keep them.
void writeOpening(QJsonObject &o, const QList<QStringList> &rows,
                  const QList<std::pair<QString, SettingTexts>> &entries)
{
    QJsonArray opening;
    for (const QStringList &row : rows)
        opening.append(QJsonArray::fromStringList(row));
    o.insert(QStringLiteral("openingRows"), opening);
    QJsonArray opened;
    for (const auto &[entry, totals] : entries)
        opened.append(
            QJsonObject {{QStringLiteral("entry"), entry}, {TotalsKey, totalsJson(totals)}});
    o.insert(QStringLiteral("openedEntries"), opened);
}

void readOpening(const QJsonObject &o, QList<QStringList> &rows,
                 QList<std::pair<QString, SettingTexts>> &entries)
{
    for (const QJsonValue &row : o.value(QStringLiteral("openingRows")).toArray()) {
        rows.append(QStringList());
        for (const QJsonValue &value : row.toArray())
            rows.last().append(value.toString());
    }
    for (const QJsonValue &value : o.value(QStringLiteral("openedEntries")).toArray()) {
        const QJsonObject opened = value.toObject();
        entries.append({opened.value(QStringLiteral("entry")).toString(), readTotals(opened)});
    }
}

// The open segment, the split in force, the rows being written, the other entries whose month
// the split opened, whether the line is down and whether the user kept it at its budget.
void writeSegment(QJsonObject &o, const ConnectionCheckpoint &c)
{
    o.insert(QStringLiteral("segmentStart"), dateTimeText(c.segmentStart));
    o.insert(QStringLiteral("zone"), c.zone);
    o.insert(QStringLiteral("zoneChanged"), c.zoneChanged);
    o.insert(QStringLiteral("zoneOffset"), c.zoneOffset);
    o.insert(QStringLiteral("monthRolled"), c.monthRolled);
    o.insert(QStringLiteral("monthOffset"), c.monthOffset);
    o.insert(QStringLiteral("connectionMonth"), c.connectionMonth.toString(Qt::ISODate));
    o.insert(QStringLiteral("closedRow"), QJsonArray::fromStringList(c.closedRow));
    writeOpening(o, c.openingRows, c.openedEntries);
    o.insert(QStringLiteral("ended"), c.ended);
    o.insert(QStringLiteral("budgetKept"), c.budgetKept);
}

void readSegment(const QJsonObject &o, ConnectionCheckpoint &c)
{
    c.segmentStart = readDateTime(o.value(QStringLiteral("segmentStart")));
    c.zone = qBound(FirstZone, int(o.value(QStringLiteral("zone")).toInteger(1)), LastZone);
    c.zoneChanged = o.value(QStringLiteral("zoneChanged")).toBool();
    c.zoneOffset = qint32(o.value(QStringLiteral("zoneOffset")).toInteger());
    c.monthRolled = o.value(QStringLiteral("monthRolled")).toBool();
    c.monthOffset = qint32(o.value(QStringLiteral("monthOffset")).toInteger());
    c.connectionMonth = QDate::fromString(o.value(QStringLiteral("connectionMonth")).toString(),
                                          Qt::ISODate);
    for (const QJsonValue &value : o.value(QStringLiteral("closedRow")).toArray())
        c.closedRow.append(value.toString());
    readOpening(o, c.openingRows, c.openedEntries);
    c.ended = o.value(QStringLiteral("ended")).toBool();
    c.budgetKept = o.value(QStringLiteral("budgetKept")).toBool();
}

QJsonObject toJson(const ConnectionCheckpoint &c)
{
    QJsonObject o;
    writeLinkMark(o, c);
    writeSegment(o, c);
    o.insert(TotalsKey, totalsJson(c.bookedTotals));
    return o;
}

// Rows of five values each, and entries that are named.
bool wellFormedOpening(const QList<QStringList> &rows,
                       const QList<std::pair<QString, SettingTexts>> &entries)
{
    for (const QStringList &row : rows) {
        if (row.size() != 5)
            return false;
    }
    for (const auto &[entry, totals] : entries) {
        if (entry.isEmpty())
            return false;
    }
    return true;
}

std::optional<ConnectionCheckpoint> fromJson(const QJsonObject &o)
{
    ConnectionCheckpoint c;
    readLinkMark(o, c);
    readSegment(o, c);
    c.bookedTotals = readTotals(o);
    if (c.entry.isEmpty() || !c.lastSeen.isValid() || !c.segmentStart.isValid()
        || (!c.closedRow.isEmpty() && c.closedRow.size() != 5)
        || ((!c.openingRows.isEmpty() || !c.openedEntries.isEmpty()) && c.closedRow.isEmpty()))
        return std::nullopt;
    if (!wellFormedOpening(c.openingRows, c.openedEntries))
        return std::nullopt;
    return c;
}

// Totals no booking can make negative.
bool plausibleTotals(const SettingTexts &totals)
{
    ConnectionRecord booked;
    RestoreTotals(totals, booked);
    for (const double value : {booked.TotalMoney, booked.TotalTime, booked.TotalBeforeMonthMoney,
                               booked.TotalBeforeMonthTime})
        if (!finiteNonNegative(value))
            return false;
    for (int zone = FirstZone; zone <= LastZone; ++zone) {
        if (!finiteNonNegative(booked.TotalTimeZoneTime[zone])
            || !finiteNonNegative(booked.TotalTimeZoneMoney[zone])
            || !finiteNonNegative(booked.StaticTimeZoneOverTime[zone]))
            return false;
    }
    return true;
}

bool plausibleEntries(const QList<std::pair<QString, SettingTexts>> &entries)
{
    for (const auto &[entry, totals] : entries) {
        if (!plausibleTotals(totals))
            return false;
    }
    return true;
}

const QString MonthOpeningKey = QStringLiteral("monthOpening");
const QString SettledKey = QStringLiteral("settledUpTo");

QJsonObject openingJson(const MonthOpening &opening)
{
    QJsonObject o {{QStringLiteral("stamp"), opening.stamp}};
    writeOpening(o, opening.rows, opening.entries);
    return o;
}

// A month opening as written, unless it is not whole or holds totals no booking can make.
std::optional<MonthOpening> readMonthOpening(const QJsonObject &o)
{
    MonthOpening opening;
    opening.stamp = o.value(QStringLiteral("stamp")).toString();
    readOpening(o, opening.rows, opening.entries);
    if (opening.stamp.isEmpty() || opening.rows.isEmpty()
        || !wellFormedOpening(opening.rows, opening.entries)
        || !plausibleEntries(opening.entries))
        return std::nullopt;
    return opening;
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
    if (!plausibleTotals(c.bookedTotals))
        return false;
    return plausibleEntries(c.openedEntries);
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
    opening.reset();
    booked.clear();
    settledUpTo.clear();
    ledgerKept = false;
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
    if (root.contains(MonthOpeningKey)) {
        opening = readMonthOpening(root.value(MonthOpeningKey).toObject());
        if (!opening) {
            current.reset();
            reject(filePath);
            return;
        }
    }
    ledgerKept = root.contains(QStringLiteral("booked"));
    const QJsonObject boots = root.value(SettledKey).toObject();
    for (auto boot = boots.begin(); boot != boots.end(); ++boot) {
        if (!boot.key().isEmpty() && boot.value().toInteger(-1) >= 0)
            settledUpTo.append({boot.key(), boot.value().toInteger()});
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
    if (opening)
        root.insert(MonthOpeningKey, openingJson(*opening));
    QJsonArray links;
    for (const LinkBooking &booking : booked)
        links.append(QJsonObject {{QStringLiteral("link"), linkJson(booking.link)},
                                  {QStringLiteral("upBoot"), booking.upBoot},
                                  {QStringLiteral("seconds"), booking.seconds}});
    root.insert(QStringLiteral("booked"), links);
    QJsonObject boots;
    for (const auto &[boot, upBoot] : settledUpTo)
        boots.insert(boot, upBoot);
    root.insert(SettledKey, boots);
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

bool ConnectionCheckpoints::SameCall(const LinkIdentity &link, qint64 upBoot, qint64 seconds,
                                     const LinkIdentity &other, qint64 otherUpBoot,
                                     qint64 otherSeconds)
{
    if (link.isNull() || link != other)
        return false;
    const auto upWhile = [](qint64 up, qint64 otherUp, qint64 otherFor) {
        return up > otherUp && up < otherUp + otherFor;
    };
    return upBoot < 0 || otherUpBoot < 0 || upBoot == otherUpBoot
        || upWhile(upBoot, otherUpBoot, otherSeconds) || upWhile(otherUpBoot, upBoot, seconds);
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
            && SameCall(link, booking.upBoot, booking.seconds, mark.link, mark.upBoot,
                        mark.seconds)) {
            booking.upBoot = mark.upBoot;
            booking.seconds = qMax(booking.seconds, mark.seconds);
            booked.removeAt(index);
            break;
        }
    }
    booked.append(booking);
    while (booked.size() > BookedLinksKept) {
        const LinkBooking gone = booked.takeFirst();
        if (gone.upBoot >= 0)
            settleUpTo(gone.link.bootId, gone.upBoot);
    }
}

void ConnectionCheckpoints::settleUpTo(const QString &boot, qint64 upBoot)
{
    for (qsizetype index = 0; index < settledUpTo.size(); ++index) {
        if (settledUpTo[index].first == boot) {
            upBoot = qMax(upBoot, settledUpTo.takeAt(index).second);
            break;
        }
    }
    settledUpTo.append({boot, upBoot});
    while (settledUpTo.size() > BookedLinksKept)
        settledUpTo.removeFirst();
}

bool ConnectionCheckpoints::settled(const LinkIdentity &link, qint64 upBoot,
                                    qint64 seconds) const
{
    if (bookedSeconds(link, upBoot, seconds))
        return true;
    if (link.isNull() || upBoot < 0)
        return false;
    for (const auto &[boot, upTo] : settledUpTo) {
        if (boot == link.bootId)
            return upBoot <= upTo;
    }
    return false;
}

std::optional<qint64> ConnectionCheckpoints::bookedSeconds(const LinkIdentity &link,
                                                           qint64 upBoot, qint64 seconds) const
{
    // The call's own mark before one that names only its pppd, and of two readings of its up
    // moment the one that holds more.
    const LinkBooking *found = nullptr;
    for (const LinkBooking &booking : booked) {
        if (!SameCall(link, upBoot, seconds, booking.link, booking.upBoot, booking.seconds))
            continue;
        if (!found || (found->upBoot < 0 && booking.upBoot >= 0)
            || ((found->upBoot < 0) == (booking.upBoot < 0) && booking.seconds > found->seconds))
            found = &booking;
    }
    return found ? std::optional<qint64>(found->seconds) : std::nullopt;
}

void TakeBookedTotals(ConnectionCheckpoint &checkpoint, const ConnectionRecord &record)
{
    checkpoint.bookedTotals = EntryTotalsTexts(record);
}

void RestoreBookedTotals(const ConnectionCheckpoint &checkpoint, ConnectionRecord &record)
{
    RestoreTotals(checkpoint.bookedTotals, record);
}

void RestoreTotals(const SettingTexts &totals, ConnectionRecord &record)
{
    ReadEntryTotals(record, [&totals](const QString &key) {
        for (const auto &[name, text] : totals) {
            if (name == key)
                return text;
        }
        return QString();
    });
    ResetRunningCopies(record);
}
