// Random calls, tariffs, kills, restarts, redials and clock steps against a small reference
// of what each call costs: every call is booked once, to the second and the yen, in the
// totals and in the log's rows alike, whatever step a kill interrupted, however the wall
// clock was set while Kavelin was down (also after calls it had not booked yet), and however
// soon one pppd redialled.
#include "booking_reference.h"
#include "kavelin_run.h"
#include "file_bytes.h"
#include "log_file_rows.h"
#include "value_text.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QTest>

#include <memory>

namespace {

const QString Entry = QStringLiteral(u"ぷらら 市内");

// The data folder, the settings store and the line that outlive each run of Kavelin, and the
// run in progress, if any. Dropping the run is a kill: only what it wrote stays.
class World
{
public:
    World() : dialUp(clock) { clock.bootAt = QDateTime(QDate(2026, 6, 1), QTime(0, 0)); }

    void addEntry(const BookingReference::Tariff &tariff, const QDateTime &lastUsed)
    {
        MonitorRig rig;
        ConnectionRecord &record = rig.addEntry(Entry, tariff.rateKind);
        record.NoStaticKind = tariff.unitKind;
        record.NoStaticRateMoney = tariff.unitMoney;
        record.TelephoneMoneyNoHoliday = 1;
        for (int zone = FirstZone; zone <= 3; ++zone) {
            record.TelephoneKind[zone] = tariff.telephoneKind[zone];
            record.TelephoneKindUnit[zone] = tariff.telephoneUnit[zone];
            record.TelephoneMoney[zone] = tariff.telephoneMoney[zone];
        }
        clock.set(lastUsed);
        SaveConnectionRecord(rig.state.table, 0, store, clock);
        record.LastAccessDateAndTime = GeneralDateTimeText(lastUsed);
        SaveEntryTotals(rig.state.table, 0, store);
    }

    void start(const QDateTime &when)
    {
        run.reset();
        clock.set(when);
        run = std::make_unique<Run>(folder.path(), store, clock, dialUp, 1);
    }
    void kill() { run.reset(); }
    bool running() const { return bool(run); }

    void tick(const QDateTime &when)
    {
        clock.set(when);
        if (run)
            run->monitor.MonitorTick();
    }

    // A kill in the middle of a step: what the files and the settings hold at the run's
    // next write of the settings is all it leaves.
    void armKillAtNextWrite()
    {
        killTaken = false;
        store.beforeWrite = [this] {
            if (killTaken)
                return;
            killTaken = true;
            for (const QString &path : {logPath(), checkpointPath()})
                leftFiles[path] =
                    QFile::exists(path) ? std::optional(FileBytes(path)) : std::nullopt;
            leftStore = store;
            leftStore.beforeWrite = nullptr;
        };
    }
    // Kills the run if the armed moment came; without the last row, the kill came a moment
    // sooner, before the row written just ahead of that write.
    bool killIfArmedMomentCame(bool withLastRow)
    {
        store.beforeWrite = nullptr;
        if (!killTaken)
            return false;
        killTaken = false;
        run.reset();
        for (auto it = leftFiles.cbegin(); it != leftFiles.cend(); ++it) {
            if (!it.value()) {
                QFile::remove(it.key());
                continue;
            }
            QByteArray bytes = *it.value();
            if (!withLastRow && it.key() == logPath() && bytes.endsWith("\r\n"))
                bytes.truncate(bytes.lastIndexOf('\n', bytes.size() - 3) + 1);
            WriteFileBytes(it.key(), bytes);
        }
        store = leftStore;
        return true;
    }

    // The checkpoint's dates moved `seconds` ahead, as a clock that was wrong when it was
    // written and has been put right since leaves them; the boot clock's are right.
    void dateCheckpointAhead(qint64 seconds)
    {
        QJsonObject root = QJsonDocument::fromJson(FileBytes(checkpointPath())).object();
        if (!root.contains(QStringLiteral("connection")))
            return;
        QJsonObject connection = root.value(QStringLiteral("connection")).toObject();
        for (const char *name : {"lastSeen", "segmentStart"}) {
            const QString key = QString::fromLatin1(name);
            connection.insert(key, QDateTime::fromString(connection.value(key).toString(),
                                                         Qt::ISODate)
                                       .addSecs(seconds)
                                       .toString(Qt::ISODate));
        }
        const QDate month = QDate::fromString(
            connection.value(QStringLiteral("connectionMonth")).toString(), Qt::ISODate);
        connection.insert(QStringLiteral("connectionMonth"),
                          month.addDays(seconds / 86400).toString(Qt::ISODate));
        root.insert(QStringLiteral("connection"), connection);
        WriteFileBytes(checkpointPath(), QJsonDocument(root).toJson());
    }

    // The seconds and the yen of the log file's rows of the entry.
    BookingReference::Booking loggedRows() const
    {
        BookingReference::Booking logged;
        for (const LogRow &row : LogFileRows(logPath())) {
            if (row.c2 != Entry)
                continue;
            const QStringList parts = row.c3.split(u':');
            if (parts.size() == 3)
                logged.seconds += parts[0].toLongLong() * 3600 + parts[1].toLongLong() * 60
                    + parts[2].toLongLong();
            logged.yen += ReadNumber(QString(row.c4).remove(u'￥').remove(u','));
        }
        return logged;
    }

    double stored(const char *key) const
    {
        return ReadNumber(store.ReadSetting(KavelinApplication, Entry, key, "0"));
    }

    QTemporaryDir folder;
    MemorySettingsStore store;
    FakeClock clock;
    FakeDialUp dialUp;
    std::unique_ptr<Run> run;

private:
    QString logPath() const { return folder.filePath(QStringLiteral(u"ﾛｸﾞ.Csv")); }
    QString checkpointPath() const { return folder.filePath(ConnectionCheckpoints::FileName()); }

    bool killTaken = false;
    QHash<QString, std::optional<QByteArray>> leftFiles;
    MemorySettingsStore leftStore;
};

BookingReference::Tariff randomTariff(QRandomGenerator &random)
{
    BookingReference::Tariff tariff;
    tariff.rateKind = random.bounded(2) == 0 ? 2 : 3;
    tariff.unitKind = random.bounded(3);
    tariff.unitMoney = 1 + random.bounded(30);
    for (int zone = 1; zone <= 3; ++zone) {
        tariff.telephoneKind[zone] = random.bounded(2);
        tariff.telephoneUnit[zone] = 1 + random.bounded(60);
        tariff.telephoneMoney[zone] = 1 + random.bounded(40);
    }
    return tariff;
}

// A start shortly before a change of zone, or anywhere.
QDateTime randomStart(QRandomGenerator &random, const QDateTime &after)
{
    QDateTime start = after.addSecs(5 + random.bounded(3000));
    if (random.bounded(2) == 0) {
        static const int boundaries[] = {8, 19, 23};
        QDateTime boundary(start.date(), QTime(boundaries[random.bounded(3)], 0));
        if (boundary <= start)
            boundary = boundary.addDays(1);
        start = boundary.addSecs(-1 - random.bounded(300));
    }
    return start;
}

} // namespace

class TestBookingRandom : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void everyCallBookedOnce_data()
    {
        QTest::addColumn<quint32>("seed");
        for (quint32 seed = 1; seed <= 40; ++seed)
            QTest::newRow(qPrintable(QStringLiteral("seed %1").arg(seed))) << seed;
    }

    void everyCallBookedOnce()
    {
        QFETCH(quint32, seed);
        QRandomGenerator random(seed);
        World world;
        const BookingReference::Tariff tariff = randomTariff(random);
        world.addEntry(tariff, QDateTime(QDate(2026, 6, 1), QTime(0, 30)));
        // What happened, told when a check fails.
        QStringList story {QStringLiteral("kind %1 unit %2 ￥%3")
                               .arg(tariff.rateKind)
                               .arg(tariff.unitKind)
                               .arg(tariff.unitMoney)};
        BookingReference::Booking expected;
        QDateTime cursor(QDate(2026, 6, 10), QTime(6, 0).addSecs(random.bounded(16 * 3600)));
        // The end of the last call, while its pppd may redial (no clock step since).
        QDateTime lastDown;

        const int calls = 1 + random.bounded(4);
        for (int call = 0; call < calls; ++call) {
            // A persist pppd redials a second or two after its call ended (a modem that hangs
            // up after a few seconds makes many such calls): a call of its own.
            const bool redial = lastDown.isValid() && random.bounded(3) == 0;
            const QDateTime up = redial ? qMax(cursor, lastDown.addSecs(1 + random.bounded(2)))
                                        : randomStart(random, cursor);
            const qint64 length = random.bounded(3) == 0 ? 1 + random.bounded(5)
                                                         : 1 + random.bounded(2400);
            const QDateTime down = up.addSecs(length);
            if (!redial) {
                world.dialUp.linkPid = random.bounded(2) == 0 ? 3000 : 3000 + call;
                world.dialUp.startTicks = 70000 + 1000 * call;
            }
            // 0 followed whole, 1 killed and restarted (more than once at times), 2 made
            // while Kavelin was down, 3 Kavelin started during the call.
            const int mode = random.bounded(4);
            const qint64 firstSeen = mode == 3 ? random.bounded(length + 1) : 0;
            const BookingReference::Booking booking =
                BookingReference::call(tariff, up, length, firstSeen);
            expected.seconds += booking.seconds;
            expected.yen += booking.yen;
            story << QStringLiteral("call %1 %2 for %3 s, mode %4, pid %5%6")
                         .arg(call)
                         .arg(up.toString(Qt::ISODate))
                         .arg(length)
                         .arg(mode)
                         .arg(world.dialUp.linkPid)
                         .arg(redial ? QStringLiteral(", a redial") : QString());

            if (mode == 2 || mode == 3)
                world.kill();
            if ((mode == 0 || mode == 1) && !world.running())
                world.start(up.addSecs(-1 - random.bounded(60)));
            world.dialUp.connectLine(Entry, up);
            // The line goes down, and the hooks record it, with its up moment on the boot clock
            // (no step is made during a call).
            const qint64 upBoot = world.clock.bootAt.secsTo(up);
            const auto lineEnds = [&] {
                world.dialUp.dropLine();
                RecordedLink record =
                    world.dialUp.recordedByLength(Entry, world.dialUp.linkPid, down, length);
                record.upBoot = upBoot;
                world.dialUp.records.append(record);
            };
            QDateTime now = up;
            if (mode == 3) {
                now = up.addSecs(firstSeen);
                world.start(now);
                story << QStringLiteral("  started at %1").arg(now.toString(Qt::ISODate));
            }
            while (mode != 2 && now <= down) {
                world.tick(now);
                // About one kill in a call, at any tick.
                const int killOdds = int(qMin<qint64>(length, 600)) + 1;
                if (mode == 1 && world.running() && random.bounded(killOdds) == 0) {
                    world.kill();
                    const QDateTime again = now.addSecs(1 + random.bounded(int(length) + 60));
                    story << QStringLiteral("  killed at %1, started at %2")
                                 .arg(now.toString(Qt::ISODate), again.toString(Qt::ISODate));
                    if (random.bounded(4) == 0) {
                        static const qint64 aheads[] = {9 * 3600, 30 * 86400};
                        const qint64 ahead = aheads[random.bounded(2)];
                        world.dateCheckpointAhead(ahead);
                        story << QStringLiteral("  its checkpoint dated %1 s ahead").arg(ahead);
                    }
                    if (again > down)
                        lineEnds();
                    const bool killInCatchUp = random.bounded(3) == 0;
                    if (killInCatchUp)
                        world.armKillAtNextWrite();
                    world.start(again);
                    if (world.killIfArmedMomentCame(true)) {
                        story << QStringLiteral("  killed in the catch-up, started again");
                        world.start(again);
                    }
                    now = again;
                    continue;
                }
                now = now.addSecs(1);
            }
            if (now <= down.addSecs(1)) {
                lineEnds();
                const bool killAtHangUp = world.running() && random.bounded(3) == 0;
                if (killAtHangUp)
                    world.armKillAtNextWrite();
                world.tick(down.addSecs(1));
                const bool withLastRow = random.bounded(2) == 0;
                if (killAtHangUp && world.killIfArmedMomentCame(withLastRow))
                    story << QStringLiteral("  killed at the hang-up %1 its row")
                                 .arg(withLastRow ? "after" : "before");
                now = down.addSecs(1);
            }
            cursor = qMax(now, down.addSecs(1));
            lastDown = down;

            // Kavelin stopped, and the wall clock set while it is down (the boot clock runs
            // on), also over calls it has not booked yet.
            if (random.bounded(4) == 0) {
                static const qint64 steps[] = {-3600, 3600, -2 * 86400, 2 * 86400};
                const qint64 step = steps[random.bounded(4)];
                const QDateTime stepped = cursor.addSecs(step);
                if (stepped.date() >= QDate(2026, 6, 5) && stepped.date() <= QDate(2026, 6, 25)) {
                    world.kill();
                    world.clock.set(cursor);
                    world.clock.stepWall(step);
                    cursor = stepped;
                    lastDown = QDateTime();
                    story << QStringLiteral("  clock set by %1 s").arg(step);
                }
            }
        }
        world.start(cursor.addSecs(10));
        world.tick(cursor.addSecs(11));

        const QString told = story.join(u'\n');
        const ConnectionRecord &entry = world.run->entry();
        QVERIFY2(entry.TotalTime == double(expected.seconds),
                 qPrintable(QStringLiteral("%1 s booked, %2 s made\n%3")
                                .arg(entry.TotalTime)
                                .arg(expected.seconds)
                                .arg(told)));
        QVERIFY2(entry.TotalMoney == expected.yen,
                 qPrintable(QStringLiteral("￥%1 booked, ￥%2 due\n%3")
                                .arg(entry.TotalMoney)
                                .arg(expected.yen)
                                .arg(told)));
        QCOMPARE(world.stored("TotalTime"), double(expected.seconds));
        QCOMPARE(world.stored("TotalMoney"), expected.yen);
        QCOMPARE(entry.TotalBeforeMonthTime, 0.0);
        // Each call's rows once: a spreadsheet that sums the log sees the totals.
        const BookingReference::Booking logged = world.loggedRows();
        QVERIFY2(logged.seconds == expected.seconds && logged.yen == expected.yen,
                 qPrintable(QStringLiteral("rows of %1 s and ￥%2, %3 s and ￥%4 made\n%5")
                                .arg(logged.seconds)
                                .arg(logged.yen)
                                .arg(expected.seconds)
                                .arg(expected.yen)
                                .arg(told)));
    }
};

QTEST_GUILESS_MAIN(TestBookingRandom)
#include "test_booking_random.moc"
