// Checkpoints of the followed connection and the catch-up at start: a connection cut off by
// a crash, or made while Kavelin was not running, is booked once, as if it had been followed.
#include "catch_up.h"
#include "connection_checkpoints.h"
#include "file_bytes.h"
#include "kavelin_run.h"
#include "record_store.h"
#include "text_forms.h"
#include "value_text.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <algorithm>
#include <memory>

namespace {

const QString Entry = QStringLiteral(u"OCN ダイヤルアップ");
const QString CaughtUp = QStringLiteral(u"記録から補完");
const QString LastAlive = QStringLiteral(u"最終確認まで補完");
const QString OtherEntry = QStringLiteral("Other");
constexpr qint64 Pid = 4242;
const QDateTime LastUsed = at(2026, 6, 2, 9, 0, 0);
const QDateTime Up = at(2026, 6, 3, 10, 0, 0);

// The settings store and data folder that outlive each run, and the line.
struct Machine
{
    Machine() : dialUp(clock) { dialUp.linkPid = Pid; }

    // An entry with a tariff, saved as the tariff dialog saves it, last used at `lastUsed`;
    // withFees, a monthly fee of 2000 yen and a flat telephone fee of 500 yen.
    void addEntry(int rateKind, const QDateTime &lastUsed, bool withFees = false)
    {
        MonitorRig rig;
        ConnectionRecord &record = rateKind == 2 ? rig.addPerMinuteEntry(Entry, 10)
                                                 : rig.addEntry(Entry, rateKind);
        if (withFees) {
            record.StaticRateMonthMoney = 2000;
            record.TelephoneFixAmountMoney = 500;
        }
        clock.set(lastUsed);
        SaveConnectionRecord(rig.state.table, 0, store, clock);
        record.LastAccessDateAndTime = GeneralDateTimeText(lastUsed);
        SaveEntryTotals(rig.state.table, 0, store);
    }

    std::unique_ptr<Run> start(const QDateTime &when)
    {
        clock.set(when);
        return std::make_unique<Run>(folder.path(), store, clock, dialUp, entries);
    }

    void tickThrough(Run &run, const QDateTime &from, const QDateTime &to)
    {
        for (QDateTime time = from; time <= to; time = time.addSecs(1)) {
            clock.set(time);
            run.monitor.MonitorTick();
        }
    }

    // The line followed from `from` to its end at `down`, and the tick that sees it gone.
    void liveToTheEnd(Run &run, const QDateTime &from, const QDateTime &down)
    {
        tickThrough(run, from, down);
        dialUp.dropLine();
        tickThrough(run, down.addSecs(1), down.addSecs(1));
    }

    // An entry of 10 yen a minute, its line up since Up and followed for `seconds` by a run
    // of Kavelin that is then killed.
    void killedInACall(int seconds)
    {
        addEntry(2, LastUsed);
        dialUp.connectLine(Entry, Up);
        auto run = start(Up);
        tickThrough(*run, Up, Up.addSecs(seconds));
    }

    // A call of pppd Pid that the hooks recorded: up at `up`, `length` seconds long, its up
    // moment on the boot clock that runs from clock.bootAt.
    RecordedLink recordedCall(const QDateTime &up, qint64 length) const
    {
        RecordedLink link = dialUp.recordedByLength(Entry, Pid, up.addSecs(length), length);
        link.upBoot = clock.bootAt.secsTo(up);
        return link;
    }

    // The ledger of checkpoints.json as an earlier Kavelin wrote it, marking `seconds` of the
    // link of pppd Pid booked; with the call's up moment where upBoot is not -1.
    void writeLedger(qint64 seconds, qint64 upBoot)
    {
        QJsonObject mark {{QStringLiteral("link"),
                           QJsonObject {{QStringLiteral("boot"), dialUp.bootId},
                                        {QStringLiteral("pid"), Pid},
                                        {QStringLiteral("start"), dialUp.startTicks}}},
                          {QStringLiteral("seconds"), seconds}};
        if (upBoot >= 0)
            mark.insert(QStringLiteral("upBoot"), upBoot);
        const QJsonObject root {{QStringLiteral("booked"), QJsonArray {mark}}};
        QVERIFY(WriteFileBytes(folder.filePath(ConnectionCheckpoints::FileName()),
                               QJsonDocument(root).toJson()));
    }

    double storedTotalTime() const
    {
        return ReadNumber(store.ReadSetting(KavelinApplication, Entry, "TotalTime", "0"));
    }
    double storedTotalMoney() const
    {
        return ReadNumber(store.ReadSetting(KavelinApplication, Entry, "TotalMoney", "0"));
    }
    QList<LogRow> fileRows() const
    {
        return LogFileRows(folder.path() + u'/' + QStringLiteral(u"ﾛｸﾞ.Csv"));
    }

    // A second entry beside the first, a monthly plan of 1000 yen, last used at `lastUsed`.
    void addOtherEntry(const QDateTime &lastUsed)
    {
        MonitorRig rig;
        rig.addEntry(Entry, 2);
        rig.addEntry(OtherEntry, 0).StaticRateMonthMoney = 1000;
        clock.set(lastUsed);
        SaveConnectionRecord(rig.state.table, 1, store, clock);
        rig.state.table.slots[1].LastAccessDateAndTime = GeneralDateTimeText(lastUsed);
        SaveEntryTotals(rig.state.table, 1, store);
        entries = 2;
    }

    QTemporaryDir folder;
    MemorySettingsStore store;
    FakeClock clock;
    FakeDialUp dialUp;
    // How many entries each run loads.
    int entries = 1;
};

// What a kill leaves behind: the data folder's files and the settings as they stood at the
// moment it was taken.
class KillPoint
{
public:
    explicit KillPoint(Machine &machine)
        : machine(machine), logPath(machine.folder.filePath(QStringLiteral(u"ﾛｸﾞ.Csv"))),
          checkpointPath(machine.folder.filePath(ConnectionCheckpoints::FileName()))
    {
    }

    void take()
    {
        if (taken)
            return;
        taken = true;
        log = FileBytes(logPath);
        checkpoints = FileBytes(checkpointPath);
        store = machine.store;
        store.beforeWrite = nullptr;
    }

    // The program is gone: what it wrote after the kill point is undone. Without the last
    // row, the kill came a moment sooner, before that row was written.
    void restore(bool withLastRow)
    {
        QVERIFY(taken);
        QByteArray kept = log;
        if (!withLastRow) {
            QVERIFY(kept.endsWith("\r\n"));
            kept.truncate(kept.lastIndexOf('\n', kept.size() - 2) + 1);
        }
        QVERIFY(WriteFileBytes(logPath, kept));
        QVERIFY(WriteFileBytes(checkpointPath, checkpoints));
        machine.store = store;
    }

private:
    Machine &machine;
    QString logPath;
    QString checkpointPath;
    bool taken = false;
    QByteArray log;
    QByteArray checkpoints;
    MemorySettingsStore store;
};

// A line's length as its log row shows it.
QString rowLength(qint64 seconds)
{
    return QString::asprintf("%03lld:%02lld:%02lld", seconds / 3600, seconds / 60 % 60,
                             seconds % 60);
}

// A kill just after a closed segment's row is written, or just before; with laterRows, also
// after a row that the same tick wrote behind it (as a month split does).
void addKillMoments(bool laterRows = false)
{
    QTest::addColumn<bool>("rowWritten");
    QTest::addColumn<bool>("laterRow");
    QTest::newRow("after the row") << true << false;
    QTest::newRow("before the row") << false << false;
    if (laterRows)
        QTest::newRow("after the row and one behind it") << true << true;
}

// The month opens for one entry, or for two.
void addOpenedEntries()
{
    QTest::addColumn<bool>("otherEntry");
    QTest::newRow("one entry") << false;
    QTest::newRow("two entries") << true;
}

// The rows of `entry` with `remark`; of no entry and no remark, the separators.
int countRows(const QList<LogRow> &rows, const QString &entry, const QString &remark)
{
    return int(std::count_if(rows.begin(), rows.end(), [&](const LogRow &row) {
        return row.c2 == entry && row.c5 == remark && (!remark.isEmpty() || row.c1.isEmpty());
    }));
}

// After the restart of a run killed while a month opened: the month's opening rows (the
// separator, each entry's fees) are in the log as often as in the lived run's, as many rows
// in all, and each entry's money and time and last month's figures are the lived run's.
void VerifyMonthOpenedOnce(const Machine &machine, const Run &again, const Machine &lived,
                           const Run &livedRun, const QByteArray &where)
{
    const QList<LogRow> rows = machine.fileRows();
    const QList<LogRow> livedRows = lived.fileRows();
    QVERIFY2(countRows(rows, QString(), QString()) == countRows(livedRows, QString(), QString()),
             where.constData());
    for (const QString &entry : {Entry, OtherEntry}) {
        for (const QString &remark : {QStringLiteral(u"従量料金"), QStringLiteral(u"定額料金")})
            QVERIFY2(countRows(rows, entry, remark) == countRows(livedRows, entry, remark),
                     where.constData());
    }
    QVERIFY2(rows.size() == livedRows.size(), where.constData());
    for (const int slot : {0, 1}) {
        const ConnectionRecord &entry = again.state.table.slots[slot];
        const ConnectionRecord &livedEntry = livedRun.state.table.slots[slot];
        QVERIFY2(entry.TotalMoney == livedEntry.TotalMoney, where.constData());
        QVERIFY2(entry.TotalTime == livedEntry.TotalTime, where.constData());
        QVERIFY2(entry.TotalBeforeMonthMoney == livedEntry.TotalBeforeMonthMoney, where.constData());
        QVERIFY2(entry.TotalBeforeMonthTime == livedEntry.TotalBeforeMonthTime, where.constData());
    }
    QVERIFY2(machine.storedTotalMoney() == lived.storedTotalMoney(), where.constData());
}

// How many keys one entry's full save writes; the store writes them to its file together.
int keysPerSave()
{
    MemorySettingsStore store;
    ConnectionTable table;
    table.EntryCount = 1;
    table.slots[0].EntryName = Entry;
    SaveConnectionRecord(table, 0, store, FakeClock(Up));
    return store.writes;
}

// The steps of a tick that a kill can fall between: each row added to the log list (it goes
// to the file after) and each full save begun (its keys go to the file together). The kill
// comes at step `killedAt`; `seen` is told of each step first, and whether it is a save.
class KillSteps
{
public:
    KillSteps(Machine &machine, ConnectionLog &log, KillPoint &kill, int killedAt,
              std::function<void(bool save)> seen = {})
        : machine(machine), kill(kill), killedAt(killedAt), seen(std::move(seen))
    {
        QObject::connect(log.model(), &QAbstractItemModel::rowsInserted, &context,
                         [this] { next(false); });
        machine.store.beforeWrite = [this] { next(true); };
    }
    ~KillSteps() { machine.store.beforeWrite = nullptr; }

    // A step of the tick's own, beside its rows and saves.
    void point()
    {
        if (step++ == killedAt)
            kill.take();
    }
    int count() const { return step; }

private:
    void next(bool save)
    {
        if (!save)
            keysWritten = 0;
        else if (keysWritten++ % savedKeys != 0)
            return;
        if (seen)
            seen(save);
        point();
    }

    Machine &machine;
    KillPoint &kill;
    const int killedAt;
    const std::function<void(bool)> seen;
    const int savedKeys = keysPerSave();
    int step = 0;
    int keysWritten = 0;
    // Ends the connection to the log list with the steps.
    QObject context;
};

} // namespace

class TestCatchUp : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void checkpointOnFirstTickEveryIntervalAndAtSegmentBoundaries()
    {
        Machine machine;
        machine.addEntry(1, LastUsed);
        auto run = machine.start(at(2026, 6, 3, 18, 59, 0));
        machine.dialUp.connectLine(Entry, at(2026, 6, 3, 18, 59, 0));
        auto checkpoint = [&] {
            ConnectionCheckpoints file(machine.folder.path());
            file.load();
            return file.current;
        };

        machine.tickThrough(*run, at(2026, 6, 3, 18, 59, 0), at(2026, 6, 3, 18, 59, 0));
        QVERIFY(checkpoint());
        QCOMPARE(checkpoint()->link, machine.dialUp.lineLink(Pid));
        QCOMPARE(checkpoint()->lastSeen, at(2026, 6, 3, 18, 59, 0));
        machine.tickThrough(*run, at(2026, 6, 3, 18, 59, 1), at(2026, 6, 3, 18, 59, 29));
        QCOMPARE(checkpoint()->lastSeen, at(2026, 6, 3, 18, 59, 0));
        machine.tickThrough(*run, at(2026, 6, 3, 18, 59, 30), at(2026, 6, 3, 18, 59, 30));
        QCOMPARE(checkpoint()->lastSeen, at(2026, 6, 3, 18, 59, 30));
        // The zone split at 19:00 is a boundary: the closed segment is in the booked totals.
        machine.tickThrough(*run, at(2026, 6, 3, 18, 59, 31), at(2026, 6, 3, 19, 0, 0));
        QCOMPARE(checkpoint()->lastSeen, at(2026, 6, 3, 19, 0, 0));
        QCOMPARE(checkpoint()->segmentStart, at(2026, 6, 3, 19, 0, 0));
        QVERIFY(checkpoint()->zoneChanged);
        ConnectionRecord booked;
        RestoreBookedTotals(*checkpoint(), booked);
        QCOMPARE(booked.TotalTimeZoneTime[1], 59.0);
        // Never the settings file's totals while the line is up.
        QCOMPARE(machine.storedTotalTime(), 0.0);

        machine.dialUp.dropLine();
        machine.tickThrough(*run, at(2026, 6, 3, 19, 0, 5), at(2026, 6, 3, 19, 0, 5));
        ConnectionCheckpoints file(machine.folder.path());
        file.load();
        QVERIFY(!file.current);
        QCOMPARE(file.bookedSeconds(machine.dialUp.lineLink(Pid), -1), std::optional<qint64>(60));
    }

    // Kavelin (and pppd with it) is killed 75 s into the call: no record gives its end.
    void killedWithTheLineBookedUpToItsLastCheckpoint()
    {
        Machine machine;
        machine.killedInACall(75);
        machine.dialUp.dropLine();
        auto run = machine.start(Up.addSecs(300));

        QVERIFY(run->entry().TotalTime >= 55 && run->entry().TotalTime <= 80);
        QCOMPARE(run->entry().TotalTime, 60.0);
        QCOMPARE(run->entry().TotalMoney, 10.0);
        QCOMPARE(machine.storedTotalTime(), 60.0);
        const QList<LogRow> rows = machine.fileRows();
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0], (LogRow {LogIcon::Used, "2026/06/03 10:00:00", Entry, "000:01:00",
                                   FormatYen(10), CaughtUp}));
        QVERIFY(!run->checkpoints.current);
    }

    // Only Kavelin is killed; the call ends while it is down and the hooks record its end.
    void killedAloneBookedToTheRecordedEndOnce()
    {
        Machine machine;
        machine.killedInACall(75);
        machine.dialUp.dropLine();
        machine.dialUp.records = {machine.dialUp.recorded(Entry, Pid, Up, Up.addSecs(200))};
        {
            auto run = machine.start(Up.addSecs(300));
            QCOMPARE(run->entry().TotalTime, 200.0);
            QCOMPARE(run->entry().TotalMoney, 40.0);
        }
        auto again = machine.start(Up.addSecs(400));
        QCOMPARE(again->entry().TotalTime, 200.0);
        QCOMPARE(machine.storedTotalTime(), 200.0);
        const QList<LogRow> rows = machine.fileRows();
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0].c3, QStringLiteral("000:03:20"));
        QCOMPARE(rows[0].c5, CaughtUp);
    }

    // No hook is installed, but pppd logged the end of its link in the system log.
    void killedAloneBookedToTheEndPppdLogged()
    {
        Machine machine;
        machine.killedInACall(75);
        machine.dialUp.dropLine();
        machine.dialUp.modemLogFileNames = {"/var/log/syslog"};
        machine.dialUp.addModemLogLine("/var/log/syslog", "06-03-2026",
                                       "pppd[4242]: Connection terminated.",
                                       "06-03-2026 10:04:10 Connection terminated.");
        auto run = machine.start(Up.addSecs(600));
        QCOMPARE(run->entry().TotalTime, 250.0);
        QCOMPARE(machine.fileRows().size(), 1);
        QCOMPARE(machine.fileRows()[0].c3, QStringLiteral("000:04:10"));
    }

    // Killed in the hang-up's tick, with the line's row in the log (or a moment sooner,
    // before it) and the entry's totals not yet saved: the call is booked and logged once,
    // as if Kavelin had lived.
    void killedAtTheHangUpBookedOnce_data() { addKillMoments(); }

    void killedAtTheHangUpBookedOnce()
    {
        QFETCH(bool, rowWritten);
        const QDateTime down = Up.addSecs(200);
        auto call = [&](Machine &machine, const std::function<void(Run &)> &beforeHangUp) {
            machine.addEntry(2, LastUsed);
            auto run = machine.start(Up);
            // The hooks' record of the call, read at the next start.
            machine.dialUp.records = {machine.dialUp.recorded(Entry, Pid, Up, down)};
            machine.dialUp.connectLine(Entry, Up);
            machine.tickThrough(*run, Up, down);
            machine.dialUp.dropLine();
            beforeHangUp(*run);
            machine.tickThrough(*run, down.addSecs(1), down.addSecs(1));
        };
        Machine lived;
        call(lived, [](Run &) {});

        Machine machine;
        KillPoint kill(machine);
        call(machine, [&](Run &) { machine.store.beforeWrite = [&] { kill.take(); }; });
        kill.restore(rowWritten);
        auto again = machine.start(down.addSecs(600));

        QCOMPARE(machine.fileRows(), lived.fileRows());
        QCOMPARE(again->entry().TotalTime, 200.0);
        QCOMPARE(machine.storedTotalTime(), lived.storedTotalTime());
        QCOMPARE(again->entry().TotalMoney, lived.storedTotalMoney());
        QVERIFY(!again->checkpoints.current);
        auto third = machine.start(down.addSecs(900));
        QCOMPARE(machine.fileRows().size(), 1);
        QCOMPARE(third->entry().TotalTime, 200.0);
    }

    // Killed in a zone split's tick, with the closed segment's row in the log (or a moment
    // sooner, before it): that row is in the log once, and the rest of the call is booked
    // from the records.
    void killedAtAZoneSplitLogsItsRowOnce_data() { addKillMoments(true); }

    void killedAtAZoneSplitLogsItsRowOnce()
    {
        QFETCH(bool, rowWritten);
        QFETCH(bool, laterRow);
        const QDateTime up = at(2026, 6, 3, 18, 59, 0);
        const QDateTime split = at(2026, 6, 3, 19, 0, 0);
        const QDateTime down = at(2026, 6, 3, 19, 1, 0);
        auto prepare = [&](Machine &machine) {
            machine.addEntry(1, LastUsed);
            machine.dialUp.connectLine(Entry, up);
            auto run = machine.start(up);
            // The hooks' record of the call, read at the next start.
            machine.dialUp.records = {machine.dialUp.recorded(Entry, Pid, up, down)};
            return run;
        };
        Machine lived;
        auto livedRun = prepare(lived);
        lived.liveToTheEnd(*livedRun, up, down);

        Machine machine;
        KillPoint kill(machine);
        {
            auto run = prepare(machine);
            machine.tickThrough(*run, up, split.addSecs(-1));
            // The first figures shown after the split: its row is written, the tick goes on.
            connect(&run->status, &StatusModel::textsChanged, [&] { kill.take(); });
            machine.tickThrough(*run, split, split);
        }
        machine.dialUp.dropLine();
        kill.restore(rowWritten);
        const QByteArray behind = QStringLiteral("\"2026/06/03 19:00:00\",\"%1\",\"000:00:00\",\"￥100\",\"固定料金\"\r\n")
                                      .arg(Entry).toUtf8();
        const QString logPath = machine.folder.filePath(QStringLiteral(u"ﾛｸﾞ.Csv"));
        if (laterRow)
            QVERIFY(WriteFileBytes(logPath, FileBytes(logPath) + behind));
        auto again = machine.start(down.addSecs(600));

        const QList<LogRow> expected = lived.fileRows();
        const QList<LogRow> rows = machine.fileRows();
        QCOMPARE(expected.size(), 2);
        QCOMPARE(rows.size(), laterRow ? 3 : 2);
        QCOMPARE(rows[0], expected[0]);
        QCOMPARE(rows.last().c3, expected[1].c3);
        QCOMPARE(rows.last().c5, CaughtUp);
        QCOMPARE(machine.storedTotalTime(), lived.storedTotalTime());
        QCOMPARE(again->entry().TotalTimeZoneTime, livedRun->entry().TotalTimeZoneTime);
        QCOMPARE(again->entry().TotalMoney, livedRun->entry().TotalMoney);
    }

    // Mended: whether a checkpoint's totals were booked was judged by comparing its text of
    // the entry's last use with the stored one; the two texts differ after a month split or
    // a rollover before 10 h, so the call was not booked at all. Kavelin is killed during
    // the call, which ends while it is down: booked once, as if it had lived.
    void killedAfterTheStampChangedBookedAsIfLived_data()
    {
        QTest::addColumn<QDateTime>("lastUsed");
        QTest::addColumn<QDateTime>("up");
        QTest::addColumn<int>("killedAfter");
        QTest::addColumn<int>("seconds");
        QTest::newRow("rolled over at 9 h") << at(2026, 5, 20, 12, 0, 0) << at(2026, 6, 3, 9, 0, 0) << 40 << 75;
        QTest::newRow("after a month split") << LastUsed << at(2026, 6, 30, 23, 59, 0) << 100 << 135;
        QTest::newRow("before a month split") << LastUsed << at(2026, 6, 30, 23, 59, 0) << 40 << 135;
        QTest::newRow("no stamp change") << LastUsed << Up << 40 << 75;
    }

    void killedAfterTheStampChangedBookedAsIfLived()
    {
        QFETCH(QDateTime, lastUsed);
        QFETCH(QDateTime, up);
        QFETCH(int, killedAfter);
        QFETCH(int, seconds);
        const QDateTime down = up.addSecs(seconds);
        Machine lived;
        lived.addEntry(2, lastUsed);
        lived.dialUp.connectLine(Entry, up);
        auto livedRun = lived.start(up);
        lived.liveToTheEnd(*livedRun, up, down);

        Machine machine;
        machine.addEntry(2, lastUsed);
        machine.dialUp.connectLine(Entry, up);
        {
            auto run = machine.start(up);
            machine.tickThrough(*run, up, up.addSecs(killedAfter));
        }
        machine.dialUp.dropLine();
        machine.dialUp.records = {machine.dialUp.recorded(Entry, Pid, up, down)};
        auto again = machine.start(down.addSecs(300));

        QCOMPARE(again->entry().TotalTime, livedRun->entry().TotalTime);
        QCOMPARE(again->entry().TotalBeforeMonthTime, livedRun->entry().TotalBeforeMonthTime);
        QCOMPARE(again->entry().TotalMoney, livedRun->entry().TotalMoney);
        QCOMPARE(machine.storedTotalTime(), lived.storedTotalTime());
        QCOMPARE(machine.fileRows().size(), lived.fileRows().size());
        auto third = machine.start(down.addSecs(900));
        QCOMPARE(third->entry().TotalTime, livedRun->entry().TotalTime);
        QCOMPARE(machine.fileRows().size(), lived.fileRows().size());
    }

    // Mended: a link was known by its pppd's pid and wall moments, so a clock stepped while
    // Kavelin was down left the call's record apart from its checkpoint, and the call was
    // booked up to the checkpoint and then once more whole. Kavelin is killed 40 s into a
    // 95 s call; the clock is stepped and the call ends while it is down.
    void bookedOnceByItsLinkWhateverTheClockDid_data()
    {
        QTest::addColumn<qint64>("step");
        QTest::newRow("no step") << qint64(0);
        QTest::newRow("an hour back") << qint64(-3600);
        QTest::newRow("an hour ahead") << qint64(3600);
        QTest::newRow("two days back") << qint64(-2 * 86400);
        QTest::newRow("two days ahead") << qint64(2 * 86400);
    }

    void bookedOnceByItsLinkWhateverTheClockDid()
    {
        QFETCH(qint64, step);
        Machine machine;
        machine.killedInACall(40);
        machine.dialUp.dropLine();
        machine.dialUp.records = {
            machine.dialUp.recordedByLength(Entry, Pid, Up.addSecs(95 + step), 95)};
        auto run = machine.start(Up.addSecs(300 + step));

        QCOMPARE(run->entry().TotalTime, 95.0);
        QCOMPARE(run->entry().TotalMoney, 20.0);
        QCOMPARE(machine.storedTotalTime(), 95.0);
        const QList<LogRow> rows = machine.fileRows();
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0].c1, QStringLiteral("2026/06/03 10:00:00"));
        QCOMPARE(rows[0].c3, QStringLiteral("000:01:35"));
        auto again = machine.start(Up.addSecs(900 + step));
        QCOMPARE(again->entry().TotalTime, 95.0);
        QCOMPARE(machine.fileRows().size(), 1);
    }

    // Mended: a call made while Kavelin was not running, the clock then set back (NTP, a
    // hardware clock kept in local time), ended "in the future" and was not booked; once a
    // later call was booked it ended before the entry's last booking, and never was. The
    // ledger, not the wall clock, says what is booked: the 600 s call of 10 yen a minute is
    // booked once, and so is a live call of another pppd made after it.
    void callMadeWhileDownThenClockSetBackBookedOnce_data()
    {
        QTest::addColumn<qint64>("step");
        QTest::newRow("an hour back") << qint64(-3600);
        QTest::newRow("a day back") << qint64(-86400);
    }

    void callMadeWhileDownThenClockSetBackBookedOnce()
    {
        QFETCH(qint64, step);
        Machine machine;
        machine.clock.bootAt = Up.addSecs(-5000);
        machine.addEntry(2, LastUsed);
        machine.start(Up.addSecs(-1800)).reset();
        machine.dialUp.records = {machine.recordedCall(Up, 600)};
        machine.clock.set(Up.addSecs(700));
        machine.clock.stepWall(step);
        auto run = machine.start(Up.addSecs(700 + step));

        QCOMPARE(run->entry().TotalTime, 600.0);
        QCOMPARE(run->entry().TotalMoney, 100.0);
        QCOMPARE(machine.fileRows(), (QList<LogRow> {{LogIcon::Used, "2026/06/03 10:00:00", Entry,
                                                      "000:10:00", FormatYen(100), CaughtUp}}));
        const QDateTime live = Up.addSecs(900 + step);
        machine.dialUp.linkPid = Pid + 1;
        machine.dialUp.connectLine(Entry, live);
        machine.liveToTheEnd(*run, live, live.addSecs(60));
        run.reset();
        for (const qint64 later : {3600, 7 * 86400}) {
            auto again = machine.start(live.addSecs(later));
            QCOMPARE(again->entry().TotalTime, 660.0);
            QCOMPARE(again->entry().TotalMoney, 110.0);
            QCOMPARE(machine.storedTotalTime(), 660.0);
            QCOMPARE(machine.fileRows().size(), 2);
        }
    }

    // Mended: a checkpoint dated ahead of the clock (the clock was wrong when Kavelin was
    // killed and was put right since) was trusted: rows dated in the month to come, a 0 s
    // row, -1 s before the month, and the next call counted in that month. It is placed
    // where the boot clock says it was written: the 95 s call killed at 40 s is booked as if
    // followed, and a call after it is counted in June.
    // Without a boot clock, only a checkpoint dated in a month to come is placed, its last
    // moment at the present.
    void checkpointDatedAheadPlacedByTheBootClock_data()
    {
        QTest::addColumn<qint64>("ahead");
        QTest::addColumn<bool>("bootClock");
        QTest::addColumn<QString>("dated");
        QTest::newRow("30 days") << qint64(30 * 86400) << true << "2026/06/03 10:00:00";
        QTest::newRow("9 hours") << qint64(9 * 3600) << true << "2026/06/03 10:00:00";
        QTest::newRow("30 days, no boot clock") << qint64(30 * 86400) << false
                                                << "2026/06/03 10:04:30";
    }

    void checkpointDatedAheadPlacedByTheBootClock()
    {
        QFETCH(qint64, ahead);
        QFETCH(bool, bootClock);
        QFETCH(QString, dated);
        Machine machine;
        if (bootClock)
            machine.clock.bootAt = Up.addSecs(-5000);
        machine.killedInACall(40);
        const QString path = machine.folder.filePath(ConnectionCheckpoints::FileName());
        QJsonObject root = QJsonDocument::fromJson(FileBytes(path)).object();
        QJsonObject connection = root.value("connection").toObject();
        for (const char *key : {"lastSeen", "segmentStart"})
            connection.insert(key, QDateTime::fromString(connection.value(key).toString(),
                                                         Qt::ISODate)
                                       .addSecs(ahead)
                                       .toString(Qt::ISODate));
        const QDate month = Up.addSecs(ahead).date();
        connection.insert("connectionMonth",
                          QDate(month.year(), month.month(), 1).toString(Qt::ISODate));
        root.insert("connection", connection);
        QVERIFY(WriteFileBytes(path, QJsonDocument(root).toJson()));
        machine.dialUp.dropLine();
        machine.dialUp.records = {machine.recordedCall(Up, 95)};
        const QDateTime started = Up.addSecs(300);
        auto run = machine.start(started);

        QCOMPARE(run->entry().TotalTime, 95.0);
        QCOMPARE(run->entry().TotalMoney, 20.0);
        QCOMPARE(run->entry().TotalBeforeMonthTime, 0.0);
        QList<LogRow> rows = machine.fileRows();
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0].c1, dated);
        QCOMPARE(rows[0].c3, rowLength(95));
        const QDateTime second = started.addSecs(100);
        machine.dialUp.linkPid = Pid + 1;
        machine.dialUp.connectLine(Entry, second);
        machine.liveToTheEnd(*run, second, second.addSecs(60));
        run.reset();
        auto again = machine.start(second.addSecs(86400));
        QCOMPARE(again->entry().TotalTime, 155.0);
        QCOMPARE(again->entry().TotalMoney, 30.0);
        QCOMPARE(again->entry().TotalBeforeMonthTime, 0.0);
        QCOMPARE(machine.storedTotalTime(), 155.0);
        rows = machine.fileRows();
        QCOMPARE(rows.size(), 2);
        for (const LogRow &row : rows)
            QVERIFY2(row.c1 <= second.toString(u"yyyy/MM/dd HH:mm:ss"), qPrintable(row.c1));
    }

    // Mended: a booked link was remembered by its pppd's pid and a wall moment, so a call of
    // the same pid that the clock placed over a booked one was taken for it and never booked.
    // A link is one only with the same boot, pid and pppd start.
    void aRecordedLinkIsBookedUnlessItIsTheBookedOne_data()
    {
        QTest::addColumn<QString>("bootId");
        QTest::addColumn<qint64>("startTicks");
        QTest::addColumn<double>("booked");
        QTest::newRow("the booked link") << QString() << qint64(0) << 60.0;
        QTest::newRow("after a reboot") << u"0b7e1a22-boot-two"_qs << qint64(0) << 120.0;
        QTest::newRow("the pid reused") << QString() << qint64(999001) << 120.0;
    }

    void aRecordedLinkIsBookedUnlessItIsTheBookedOne()
    {
        QFETCH(QString, bootId);
        QFETCH(qint64, startTicks);
        QFETCH(double, booked);
        Machine machine;
        machine.addEntry(2, LastUsed);
        machine.dialUp.connectLine(Entry, Up);
        {
            auto run = machine.start(Up);
            machine.tickThrough(*run, Up, Up.addSecs(60));
            machine.dialUp.dropLine();
            machine.tickThrough(*run, Up.addSecs(61), Up.addSecs(61));
            QCOMPARE(machine.storedTotalTime(), 60.0);
        }
        if (!bootId.isEmpty())
            machine.dialUp.bootId = bootId;
        if (startTicks != 0)
            machine.dialUp.startTicks = startTicks;
        machine.dialUp.records = {machine.dialUp.recorded(Entry, Pid, Up.addSecs(2), Up.addSecs(62))};
        auto run = machine.start(Up.addSecs(600));

        QCOMPARE(run->entry().TotalTime, booked);
        QCOMPARE(machine.storedTotalTime(), booked);
        QCOMPARE(machine.fileRows().size(), booked > 60 ? 2 : 1);
    }

    // Mended: the ledger knew a pppd, not a call, so a pppd that redials (persist) or dials on
    // demand had its second and later calls made while Kavelin was not running never booked,
    // or only the part beyond the first call's mark. Each call is booked once, by its length,
    // whether or not Kavelin followed the first; a later start books none again. The calls
    // of 10 yen a minute are 10 minutes apart.
    void callsOfOnePppdMadeWhileDownAreEachBookedOnce_data()
    {
        QTest::addColumn<int>("calls");
        QTest::addColumn<bool>("firstFollowed");
        QTest::newRow("two calls") << 2 << false;
        QTest::newRow("three calls") << 3 << false;
        QTest::newRow("two more after one followed") << 3 << true;
    }

    void callsOfOnePppdMadeWhileDownAreEachBookedOnce()
    {
        QFETCH(int, calls);
        QFETCH(bool, firstFollowed);
        const QList<qint64> lengths {125, 61, 300};
        const QList<double> yen {30, 20, 50};
        Machine machine;
        machine.clock.bootAt = Up.addSecs(-5000);
        machine.addEntry(2, LastUsed);
        if (firstFollowed) {
            machine.dialUp.connectLine(Entry, Up);
            auto run = machine.start(Up);
            machine.liveToTheEnd(*run, Up, Up.addSecs(lengths[0]));
        }
        double time = 0;
        double money = 0;
        for (int call = 0; call < calls; ++call) {
            machine.dialUp.records.append(
                machine.recordedCall(Up.addSecs(600 * call), lengths[call]));
            time += double(lengths[call]);
            money += yen[call];
        }

        for (const int restart : {1, 2}) {
            auto run = machine.start(Up.addSecs(3600 * restart));
            QCOMPARE(run->entry().TotalTime, time);
            QCOMPARE(run->entry().TotalMoney, money);
            QCOMPARE(machine.storedTotalTime(), time);
            QCOMPARE(machine.storedTotalMoney(), money);
            const QList<LogRow> rows = machine.fileRows();
            QCOMPARE(rows.size(), calls);
            for (int call = 0; call < calls; ++call) {
                QCOMPARE(rows[call].c1, Up.addSecs(600 * call).toString(u"yyyy/MM/dd HH:mm:ss"));
                QCOMPARE(rows[call].c3, rowLength(lengths[call]));
                QCOMPARE(rows[call].c4, FormatYen(yen[call]));
            }
        }
    }

    // Mended: a redial within 5 s of a call of the same pppd was taken for that call. A persist
    // pppd (holdoff 1) whose modem hangs up after 3 s redials a second or two later: its calls
    // made while Kavelin was not running, the last of 10 minutes, are each booked once, also
    // after a first call Kavelin followed.
    void redialsSecondsApartAreEachBookedOnce_data()
    {
        QTest::addColumn<qint64>("gap");
        QTest::addColumn<bool>("firstFollowed");
        QTest::newRow("a second apart") << qint64(1) << false;
        QTest::newRow("two seconds apart") << qint64(2) << false;
        QTest::newRow("a second after a followed call") << qint64(1) << true;
    }

    void redialsSecondsApartAreEachBookedOnce()
    {
        QFETCH(qint64, gap);
        QFETCH(bool, firstFollowed);
        const QList<qint64> lengths {3, 3, 3, 3, 600};
        Machine machine;
        machine.clock.bootAt = Up.addSecs(-5000);
        machine.addEntry(2, LastUsed);
        if (firstFollowed) {
            machine.dialUp.connectLine(Entry, Up);
            auto run = machine.start(Up);
            machine.liveToTheEnd(*run, Up, Up.addSecs(lengths[0]));
        }
        QList<QDateTime> ups {Up};
        for (qsizetype call = 0; call < lengths.size(); ++call) {
            if (call > 0)
                ups.append(ups.last().addSecs(lengths[call - 1] + gap));
            machine.dialUp.records.append(machine.recordedCall(ups[call], lengths[call]));
        }

        for (const int restart : {1, 2}) {
            auto run = machine.start(Up.addSecs(3600 * restart));
            QCOMPARE(run->entry().TotalTime, 612.0);
            QCOMPARE(run->entry().TotalMoney, 140.0);
            QCOMPARE(machine.storedTotalTime(), 612.0);
            const QList<LogRow> rows = machine.fileRows();
            QCOMPARE(rows.size(), lengths.size());
            for (qsizetype call = 0; call < lengths.size(); ++call) {
                QCOMPARE(rows[call].c1, ups[call].toString(u"yyyy/MM/dd HH:mm:ss"));
                QCOMPARE(rows[call].c3, rowLength(lengths[call]));
            }
        }
    }

    // Mended: a call followed live took an earlier booked call of the same pppd for itself,
    // and its first seconds, as many as that call lasted, were never booked. The second call
    // is first seen 70 s after it came up.
    void laterCallOfABookedPppdIsBookedWhole_data()
    {
        QTest::addColumn<bool>("restart");
        QTest::newRow("by the same run, its ticks late") << false;
        QTest::newRow("by Kavelin started then") << true;
    }

    void laterCallOfABookedPppdIsBookedWhole()
    {
        QFETCH(bool, restart);
        const QDateTime second = Up.addSecs(600);
        Machine machine;
        machine.clock.bootAt = Up.addSecs(-5000);
        machine.addEntry(2, LastUsed);
        machine.dialUp.connectLine(Entry, Up);
        auto run = machine.start(Up);
        machine.liveToTheEnd(*run, Up, Up.addSecs(60));
        machine.dialUp.connectLine(Entry, second);
        const QDateTime seen = second.addSecs(70);
        if (restart) {
            run.reset();
            run = machine.start(seen);
        }
        machine.liveToTheEnd(*run, seen, second.addSecs(90));

        QCOMPARE(run->entry().TotalTime, 150.0);
        QCOMPARE(run->entry().TotalMoney, 30.0);
        QCOMPARE(machine.storedTotalTime(), 150.0);
        const QList<LogRow> rows = machine.fileRows();
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows[1].c3, rowLength(90));
        auto again = machine.start(second.addSecs(3600));
        QCOMPARE(again->entry().TotalTime, 150.0);
        QCOMPARE(machine.fileRows().size(), 2);
    }

    // Kavelin was killed in a call, and while it was down the call ended and its pppd
    // redialled: the first call is booked to its recorded end, the second, up at the
    // restart, followed from its own start.
    void checkpointedCallEndedAndItsPppdRedialledBothBookedOnce()
    {
        const QDateTime second = Up.addSecs(300);
        Machine machine;
        machine.clock.bootAt = Up.addSecs(-5000);
        machine.killedInACall(40);
        machine.dialUp.records = {machine.recordedCall(Up, 95)};
        machine.dialUp.connectLine(Entry, second);
        auto run = machine.start(second.addSecs(100));
        machine.liveToTheEnd(*run, second.addSecs(100), second.addSecs(160));

        QCOMPARE(run->entry().TotalTime, 255.0);
        QCOMPARE(run->entry().TotalMoney, 50.0);
        QCOMPARE(machine.storedTotalTime(), 255.0);
        const QList<LogRow> rows = machine.fileRows();
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows[0].c3, rowLength(95));
        QCOMPARE(rows[1].c3, rowLength(160));
    }

    // The library reads a call's up moment from its pid file until its hook has written the
    // up line, and from that line after: a restart with the line still up may read it some
    // seconds later than the checkpoint holds. It is the checkpoint's call, not a new one,
    // since it came up before the checkpoint's booked seconds ran out: booked once, by the
    // later reading.
    void callUpAtRestartReadLaterIsTheCheckpointsCall()
    {
        Machine machine;
        machine.clock.bootAt = Up.addSecs(-5000);
        machine.killedInACall(40);
        machine.dialUp.upMomentSkew = 8;
        auto run = machine.start(Up.addSecs(50));
        machine.liveToTheEnd(*run, Up.addSecs(50), Up.addSecs(95));

        QCOMPARE(run->entry().TotalTime, 87.0);
        QCOMPARE(run->entry().TotalMoney, 20.0);
        QCOMPARE(machine.storedTotalTime(), 87.0);
        QCOMPARE(machine.fileRows().size(), 1);
        auto again = machine.start(Up.addSecs(3600));
        QCOMPARE(again->entry().TotalTime, 87.0);
    }

    // A ledger written before calls were told apart marks a link without its up moment: it
    // still stops the catch-up from booking that link again. A mark with an up moment stops
    // only its own call.
    void ledgerMarkStopsTheCallsItNames_data()
    {
        QTest::addColumn<qint64>("markedUp");
        QTest::addColumn<double>("booked");
        QTest::newRow("an old mark of the link") << qint64(-1) << 0.0;
        QTest::newRow("a mark of the call") << qint64(5002) << 0.0;
        QTest::newRow("a mark of an earlier call") << qint64(4400) << 60.0;
    }

    void ledgerMarkStopsTheCallsItNames()
    {
        QFETCH(qint64, markedUp);
        QFETCH(double, booked);
        Machine machine;
        machine.clock.bootAt = Up.addSecs(-5000);
        machine.addEntry(2, LastUsed);
        machine.writeLedger(60, markedUp);
        machine.dialUp.records = {machine.recordedCall(Up, 60)};
        auto run = machine.start(Up.addSecs(3600));

        QCOMPARE(run->entry().TotalTime, booked);
        QCOMPARE(machine.storedTotalTime(), booked);
        QCOMPARE(machine.fileRows().size(), booked > 0 ? 1 : 0);
    }

    // Mended: the catch-up billed a recorded call's wall span and threw its length away, so
    // a clock put right during the call billed 600 s as 7,800 s (or nothing, when put back).
    // The call of 10 yen a minute is made while Kavelin is not running.
    void recordedCallBilledByItsLengthNotItsWallSpan_data()
    {
        QTest::addColumn<qint64>("step");
        QTest::newRow("no step") << qint64(0);
        QTest::newRow("put forward two hours") << qint64(7200);
        QTest::newRow("put back an hour") << qint64(-3600);
    }

    void recordedCallBilledByItsLengthNotItsWallSpan()
    {
        QFETCH(qint64, step);
        Machine machine;
        machine.addEntry(2, LastUsed);
        RecordedLink link = machine.dialUp.recordedByLength(Entry, Pid, Up.addSecs(600), 600);
        // As the wall clock read at the call's two ends.
        link.down = Up.addSecs(600 + step);
        machine.dialUp.records = {link};
        auto run = machine.start(Up.addSecs(qMax<qint64>(3600, step + 3600)));

        QCOMPARE(run->entry().TotalTime, 600.0);
        QCOMPARE(run->entry().TotalMoney, 100.0);
        const QList<LogRow> rows = machine.fileRows();
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0], (LogRow {LogIcon::Used, "2026/06/03 10:00:00", Entry, "000:10:00",
                                   FormatYen(100), CaughtUp}));
    }

    // Mended: a link that came up and whose pppd went without a down (SIGKILL, power cut) was
    // never booked. It is booked to the last evidence that it was alive, its heartbeat or
    // Kavelin's checkpoint, whichever is later, and its row says so.
    void upWithoutADownBookedToItsLastEvidence_data()
    {
        QTest::addColumn<int>("killedAfter");
        QTest::addColumn<int>("heartbeat");
        QTest::addColumn<QString>("duration");
        QTest::addColumn<double>("money");
        QTest::newRow("Kavelin not running") << -1 << 100 << "000:01:40" << 20.0;
        QTest::newRow("heartbeat after the checkpoint") << 75 << 90 << "000:01:30" << 20.0;
        QTest::newRow("checkpoint after the heartbeat") << 75 << 30 << "000:01:00" << 10.0;
    }

    void upWithoutADownBookedToItsLastEvidence()
    {
        QFETCH(int, killedAfter);
        QFETCH(int, heartbeat);
        QFETCH(QString, duration);
        QFETCH(double, money);
        Machine machine;
        if (killedAfter >= 0)
            machine.killedInACall(killedAfter);
        else
            machine.addEntry(2, LastUsed);
        machine.dialUp.dropLine();
        machine.dialUp.records = {machine.dialUp.recordedByLength(
            Entry, Pid, Up.addSecs(heartbeat), heartbeat, RecordedLink::End::LastAlive)};
        auto run = machine.start(Up.addSecs(600));

        const QList<LogRow> rows = machine.fileRows();
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0], (LogRow {LogIcon::Used, "2026/06/03 10:00:00", Entry, duration,
                                   FormatYen(money), LastAlive}));
        QCOMPARE(machine.storedTotalMoney(), money);
        auto again = machine.start(Up.addSecs(900));
        QCOMPARE(machine.fileRows().size(), 1);
        QCOMPARE(again->entry().TotalMoney, money);
    }

    // Mended: the month split saved the new month's stamp in the settings file before a
    // checkpoint held it, so a kill right after that save lost the new month's part of the
    // call (a 25 s call booked as 11 s). Killed in the split's tick after its saves; the call
    // ends while Kavelin is down and its end is recorded.
    void killedRightAfterTheMonthSplitsSaveBookedAsIfLived()
    {
        const QDateTime up = at(2026, 6, 30, 23, 59, 50);
        const QDateTime split = at(2026, 7, 1, 0, 0, 1);
        const QDateTime down = up.addSecs(25);
        auto prepare = [&](Machine &machine) {
            machine.addEntry(2, LastUsed);
            machine.dialUp.connectLine(Entry, up);
            auto run = machine.start(up);
            // The hooks' record of the call, read at the next start.
            machine.dialUp.records = {machine.dialUp.recorded(Entry, Pid, up, down)};
            return run;
        };
        Machine lived;
        auto livedRun = prepare(lived);
        lived.liveToTheEnd(*livedRun, up, down);

        Machine machine;
        KillPoint kill(machine);
        {
            auto run = prepare(machine);
            machine.tickThrough(*run, up, split.addSecs(-1));
            const int writes = machine.store.writes;
            // The first figures shown after the split's saves.
            connect(&run->status, &StatusModel::textsChanged, [&] { kill.take(); });
            machine.tickThrough(*run, split, split);
            QVERIFY(machine.store.writes > writes);
        }
        machine.dialUp.dropLine();
        kill.restore(true);
        auto again = machine.start(down.addSecs(300));

        QCOMPARE(again->entry().TotalTime, livedRun->entry().TotalTime);
        QCOMPARE(again->entry().TotalBeforeMonthTime, livedRun->entry().TotalBeforeMonthTime);
        QCOMPARE(again->entry().TotalMoney, livedRun->entry().TotalMoney);
        QCOMPARE(again->entry().TotalBeforeMonthMoney, livedRun->entry().TotalBeforeMonthMoney);
        QCOMPARE(machine.storedTotalTime(), lived.storedTotalTime());
        QCOMPARE(machine.fileRows().size(), lived.fileRows().size());
        QCOMPARE(machine.fileRows().last().c3, lived.fileRows().last().c3);
    }

    // A kill at any step of the month split's tick: before or after any of its rows, its
    // checkpoint and its saves. The new month's opening rows (the separator and the fixed
    // fees of each entry it opens, also one not followed) are in the log once, the fees
    // booked once, and the call as if it had lived. The call ends while Kavelin is down and
    // its end is recorded.
    // Mended: a log that ended in last month's separator (a month without a call) had it
    // taken for the new month's by a kill in the split, and the new month's was lost.
    void killedAtEachStepOfTheMonthSplitOpensTheMonthOnce_data()
    {
        QTest::addColumn<bool>("otherEntry");
        QTest::addColumn<bool>("withFees");
        QTest::newRow("the followed entry") << false << true;
        QTest::newRow("and another entry opened with it") << true << true;
        QTest::newRow("no monthly fee, the log ending in June's separator") << false << false;
    }

    void killedAtEachStepOfTheMonthSplitOpensTheMonthOnce()
    {
        QFETCH(bool, otherEntry);
        QFETCH(bool, withFees);
        const QDateTime up = at(2026, 6, 30, 23, 59, 50);
        const QDateTime split = at(2026, 7, 1, 0, 0, 1);
        const QDateTime down = up.addSecs(25);
        const LogRow may {LogIcon::Used, "2026/05/20 10:00:00", Entry, "000:01:00",
                          FormatYen(20), QString()};
        auto prepare = [&](Machine &machine) {
            machine.addEntry(1, LastUsed, withFees);
            if (otherEntry)
                machine.addOtherEntry(LastUsed);
            // June opened with its separator alone, counted by the lived run's rows.
            if (!withFees)
                WriteFileBytes(machine.folder.filePath(QStringLiteral(u"ﾛｸﾞ.Csv")),
                               FormatLogFileLine(may)
                                   + FormatLogFileLine({LogIcon::Null, {}, {}, {}, {}, {}}));
            machine.dialUp.connectLine(Entry, up);
            auto run = machine.start(up);
            // The hooks' record of the call, read at the next start.
            machine.dialUp.records = {machine.dialUp.recorded(Entry, Pid, up, down)};
            return run;
        };
        Machine lived;
        auto livedRun = prepare(lived);
        lived.liveToTheEnd(*livedRun, up, down);
        const QList<LogRow> livedRows = lived.fileRows();
        QCOMPARE(countRows(livedRows, QString(), QString()), withFees ? 1 : 2);
        QCOMPARE(countRows(livedRows, Entry, QStringLiteral(u"従量料金")), 1);
        QCOMPARE(countRows(livedRows, Entry, QStringLiteral(u"定額料金")), withFees ? 1 : 0);
        QCOMPARE(countRows(livedRows, OtherEntry, QStringLiteral(u"従量料金")), otherEntry ? 1 : 0);

        // The kill points: each row added to the list (it goes to the file after), each save
        // begun, the split's end, there also with the rows written after its save left out of
        // the file one by one (a kill between them), and the tick's end. The first run counts
        // them.
        int splitEnd = -1;
        int rowsAfterTheSave = 0;
        for (int killedAt = 0; splitEnd < 0 || killedAt <= splitEnd + 1; ++killedAt) {
            const int droppable = killedAt == splitEnd ? rowsAfterTheSave : 0;
            for (int dropped = 0; dropped <= droppable; ++dropped) {
                Machine machine;
                KillPoint kill(machine);
                {
                    auto run = prepare(machine);
                    machine.tickThrough(*run, up, split.addSecs(-1));
                    qsizetype rowsBefore = 0;
                    KillSteps steps(machine, run->log, kill, killedAt,
                                    [&](bool) { rowsBefore = machine.fileRows().size(); });
                    connect(&run->monitor, &Monitor::monthOpened, [&] {
                        if (splitEnd < 0) {
                            splitEnd = steps.count();
                            rowsAfterTheSave = int(machine.fileRows().size() - rowsBefore);
                        }
                        steps.point();
                    });
                    machine.tickThrough(*run, split, split);
                    kill.take();
                }
                machine.dialUp.dropLine();
                kill.restore(true);
                const QString logPath = machine.folder.filePath(QStringLiteral(u"ﾛｸﾞ.Csv"));
                QByteArray bytes = FileBytes(logPath);
                for (int row = 0; row < dropped; ++row)
                    bytes.truncate(bytes.lastIndexOf('\n', bytes.size() - 2) + 1);
                QVERIFY(WriteFileBytes(logPath, bytes));
                auto again = machine.start(down.addSecs(300));
                // Its first tick: the month opens for an entry not yet in it.
                machine.tickThrough(*again, down.addSecs(301), down.addSecs(301));

                VerifyMonthOpenedOnce(machine, *again, lived, *livedRun,
                                      "killed at step " + QByteArray::number(killedAt) + " with "
                                          + QByteArray::number(dropped) + " rows left out");
                if (QTest::currentTestFailed())
                    return;
            }
        }
        QVERIFY(splitEnd > 4);
    }

    // A kill at any step of the month opened on an idle tick: each row added to the list,
    // each entry's save as it begins, and the rows going to the file after the saves (the
    // tick's end, with the rows written after the last save left out one by one). The
    // separator and each fee row are in the log once, each entry's month opened once, with
    // last month's totals, whether one entry or two roll over.
    void killedAtEachStepOfTheIdleRolloverOpensTheMonthOnce_data() { addOpenedEntries(); }

    void killedAtEachStepOfTheIdleRolloverOpensTheMonthOnce()
    {
        QFETCH(bool, otherEntry);
        const QDateTime rolled = at(2026, 7, 1, 0, 0, 5);
        const QDateTime restarted = rolled.addSecs(60);
        auto prepare = [&](Machine &machine) {
            machine.addEntry(1, LastUsed, true);
            if (otherEntry)
                machine.addOtherEntry(LastUsed);
            return machine.start(rolled.addSecs(-10));
        };
        Machine lived;
        auto livedRun = prepare(lived);
        lived.tickThrough(*livedRun, rolled, rolled);
        const QList<LogRow> livedRows = lived.fileRows();
        QCOMPARE(countRows(livedRows, QString(), QString()), 1);
        QCOMPARE(countRows(livedRows, Entry, QStringLiteral(u"従量料金")), 1);
        QCOMPARE(countRows(livedRows, OtherEntry, QStringLiteral(u"従量料金")), otherEntry ? 1 : 0);

        // The first run counts the steps, and the rows written after the last save began;
        // the step after the last is the tick's end.
        int steps = -1;
        int rowsAfterTheSave = 0;
        for (int killedAt = 0; steps < 0 || killedAt <= steps; ++killedAt) {
            const int droppable = killedAt == steps ? rowsAfterTheSave : 0;
            for (int dropped = 0; dropped <= droppable; ++dropped) {
                Machine machine;
                KillPoint kill(machine);
                const QString checkpoints =
                    machine.folder.filePath(ConnectionCheckpoints::FileName());
                // The checkpoints file as the last save began: what a kill between the rows
                // going to the file after the saves finds there.
                QByteArray checkpointsAtTheSave;
                {
                    auto run = prepare(machine);
                    qsizetype rowsBefore = 0;
                    KillSteps killSteps(machine, run->log, kill, killedAt, [&](bool save) {
                        rowsBefore = machine.fileRows().size();
                        if (save)
                            checkpointsAtTheSave = FileBytes(checkpoints);
                    });
                    machine.tickThrough(*run, rolled, rolled);
                    if (steps < 0) {
                        steps = killSteps.count();
                        rowsAfterTheSave = int(machine.fileRows().size() - rowsBefore);
                    }
                    kill.take();
                }
                kill.restore(true);
                const QString logPath = machine.folder.filePath(QStringLiteral(u"ﾛｸﾞ.Csv"));
                QByteArray bytes = FileBytes(logPath);
                for (int row = 0; row < dropped; ++row)
                    bytes.truncate(bytes.lastIndexOf('\n', bytes.size() - 2) + 1);
                QVERIFY(WriteFileBytes(logPath, bytes));
                if (killedAt == steps && !checkpointsAtTheSave.isEmpty())
                    QVERIFY(WriteFileBytes(checkpoints, checkpointsAtTheSave));
                auto again = machine.start(restarted);
                machine.tickThrough(*again, restarted, restarted);

                VerifyMonthOpenedOnce(machine, *again, lived, *livedRun,
                                      "killed at step " + QByteArray::number(killedAt) + " with "
                                          + QByteArray::number(dropped) + " rows left out");
                if (QTest::currentTestFailed())
                    return;
            }
        }
        QVERIFY(steps > (otherEntry ? 4 : 2));
    }

    // A hang-up first seen in the next month (no tick ran over midnight: the machine slept):
    // the call is booked in its own month, then the new month opens. A kill at any step of
    // that tick, before or after any row listed or save begun, leaves the call's row and
    // each opening row in the log once, and the totals as if it had lived.
    void killedAtEachStepOfAHangUpSeenInTheNextMonthOpensItOnce_data() { addOpenedEntries(); }

    void killedAtEachStepOfAHangUpSeenInTheNextMonthOpensItOnce()
    {
        QFETCH(bool, otherEntry);
        const QDateTime up = at(2026, 6, 30, 23, 50, 0);
        // The line drops right after the last tick; the machine sleeps till after midnight.
        const QDateTime lastTick = up.addSecs(60);
        const QDateTime down = lastTick;
        const QDateTime seen = at(2026, 7, 1, 0, 0, 5);
        const QDateTime restarted = seen.addSecs(60);
        auto prepare = [&](Machine &machine) {
            machine.addEntry(1, LastUsed, true);
            if (otherEntry)
                machine.addOtherEntry(LastUsed);
            machine.dialUp.connectLine(Entry, up);
            auto run = machine.start(up);
            // The hooks' record of the call, read at the next start.
            machine.dialUp.records = {machine.dialUp.recorded(Entry, Pid, up, down)};
            machine.tickThrough(*run, up, lastTick);
            machine.dialUp.dropLine();
            return run;
        };
        Machine lived;
        auto livedRun = prepare(lived);
        lived.tickThrough(*livedRun, seen, seen);
        const QList<LogRow> livedRows = lived.fileRows();
        // The call's own row: no fee's remark (a call booked at the restart is marked as
        // completed from the records).
        const auto callRows = [](const QList<LogRow> &rows) {
            return std::count_if(rows.begin(), rows.end(), [](const LogRow &row) {
                return row.c2 == Entry && row.c3 != QStringLiteral("000:00:00");
            });
        };
        QCOMPARE(callRows(livedRows), 1);
        QCOMPARE(countRows(livedRows, QString(), QString()), 1);
        QCOMPARE(countRows(livedRows, Entry, QStringLiteral(u"従量料金")), 1);
        QCOMPARE(countRows(livedRows, OtherEntry, QStringLiteral(u"従量料金")), otherEntry ? 1 : 0);

        // The first run counts the steps; the step after the last is the tick's end.
        int steps = -1;
        for (int killedAt = 0; steps < 0 || killedAt <= steps; ++killedAt) {
            Machine machine;
            KillPoint kill(machine);
            {
                auto run = prepare(machine);
                KillSteps killSteps(machine, run->log, kill, killedAt);
                machine.tickThrough(*run, seen, seen);
                if (steps < 0)
                    steps = killSteps.count();
                kill.take();
            }
            kill.restore(true);
            auto again = machine.start(restarted);
            machine.tickThrough(*again, restarted, restarted);

            const QByteArray where = "killed at step " + QByteArray::number(killedAt);
            QVERIFY2(callRows(machine.fileRows()) == 1, where.constData());
            VerifyMonthOpenedOnce(machine, *again, lived, *livedRun, where);
            if (QTest::currentTestFailed())
                return;
        }
        QVERIFY(steps > (otherEntry ? 4 : 2));
    }

    // Mended: a call already up when Kavelin started (a dial-on-demand pppd's, whose pid file
    // is stamped at its start, or one stamped before a clock step) was booked by the
    // library's count, which fell short of the line's true start. The line is timed by the
    // boot clock from when it came up.
    void callUpAtStartBookedFromItsTrueStart_data()
    {
        QTest::addColumn<qint64>("countedShort");
        QTest::newRow("library counts it whole") << qint64(0);
        QTest::newRow("library counts from a later stamp") << qint64(300);
        QTest::newRow("library counts nothing before now") << qint64(100000);
    }

    void callUpAtStartBookedFromItsTrueStart()
    {
        QFETCH(qint64, countedShort);
        Machine machine;
        machine.clock.bootAt = Up.addSecs(-5000);
        machine.addEntry(2, LastUsed);
        machine.dialUp.connectLine(Entry, Up);
        machine.dialUp.countedShort = countedShort;
        auto run = machine.start(Up.addSecs(300));
        machine.tickThrough(*run, Up.addSecs(300), Up.addSecs(360));
        machine.dialUp.dropLine();
        machine.tickThrough(*run, Up.addSecs(361), Up.addSecs(361));

        QCOMPARE(run->entry().TotalTime, 360.0);
        QCOMPARE(run->entry().TotalMoney, 60.0);
        QCOMPARE(machine.storedTotalTime(), 360.0);
        QCOMPARE(machine.fileRows().size(), 1);
        QCOMPARE(machine.fileRows()[0].c3, QStringLiteral("000:06:00"));
    }

    // Mended: nothing stopped the monitor from counting again a link the start's catch-up
    // had just booked. The library cannot name the link at the restart, so the catch-up books
    // the call to its checkpoint; the line is then seen up: only the rest is booked.
    void linkBookedAtStartIsNotCountedAgain()
    {
        Machine machine;
        machine.killedInACall(75);
        machine.dialUp.linkPid = 0;
        auto run = machine.start(Up.addSecs(100));
        QCOMPARE(run->entry().TotalTime, 60.0);
        machine.dialUp.linkPid = Pid;
        machine.tickThrough(*run, Up.addSecs(101), Up.addSecs(180));
        machine.dialUp.dropLine();
        machine.tickThrough(*run, Up.addSecs(181), Up.addSecs(181));

        QCOMPARE(run->entry().TotalTime, 180.0);
        // Each part pays its own started minutes: one, then two.
        QCOMPARE(run->entry().TotalMoney, 30.0);
        QCOMPARE(machine.storedTotalTime(), 180.0);
        const QList<LogRow> rows = machine.fileRows();
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows[1].c3, QStringLiteral("000:02:00"));
    }

    // Mended: the line still up at a restart was taken to have come up at "now" less its
    // elapsed time, milliseconds and all, so the replayed zone split fell a second early.
    void restartWithTheLineUpSplitsOnTheSecond_data()
    {
        QTest::addColumn<int>("milliseconds");
        QTest::newRow("on the second") << 0;
        QTest::newRow("300 ms after") << 300;
        QTest::newRow("700 ms after") << 700;
    }

    void restartWithTheLineUpSplitsOnTheSecond()
    {
        QFETCH(int, milliseconds);
        const QDateTime up = at(2026, 6, 3, 18, 59, 0);
        const QDateTime restart = at(2026, 6, 3, 19, 0, 20, milliseconds);
        const QDateTime down = at(2026, 6, 3, 19, 1, 0);
        Machine machine;
        machine.addEntry(1, LastUsed);
        machine.dialUp.connectLine(Entry, up);
        {
            auto run = machine.start(up);
            machine.tickThrough(*run, up, up.addSecs(40));
        }
        auto run = machine.start(restart);
        for (QDateTime time = restart; time <= down.addMSecs(milliseconds);
             time = time.addSecs(1)) {
            machine.clock.set(time);
            run->monitor.MonitorTick();
        }
        machine.dialUp.dropLine();
        machine.tickThrough(*run, down.addSecs(1), down.addSecs(1));

        QCOMPARE(run->entry().TotalTimeZoneTime[1], 59.0);
        QCOMPARE(run->entry().TotalTimeZoneTime[2], 61.0);
        QCOMPARE(machine.fileRows().first().c3, QStringLiteral("000:00:59"));
    }

    // Mended: a fresh process read the link's up moment a second off, so the link still up
    // was judged gone, booked to its checkpoint and then followed again: a 25 s call after a
    // zone split was booked as 33 s.
    void restartWithTheLineUpAfterAZoneSplitBookedOnce_data()
    {
        QTest::addColumn<int>("skew");
        QTest::newRow("same reading") << 0;
        QTest::newRow("a second later") << 1;
        QTest::newRow("a second sooner") << -1;
    }

    void restartWithTheLineUpAfterAZoneSplitBookedOnce()
    {
        QFETCH(int, skew);
        const QDateTime up = at(2026, 6, 3, 18, 59, 50);
        const QDateTime down = up.addSecs(25);
        Machine machine;
        machine.addEntry(2, LastUsed);
        machine.dialUp.connectLine(Entry, up);
        {
            auto run = machine.start(up);
            machine.tickThrough(*run, up, up.addSecs(15));
        }
        machine.dialUp.upMomentSkew = skew;
        auto run = machine.start(up.addSecs(16));
        machine.liveToTheEnd(*run, up.addSecs(16), down);

        QCOMPARE(run->entry().TotalTime, 25.0);
        QCOMPARE(machine.storedTotalTime(), 25.0);
        QCOMPARE(machine.fileRows().size(), 2);
    }

    // Mended: the catch-up's replay wrote no checkpoint, so a kill after its row was written
    // and before the entry's totals were saved wrote the row again at the next start.
    void killedDuringTheCatchUpBookedOnce_data() { addKillMoments(); }

    void killedDuringTheCatchUpBookedOnce()
    {
        QFETCH(bool, rowWritten);
        const QDateTime down = Up.addSecs(200);
        Machine lived;
        lived.addEntry(2, LastUsed);
        lived.dialUp.records = {lived.dialUp.recorded(Entry, Pid, Up, down)};
        lived.start(down.addSecs(300));

        Machine machine;
        machine.addEntry(2, LastUsed);
        machine.dialUp.records = {machine.dialUp.recorded(Entry, Pid, Up, down)};
        KillPoint kill(machine);
        machine.store.beforeWrite = [&] { kill.take(); };
        machine.start(down.addSecs(300));
        kill.restore(rowWritten);
        auto again = machine.start(down.addSecs(600));

        QCOMPARE(machine.fileRows(), lived.fileRows());
        QCOMPARE(again->entry().TotalTime, 200.0);
        QCOMPARE(machine.storedTotalTime(), 200.0);
        QVERIFY(!again->checkpoints.current);
        auto third = machine.start(down.addSecs(900));
        QCOMPARE(machine.fileRows().size(), 1);
        QCOMPARE(third->entry().TotalTime, 200.0);
    }

    void callStillUpIsFollowedOnAndBookedOnceAtItsHangUp()
    {
        Machine machine;
        machine.killedInACall(75);
        auto run = machine.start(Up.addSecs(120));
        QVERIFY(run->state.monitor.Connected);
        QCOMPARE(machine.storedTotalTime(), 0.0);
        machine.tickThrough(*run, Up.addSecs(120), Up.addSecs(180));
        machine.dialUp.dropLine();
        machine.tickThrough(*run, Up.addSecs(181), Up.addSecs(181));
        QCOMPARE(machine.storedTotalTime(), 180.0);

        machine.dialUp.records = {machine.dialUp.recorded(Entry, Pid, Up.addSecs(1), Up.addSecs(181))};
        auto again = machine.start(Up.addSecs(600));
        QCOMPARE(again->entry().TotalTime, 180.0);
        const QList<LogRow> rows = machine.fileRows();
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0].c3, QStringLiteral("000:03:00"));
        QCOMPARE(rows[0].c5, QString());
    }

    // Kavelin is killed while the line is up, started again, and killed again with the line
    // later in the same call: the call taken up is checkpointed on, so no more than the
    // interval is lost the second time.
    void callTakenUpIsCheckpointedOn()
    {
        Machine machine;
        machine.killedInACall(75);
        {
            auto run = machine.start(Up.addSecs(120));
            machine.tickThrough(*run, Up.addSecs(120), Up.addSecs(200));
        }
        machine.dialUp.dropLine();
        auto run = machine.start(Up.addSecs(600));

        QVERIFY(run->entry().TotalTime > 200 - ConnectionCheckpoints::IntervalSeconds);
        QVERIFY(run->entry().TotalTime <= 200);
        QCOMPARE(machine.storedTotalTime(), run->entry().TotalTime);
        const QList<LogRow> rows = machine.fileRows();
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0].c3, FormatDuration(qint32(run->entry().TotalTime)));
    }

    // The line ends between the start's catch-up and the monitor's first tick: what the line
    // had lasted at the start is booked, not only what the last checkpoint held.
    void callStillUpAtStartBookedToTheStartWhenItEndsBeforeTheFirstTick()
    {
        Machine machine;
        machine.killedInACall(20);
        auto run = machine.start(Up.addSecs(95));
        machine.dialUp.dropLine();
        machine.tickThrough(*run, Up.addSecs(96), Up.addSecs(96));
        QCOMPARE(machine.storedTotalTime(), 95.0);
    }

    // Mended: the wall clock set forward while Kavelin was down, with the line still up at
    // the restart, replayed the line over the days the clock skipped and logged a second
    // more at each zone change in them: a 14 s call was logged as 20 s. A 14 s call at noon;
    // the clock is set 5 s in, while Kavelin follows it or while it is down.
    void wallClockStepBookedByTheLinesLength_data()
    {
        QTest::addColumn<qint64>("step");
        QTest::addColumn<bool>("killed");
        for (const qint64 step : {3600LL, -3600LL, 172800LL, -172800LL}) {
            const QByteArray name = QByteArray::number(step) + " s";
            QTest::newRow(name + " during the call") << step << false;
            QTest::newRow(name + " while Kavelin is down") << step << true;
        }
    }

    void wallClockStepBookedByTheLinesLength()
    {
        QFETCH(qint64, step);
        QFETCH(bool, killed);
        const QDateTime up = at(2026, 6, 12, 12, 0, 0);
        Machine machine;
        machine.clock.bootAt = up.addSecs(-5000);
        machine.addEntry(2, LastUsed);
        machine.dialUp.connectLine(Entry, up);
        auto run = machine.start(up);
        machine.tickThrough(*run, up, up.addSecs(5));
        if (killed)
            run.reset();
        machine.clock.stepWall(step);
        machine.dialUp.wallClockSetBy(step);
        const QDateTime stepped = up.addSecs(step);
        if (killed)
            run = machine.start(stepped.addSecs(7));
        machine.tickThrough(*run, stepped.addSecs(killed ? 7 : 6), stepped.addSecs(14));
        machine.dialUp.dropLine();
        machine.tickThrough(*run, stepped.addSecs(15), stepped.addSecs(15));

        QCOMPARE(run->entry().TotalTime, 14.0);
        QCOMPARE(run->entry().TotalMoney, 10.0);
        QCOMPARE(machine.storedTotalTime(), 14.0);
        qint64 logged = 0;
        for (const LogRow &row : machine.fileRows())
            logged += QTime(0, 0).secsTo(QTime::fromString(row.c3.mid(1), "hh:mm:ss"));
        QCOMPARE(logged, 14);
    }

    // A call of 600 s made while Kavelin was not running is booked as a followed call is:
    // the same rows (but for the remark), totals and modem-log correction.
    void recordedCallBookedAsIfFollowed_data()
    {
        QTest::addColumn<int>("rateKind");
        QTest::addColumn<QDateTime>("up");
        QTest::addColumn<int>("seconds");
        QTest::newRow("zone change, kind 1") << 1 << at(2026, 6, 3, 18, 55, 0) << 600;
        QTest::newRow("zone change, kind 2") << 2 << at(2026, 6, 3, 22, 55, 0) << 600;
        QTest::newRow("into a new month, kind 3") << 3 << at(2026, 6, 30, 23, 55, 0) << 600;
        QTest::newRow("into a new month, kind 0") << 0 << at(2026, 6, 30, 23, 55, 0) << 600;
        // Mended: the replay made no tick at the end's last second, so a call ending on a
        // zone change lost all but its first tick's booking.
        QTest::newRow("ends on a zone change, kind 1") << 1 << at(2026, 6, 3, 18, 0, 0) << 3600;
        QTest::newRow("ends on a zone change, kind 2") << 2 << at(2026, 6, 3, 18, 50, 0) << 600;
        QTest::newRow("ends on the month's start, kind 2") << 2 << at(2026, 6, 30, 23, 50, 1) << 600;
    }

    void recordedCallBookedAsIfFollowed()
    {
        QFETCH(int, rateKind);
        QFETCH(QDateTime, up);
        QFETCH(int, seconds);
        const QDateTime down = up.addSecs(seconds);
        // The call in a modem log: carrier 8 s before the link, statistics 5 s after it.
        auto addModemLog = [&](Machine &machine) {
            const QString path = machine.folder.filePath("modem.log");
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            machine.dialUp.modemLogFileNames = {path};
            const QString date = up.date().toString("MM-dd-yyyy");
            machine.dialUp.addModemLogLine(path, date, "CARRIER ",
                                           date + up.addSecs(-8).toString(" hh:mm:ss") + " CARRIER 115200");
            const QString endDate = down.date().toString("MM-dd-yyyy");
            machine.dialUp.addModemLogLine(path, endDate, u"の統計"_qs,
                                           endDate + down.addSecs(5).toString(" hh:mm:ss") + u" 接続の統計"_qs);
        };

        // Followed, every second.
        Machine followed;
        addModemLog(followed);
        followed.addEntry(rateKind, LastUsed);
        auto live = followed.start(up);
        followed.dialUp.connectLine(Entry, up);
        followed.tickThrough(*live, up, down);
        followed.dialUp.dropLine();
        followed.tickThrough(*live, down, down);

        // Made while Kavelin was not running, recorded by the hooks.
        Machine recorded;
        addModemLog(recorded);
        recorded.addEntry(rateKind, LastUsed);
        recorded.dialUp.records = {recorded.dialUp.recorded(Entry, 777, up, down)};
        recorded.clock.set(down.addSecs(3600));
        Run run(recorded.folder.path(), recorded.store, recorded.clock, recorded.dialUp, 1);

        const QList<LogRow> expected = followed.fileRows();
        const QList<LogRow> rows = recorded.fileRows();
        QVERIFY(expected.size() >= 2);
        QCOMPARE(rows.size(), expected.size());
        for (qsizetype i = 0; i < rows.size(); ++i) {
            LogRow row = expected[i];
            if (!row.c3.isEmpty() && row.c3 != "000:00:00")
                row.c5 = CaughtUp;
            if (row.c3 == "000:00:00")
                row.c1 = rows[i].c1;
            QCOMPARE(rows[i], row);
        }
        const ConnectionRecord &a = live->entry();
        const ConnectionRecord &b = run.entry();
        // The whole call, modem-log correction included, over the month boundary too.
        QCOMPARE(a.TotalTime + a.TotalBeforeMonthTime,
                 double(seconds) + (rateKind == 1 || rateKind == 3 ? 13 : 0));
        QCOMPARE(b.TotalTime, a.TotalTime);
        QCOMPARE(b.TotalMoney, a.TotalMoney);
        QCOMPARE(b.TotalTimeZoneTime, a.TotalTimeZoneTime);
        QCOMPARE(b.TotalTimeZoneMoney, a.TotalTimeZoneMoney);
        QCOMPARE(b.TotalBeforeMonthTime, a.TotalBeforeMonthTime);
        QCOMPARE(b.TotalBeforeMonthMoney, a.TotalBeforeMonthMoney);
        QCOMPARE(recorded.storedTotalTime(), followed.storedTotalTime());

        // A second start books nothing more.
        const double total = b.TotalTime;
        auto again = recorded.start(down.addSecs(7200));
        QCOMPARE(again->entry().TotalTime, total);
        QCOMPARE(recorded.fileRows().size(), rows.size());
    }

    void recordsNotToBeBooked_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<bool>("withTariff");
        QTest::addColumn<QDateTime>("down");
        QTest::newRow("unknown entry") << u"BIGLOBE"_qs << true << Up.addSecs(600);
        QTest::newRow("entry without a tariff") << Entry << false << Up.addSecs(600);
        QTest::newRow("ended before the last booking") << Entry << true << LastUsed.addSecs(-60);
    }

    void recordsNotToBeBooked()
    {
        QFETCH(QString, entry);
        QFETCH(bool, withTariff);
        QFETCH(QDateTime, down);
        Machine machine;
        machine.addEntry(2, LastUsed);
        if (!withTariff)
            machine.store.WriteSetting(KavelinApplication, Entry, "RateSettingFlag", "False");
        machine.dialUp.records = {machine.dialUp.recorded(entry, 99, down.addSecs(-600), down)};
        // The ledger made at the first start settles the call: the second books it no more.
        for (const int day : {1, 2}) {
            auto run = machine.start(Up.addDays(day));
            QCOMPARE(run->entry().TotalTime, 0.0);
            QVERIFY(machine.fileRows().isEmpty());
        }
    }
};

QTEST_GUILESS_MAIN(TestCatchUp)
#include "test_catch_up.moc"
