// The checkpoint file on a disk that fails it, with a FIFO in its place, and damaged: writes
// are checked, nothing blocks, a rejected file is kept aside and every fault is told once.
#include "connection_checkpoints.h"
#include "fake_prompts.h"
#include "fifo_in_place.h"
#include "file_bytes.h"
#include "memory_settings_store.h"
#include "record_store.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <tuple>
#include <unistd.h>

Q_DECLARE_METATYPE(ConnectionRecord)

namespace {

const QDateTime Seen(QDate(2026, 6, 3), QTime(10, 0, 40));

ConnectionCheckpoint sample()
{
    ConnectionCheckpoint c;
    c.entry = QStringLiteral(u"OCN ダイヤルアップ");
    c.link = {QStringLiteral("5f1c0d7e-boot-one"), 4242, 812345};
    c.upBoot = 560;
    c.lastSeen = Seen;
    c.bootSeen = 600;
    c.lineElapsed = 40;
    c.segmentStart = Seen.addSecs(-10);
    c.zoneChanged = true;
    c.zoneOffset = 29;
    c.connectionMonth = QDate(2026, 6, 1);
    ConnectionRecord booked;
    booked.TotalMoney = 120;
    booked.TotalTime = 3000;
    TakeBookedTotals(c, booked);
    return c;
}

// The file of a saved sample checkpoint with one of its fields replaced.
QByteArray sampleWith(const QString &key, const QJsonValue &value)
{
    QTemporaryDir folder;
    ConnectionCheckpoints file(folder.path());
    file.current = sample();
    if (!file.save())
        return {};
    QJsonObject root = QJsonDocument::fromJson(FileBytes(file.path())).object();
    QJsonObject connection = root.value(QStringLiteral("connection")).toObject();
    connection.insert(key, value);
    root.insert(QStringLiteral("connection"), connection);
    return QJsonDocument(root).toJson();
}

// A month opened outside a connection with two entries, its rows being written.
MonthOpening sampleOpening()
{
    MonthOpening opening;
    opening.stamp = QStringLiteral("2026/07/01 00:00:05");
    opening.rows = {{"", "", "", "", ""},
                    {opening.stamp, QStringLiteral(u"OCN ダイヤルアップ"), "000:00:00",
                     QStringLiteral(u"￥2,000"), QStringLiteral(u"従量料金")}};
    ConnectionRecord record;
    record.TotalMoney = 2000;
    record.TotalBeforeMonthMoney = 340;
    record.LastAccessDateAndTime = QStringLiteral("2026/07/01 0:00:05");
    opening.entries = {{QStringLiteral(u"OCN ダイヤルアップ"), EntryTotalsTexts(record)},
                       {QStringLiteral("Other"), EntryTotalsTexts(ConnectionRecord())}};
    return opening;
}

// The file of a saved sample month opening with one of its fields replaced.
QByteArray openingWith(const QString &key, const QJsonValue &value)
{
    QTemporaryDir folder;
    ConnectionCheckpoints file(folder.path());
    file.opening = sampleOpening();
    if (!file.save())
        return {};
    QJsonObject root = QJsonDocument::fromJson(FileBytes(file.path())).object();
    QJsonObject opening = root.value(QStringLiteral("monthOpening")).toObject();
    opening.insert(key, value);
    root.insert(QStringLiteral("monthOpening"), opening);
    return QJsonDocument(root).toJson();
}

// Every booked total with its running copy, compared exactly.
auto totalsOf(const ConnectionRecord &r)
{
    return std::tuple(r.TotalMoney, r.TotalTime, r.TotalTimeZoneTime, r.TotalTimeZoneMoney,
                      r.StaticTimeZoneOverTime, r.IncludedStaticRate, r.LastAccessDateAndTime,
                      r.TotalBeforeMonthMoney, r.TotalBeforeMonthTime, r.RunningTotalMoney,
                      r.RunningTotalTime, r.RunningZoneTime, r.RunningZoneMoney,
                      r.RunningZoneOverTime);
}

ConnectionRecord withRunningCopies(ConnectionRecord record)
{
    ResetRunningCopies(record);
    return record;
}

// Lowers the largest file this process may write, as a full disk would stop it.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &saved);
        previous = std::signal(SIGXFSZ, SIG_IGN);
        rlimit lowered = saved;
        lowered.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &lowered);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, previous);
    }

private:
    rlimit saved {};
    void (*previous)(int) = nullptr;
};

} // namespace

class TestConnectionCheckpoints : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void roundTrip()
    {
        QTemporaryDir folder;
        ConnectionCheckpoints file(folder.path());
        file.current = sample();
        QVERIFY(file.save());
        ConnectionCheckpoints read(folder.path());
        read.load(Seen);
        QVERIFY(read.current);
        QCOMPARE(read.current->bootSeen, 600);
        QCOMPARE(read.current->lineElapsed, 40);
        QCOMPARE(read.current->lastSeen, Seen);
        QVERIFY(!read.current->budgetKept);
    }

    // The call the user kept at its budget is read back kept; a file of a call never kept,
    // or one written before calls were kept, reads not kept.
    void keptCallReadBackKept()
    {
        QTemporaryDir folder;
        ConnectionCheckpoints file(folder.path());
        file.current = sample();
        file.current->budgetKept = true;
        QVERIFY(file.save());
        ConnectionCheckpoints read(folder.path());
        read.load(Seen);
        QVERIFY(read.current);
        QVERIFY(read.current->budgetKept);
        QJsonObject whole = QJsonDocument::fromJson(FileBytes(file.path())).object();
        QJsonObject connection = whole.value("connection").toObject();
        QVERIFY(connection.contains("budgetKept"));
        connection.remove("budgetKept");
        whole.insert("connection", connection);
        QVERIFY(WriteFileBytes(file.path(), QJsonDocument(whole).toJson()));
        ConnectionCheckpoints earlier(folder.path());
        earlier.load(Seen);
        QVERIFY(earlier.current);
        QVERIFY(!earlier.current->budgetKept);
    }

    // A month opened outside a connection comes back whole beside the followed connection:
    // its stamp, its rows in their order and each entry's totals.
    void monthOpeningRoundTrip()
    {
        QTemporaryDir folder;
        ConnectionCheckpoints file(folder.path());
        file.current = sample();
        file.opening = sampleOpening();
        QVERIFY(file.save());
        ConnectionCheckpoints read(folder.path());
        read.load(Seen.addDays(30));
        QVERIFY(read.current);
        QVERIFY(read.opening);
        QCOMPARE(read.opening->stamp, sampleOpening().stamp);
        QCOMPARE(read.opening->rows, sampleOpening().rows);
        QCOMPARE(read.opening->entries, sampleOpening().entries);

        file.opening.reset();
        QVERIFY(file.save());
        read.load(Seen.addDays(30));
        QVERIFY(read.current);
        QVERIFY(!read.opening);
    }

    // The booked totals go through the checkpoint as through the settings file: under the
    // same keys in the same texts, read back by the same reader, every total as it was.
    void bookedTotalsKeptAsTheSettingsFileKeepsThem_data()
    {
        QTest::addColumn<ConnectionRecord>("record");
        QTest::newRow("never used") << ConnectionRecord();
        ConnectionRecord zones;
        zones.TotalMoney = 2460;
        zones.TotalTime = 7265;
        zones.TotalTimeZoneTime = {0, 3600, 1800, 865, 1000};
        zones.TotalTimeZoneMoney = {0, 600, 1200, 290, 370};
        zones.StaticTimeZoneOverTime = {0, 600, 0, 120, 45};
        zones.IncludedStaticRate = true;
        zones.LastAccessDateAndTime = QStringLiteral("2026/06/03 9:05:03");
        QTest::newRow("zones and the included rate") << zones;
        ConnectionRecord rolled;
        rolled.TotalMoney = 2000;
        rolled.TotalTimeZoneMoney = {0, 0, 0, 0, 2000};
        rolled.IncludedStaticRate = true;
        rolled.TotalBeforeMonthMoney = 3150.5;
        rolled.TotalBeforeMonthTime = 123456;
        rolled.LastAccessDateAndTime = QStringLiteral("2026/07/01 00:00:01");
        QTest::newRow("last month's totals and a full save's stamp") << rolled;
        ConnectionRecord large;
        large.TotalMoney = 1234567.25;
        large.TotalTime = 98765432;
        large.TotalTimeZoneTime = {0, 0.5, 31622400, 1, 59};
        large.TotalTimeZoneMoney = {0, 10.125, 0.1, 99999999, 0.05};
        large.TotalBeforeMonthMoney = 1e9;
        large.TotalBeforeMonthTime = 0.25;
        large.LastAccessDateAndTime = QStringLiteral("2038/01/19 12:14:08");
        QTest::newRow("fractions and large totals") << large;
    }

    void bookedTotalsKeptAsTheSettingsFileKeepsThem()
    {
        QFETCH(ConnectionRecord, record);
        const QString entry = sample().entry;
        record.EntryName = entry;
        QTemporaryDir folder;
        ConnectionCheckpoints file(folder.path());
        file.current = sample();
        TakeBookedTotals(*file.current, record);
        QVERIFY(file.save());
        ConnectionCheckpoints read(folder.path());
        read.load(Seen);
        QVERIFY(read.current);
        ConnectionRecord restored;
        RestoreBookedTotals(*read.current, restored);
        QVERIFY(totalsOf(restored) == totalsOf(withRunningCopies(record)));

        MemorySettingsStore store;
        ConnectionTable table;
        table.EntryCount = 1;
        table.slots[0] = record;
        SaveEntryTotals(table, 0, store);
        ConnectionTable loaded;
        ReadEntryNames(loaded, store);
        loaded.EntryCount = 1;
        LoadConnectionTable(loaded, store);
        QVERIFY(totalsOf(loaded.slots[0]) == totalsOf(restored));
        const QJsonObject totals = QJsonDocument::fromJson(FileBytes(file.path()))
                                       .object()
                                       .value("connection")["totals"]
                                       .toObject();
        QVERIFY(totals.contains("TotalTimeZoneTime 4"));
        for (auto it = totals.begin(); it != totals.end(); ++it)
            QCOMPARE(it.value().toString(),
                     store.ReadSetting(KavelinApplication, entry, it.key(), "(none)"));
    }

    // A checkpoint of the earlier layout, where each total was a field of the connection and
    // the zones' were arrays, as a user upgrading with a call checkpointed leaves it: taken
    // up with every total, and written on in the present layout.
    void checkpointOfTheEarlierLayoutTakenUp()
    {
        QTemporaryDir folder;
        FakePrompts prompts;
        ConnectionCheckpoints file(folder.path(), &prompts);
        QVERIFY(WriteFileBytes(file.path(), QStringLiteral(
            R"({"booked":[],"connection":{"IncludedStaticRate":true,)"
            R"("LastAccessDateAndTime":"2026/06/03 9:05:03","StaticTimeZoneOverTime":[60,0,5,0],)"
            R"("TotalBeforeMonthMoney":3150.5,"TotalBeforeMonthTime":96,"TotalMoney":2010,)"
            R"("TotalTime":40,"TotalTimeZoneMoney":[2000,10,0,0],"TotalTimeZoneTime":[0,40,0,0],)"
            R"("bootSeen":600,"closedRow":[],"connectionMonth":"2026-06-01","ended":false,)"
            R"("entry":"OCN ダイヤルアップ","lastSeen":"2026-06-03T10:00:40","lineElapsed":40,)"
            R"("monthOffset":0,"monthRolled":false,"segmentStart":"2026-06-03T10:00:00","zone":2,)"
            R"("zoneChanged":false,"zoneOffset":0,"upBoot":560,)"
            R"("link":{"boot":"5f1c0d7e-boot-one","pid":4242,"start":812345}}})").toUtf8()));
        ConnectionRecord expected;
        expected.TotalMoney = 2010;
        expected.TotalTime = 40;
        expected.TotalTimeZoneTime = {0, 0, 40, 0, 0};
        expected.TotalTimeZoneMoney = {0, 2000, 10, 0, 0};
        expected.StaticTimeZoneOverTime = {0, 60, 0, 5, 0};
        expected.IncludedStaticRate = true;
        expected.LastAccessDateAndTime = QStringLiteral("2026/06/03 9:05:03");
        expected.TotalBeforeMonthMoney = 3150.5;
        expected.TotalBeforeMonthTime = 96;
        ResetRunningCopies(expected);

        file.load(Seen);
        QVERIFY(file.current);
        QVERIFY(prompts.shown.isEmpty());
        QCOMPARE(file.current->link, sample().link);
        QCOMPARE(file.current->zone, 2);
        ConnectionRecord restored;
        RestoreBookedTotals(*file.current, restored);
        QVERIFY(totalsOf(restored) == totalsOf(expected));

        QVERIFY(file.save());
        QVERIFY(QJsonDocument::fromJson(FileBytes(file.path()))
                    .object()
                    .value("connection")["totals"]
                    .isObject());
        ConnectionCheckpoints again(folder.path());
        again.load(Seen);
        QVERIFY(again.current);
        ConnectionRecord resaved;
        RestoreBookedTotals(*again.current, resaved);
        QVERIFY(totalsOf(resaved) == totalsOf(expected));
    }

    // The ledger: a mark never moves back, marking again changes nothing, and each link is
    // told apart by its boot, pid and start, across a save.
    void ledgerKeepsTheHighestMarkOfEachLink()
    {
        QTemporaryDir folder;
        ConnectionCheckpoints file(folder.path());
        const LinkIdentity link = sample().link;
        LinkIdentity otherBoot = link;
        otherBoot.bootId = QStringLiteral("0b7e1a22-boot-two");
        LinkIdentity otherStart = link;
        otherStart.startTicks += 1;
        file.markBooked(link, 500, 40);
        file.markBooked(link, 500, 95);
        file.markBooked(link, 500, 60);
        file.markBooked(otherBoot, 500, 7);
        file.markBooked(LinkIdentity(), 500, 30);
        QVERIFY(file.save());

        ConnectionCheckpoints read(folder.path());
        read.load(Seen);
        QCOMPARE(read.bookedSeconds(link, 500), std::optional<qint64>(95));
        QCOMPARE(read.bookedSeconds(otherBoot, 500), std::optional<qint64>(7));
        QCOMPARE(read.bookedSeconds(otherStart, 500), std::nullopt);
        QCOMPARE(read.bookedSeconds(LinkIdentity(), 500), std::nullopt);
        QCOMPARE(read.booked.size(), 2);
    }

    // One pppd makes several calls when it redials or dials on demand: each call of a link is
    // told apart by the moment it came up, or by coming up while the marked call was up (a
    // later reading of its up moment), across a save. Where an up moment is not known, the
    // link alone decides. Mended: up moments within 5 s of a mark were taken for its call,
    // so a redial a second after a short call was never booked.
    void ledgerTellsTheCallsOfOneLinkApart()
    {
        QTemporaryDir folder;
        ConnectionCheckpoints file(folder.path());
        const LinkIdentity link = sample().link;
        file.markBooked(link, 1000, 60);
        file.markBooked(link, 1200, 90);
        file.markBooked(link, 1005, 70);
        file.markBooked(link, 1300, 3);
        QVERIFY(file.save());

        ConnectionCheckpoints read(folder.path());
        read.load(Seen);
        QCOMPARE(read.booked.size(), 3);
        QCOMPARE(read.bookedSeconds(link, 1000), std::optional<qint64>(70));
        QCOMPARE(read.bookedSeconds(link, 1005), std::optional<qint64>(70));
        QCOMPARE(read.bookedSeconds(link, 1069), std::optional<qint64>(70));
        QCOMPARE(read.bookedSeconds(link, 999), std::nullopt);
        // An earlier reading of the call, whose span holds the mark's up moment.
        QCOMPARE(read.bookedSeconds(link, 998, 10), std::optional<qint64>(70));
        QCOMPARE(read.bookedSeconds(link, 1070), std::nullopt);
        QCOMPARE(read.bookedSeconds(link, 1195), std::nullopt);
        QCOMPARE(read.bookedSeconds(link, 1200), std::optional<qint64>(90));
        QCOMPARE(read.bookedSeconds(link, 1300), std::optional<qint64>(3));
        // Redials one and two seconds after the 3 s call ended.
        QCOMPARE(read.bookedSeconds(link, 1304), std::nullopt);
        QCOMPARE(read.bookedSeconds(link, 1305), std::nullopt);
        QCOMPARE(read.bookedSeconds(link, 1296), std::nullopt);
        QVERIFY(read.bookedSeconds(link, -1));
    }

    // Marks the ledger lets go to keep its size settle the calls of their boot up to their up
    // moment on its boot clock, across a save: no old call is booked again.
    void marksLetGoSettleTheirBoot()
    {
        QTemporaryDir folder;
        ConnectionCheckpoints file(folder.path());
        const LinkIdentity link = sample().link;
        LinkIdentity otherBoot = link;
        otherBoot.bootId = QStringLiteral("0b7e1a22-boot-two");
        file.markBooked(otherBoot, 50, 10);
        for (qint64 call = 0; call < ConnectionCheckpoints::BookedLinksKept; ++call)
            file.markBooked(link, 1000 + 100 * call, 10);
        QVERIFY(file.save());

        ConnectionCheckpoints read(folder.path());
        read.load(Seen);
        QCOMPARE(read.booked.size(), ConnectionCheckpoints::BookedLinksKept);
        QCOMPARE(read.bookedSeconds(otherBoot, 50), std::nullopt);
        QVERIFY(read.settled(otherBoot, 50));
        QVERIFY(read.settled(otherBoot, 20));
        QVERIFY(!read.settled(otherBoot, 51));
        QVERIFY(read.settled(link, 1000));
        QVERIFY(!read.settled(link, 1011));
        QVERIFY(read.ledgerKept);
    }

    // A ledger written before calls were told apart has no up moments: its marks name links,
    // and still stop any call of theirs; a call's own mark comes before such a one.
    void ledgerWithoutUpMomentsStillReads()
    {
        QTemporaryDir folder;
        ConnectionCheckpoints file(folder.path());
        const LinkIdentity link = sample().link;
        const QJsonObject mark {{QStringLiteral("link"),
                                 QJsonObject {{QStringLiteral("boot"), link.bootId},
                                              {QStringLiteral("pid"), link.pid},
                                              {QStringLiteral("start"), link.startTicks}}},
                                {QStringLiteral("seconds"), 60}};
        QVERIFY(WriteFileBytes(file.path(),
                               QJsonDocument(QJsonObject {{QStringLiteral("booked"),
                                                           QJsonArray {mark}}})
                                   .toJson()));
        file.load(Seen);
        QCOMPARE(file.bookedSeconds(link, 1000), std::optional<qint64>(60));
        QCOMPARE(file.bookedSeconds(link, -1), std::optional<qint64>(60));
        file.markBooked(link, 1000, 20);
        QCOMPARE(file.bookedSeconds(link, 1000), std::optional<qint64>(20));
        QCOMPARE(file.bookedSeconds(link, 3000), std::optional<qint64>(60));
        QCOMPARE(file.booked.size(), 2);
    }

    // Mended: the final flush was not checked, so a full disk replaced the file with an
    // empty one and said nothing; a kill then lost the whole call.
    void saveOnAFullDiskKeepsTheOldFileAndTellsOnce()
    {
        QTemporaryDir folder;
        FakePrompts prompts;
        ConnectionCheckpoints file(folder.path(), &prompts);
        file.current = sample();
        QVERIFY(file.save());
        const QByteArray before = FileBytes(file.path());
        file.current->entry = QString(4000, QLatin1Char('x'));
        {
            FileSizeLimit limit(before.size() + 100);
            QVERIFY(!file.save());
            QVERIFY(!file.save());
        }
        QCOMPARE(FileBytes(file.path()), before);
        QCOMPARE(prompts.shown.size(), 1);
        QVERIFY(prompts.texts().first().contains(file.path()));
        QVERIFY(file.save());
    }

    // Mended: a FIFO in the file's place froze the start (the read waited for a writer).
    void fifoInPlaceNeverBlocks()
    {
        QTemporaryDir folder;
        FakePrompts prompts;
        ConnectionCheckpoints file(folder.path(), &prompts);
        FifoInPlace fifo(file.path());
        QVERIFY(fifo.made());
        file.load(Seen);
        QVERIFY(!fifo.waited());
        QVERIFY(!file.current);
        QCOMPARE(prompts.shown.size(), 1);
        struct stat kept {};
        QCOMPARE(::lstat(QFile::encodeName(file.path() + ".damaged").constData(), &kept), 0);
        QVERIFY(S_ISFIFO(kept.st_mode));
        file.current = sample();
        QVERIFY(file.save());
        struct stat saved {};
        QCOMPARE(::lstat(QFile::encodeName(file.path()).constData(), &saved), 0);
        QVERIFY(S_ISREG(saved.st_mode));
    }

    // Mended: a link in the file's place was followed without a word, so a file elsewhere,
    // which Kavelin never wrote, booked calls and took its saves. The link is refused, told
    // and kept aside, as a FIFO is; what it named is left as it was.
    void linkInPlaceIsRefused()
    {
        QTemporaryDir folder;
        QTemporaryDir elsewhere;
        ConnectionCheckpoints other(elsewhere.path());
        other.current = sample();
        QVERIFY(other.save());
        const QByteArray named = FileBytes(other.path());
        FakePrompts prompts;
        ConnectionCheckpoints file(folder.path(), &prompts);
        QVERIFY(QFile::link(other.path(), file.path()));
        file.load(Seen);
        QVERIFY(!file.current);
        QCOMPARE(prompts.shown.size(), 1);
        QVERIFY(prompts.texts().first().contains(file.path()));
        QCOMPARE(QFileInfo(file.path() + ".damaged").symLinkTarget(), other.path());
        file.current = sample();
        file.current->lineElapsed = 50;
        QVERIFY(file.save());
        QVERIFY(!QFileInfo(file.path()).isSymLink());
        QCOMPARE(FileBytes(other.path()), named);
    }

    // Mended: a damaged file was trusted: an elapsed time of 900,000 s billed a 14 s call as
    // 900,014 s, a moment in 2099 dated the rows 2099. What no link can have left is
    // rejected, kept aside and told once; a second rejected file is not told again.
    void damagedFileRejectedKeptAsideAndToldOnce_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("longer than its boot") << sampleWith("lineElapsed", 900000);
        QTest::newRow("longer than the library counts")
            << sampleWith("lineElapsed", 200000000);
        QTest::newRow("negative length") << sampleWith("lineElapsed", -5);
        QTest::newRow("offset beyond the line") << sampleWith("zoneOffset", 41);
        QTest::newRow("last seen in 2099") << sampleWith("lastSeen", "2099-01-01T00:00:00");
        QTest::newRow("negative money")
            << sampleWith("totals", QJsonObject {{"TotalMoney", "-1000000000"}});
        QTest::newRow("no month") << sampleWith("connectionMonth", "2026-06-15");
        QTest::newRow("opening rows without the closed row")
            << sampleWith("openingRows", QJsonArray {QJsonArray {"", "", "", "", ""}});
        QTest::newRow("not JSON") << QByteArray("{\"connection\": {\"entry\"");
        QTest::newRow("no entry") << sampleWith("entry", "");
        QTest::newRow("month opening without a stamp") << openingWith("stamp", "");
        QTest::newRow("month opening without rows") << openingWith("openingRows", QJsonArray());
        QTest::newRow("month opening row of four values")
            << openingWith("openingRows", QJsonArray {QJsonArray {"", "", "", ""}});
        QTest::newRow("month opening of an unnamed entry")
            << openingWith("openedEntries",
                           QJsonArray {QJsonObject {{"entry", ""}, {"totals", QJsonObject()}}});
        QTest::newRow("month opening with negative money")
            << openingWith("openedEntries",
                           QJsonArray {QJsonObject {
                               {"entry", "Other"},
                               {"totals", QJsonObject {{"TotalMoney", "-1000000000"}}}}});
    }

    // Mended: the offset of a split made in an earlier connection, which the checkpoint
    // carries though no split is in force, was judged beyond the line: the checkpoint of a
    // sound call was put aside, and the call booked again from its start in one zone.
    void offsetOfNoSplitInForceIsNoDamage()
    {
        QTemporaryDir folder;
        FakePrompts prompts;
        ConnectionCheckpoints file(folder.path(), &prompts);
        QVERIFY(WriteFileBytes(file.path(), sampleWith("zoneChanged", false)));
        QVERIFY(WriteFileBytes(file.path(), [&] {
            QJsonObject root = QJsonDocument::fromJson(FileBytes(file.path())).object();
            QJsonObject connection = root.value(QStringLiteral("connection")).toObject();
            connection.insert(QStringLiteral("zoneOffset"), 201);
            connection.insert(QStringLiteral("monthOffset"), 5000);
            root.insert(QStringLiteral("connection"), connection);
            return QJsonDocument(root).toJson();
        }()));
        file.load(Seen);
        QVERIFY(file.current);
        QCOMPARE(file.current->zoneOffset, 201);
        QVERIFY(prompts.shown.isEmpty());
    }

    void damagedFileRejectedKeptAsideAndToldOnce()
    {
        QFETCH(QByteArray, bytes);
        QVERIFY(!bytes.isEmpty());
        QTemporaryDir folder;
        FakePrompts prompts;
        ConnectionCheckpoints file(folder.path(), &prompts);
        QVERIFY(WriteFileBytes(file.path(), bytes));
        file.load(Seen);
        QVERIFY(!file.current);
        QVERIFY(!file.opening);
        QCOMPARE(prompts.shown.size(), 1);
        QCOMPARE(FileBytes(file.path() + ".damaged"), bytes);
        QVERIFY(!QFile::exists(file.path()));

        QVERIFY(WriteFileBytes(file.path(), bytes));
        file.load(Seen);
        QCOMPARE(prompts.shown.size(), 1);
        QCOMPARE(FileBytes(file.path() + ".damaged-2"), bytes);
    }
};

QTEST_GUILESS_MAIN(TestConnectionCheckpoints)
#include "test_connection_checkpoints.moc"
