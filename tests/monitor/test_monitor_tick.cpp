/*
 * Drives Monitor ticks through MonitorRig. Each test sets up entries, has FakeDialUp report a line
 * up or down, ticks at chosen wall times, and then compares the log rows in the list and in the
 * file, the entries' committed and running totals, the store and the status texts. The cases cover
 * splits at zone and month boundaries, hang-ups and their saving, entries that are not followed,
 * another entry or a redial between ticks, wall-clock changes during a call, re-entered ticks and
 * status signals. usedRow and inUseRow build the expected rows: a closed row with time, charge and
 * an optional remark, and the open row whose time and charge columns hold the InUse dash.
 */
#include "monitor_rig.h"
#include "record_store.h"
#include "value_text.h"

#include <QSignalSpy>
#include <QTest>

namespace {

// ZoneChanged is the c5 remark of a row closed by a zone split; InUse fills c3 and c4 of the open
// row.
const QString ZoneChanged = QStringLiteral(u"時間帯変更");
const QString InUse = QStringLiteral(u"－");

LogRow usedRow(const QString &c1, const QString &c2, const QString &c3, const QString &c4,
               const QString &c5 = QString())
{
    return {LogIcon::Used, c1, c2, c3, c4, c5};
}

LogRow inUseRow(const QString &c1, const QString &c2)
{
    return {LogIcon::InUse, c1, c2, InUse, InUse, QString()};
}

} // namespace

class TestMonitorTick : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Wednesday 15 May 2024, 18:30 to 19:10, telephone charges separate.
    void zoneSplitAtSevenInTheEvening()
    {
        MonitorRig rig;
        ConnectionRecord &entry = rig.addEntry(QStringLiteral("Provider"), 1);
        entry.TotalMoney = entry.RunningTotalMoney = 2000;
        rig.dialUp.connectLine(QStringLiteral("Provider"), at(2024, 5, 15, 18, 30, 0));
        rig.tickThrough(at(2024, 5, 15, 18, 30, 0), at(2024, 5, 15, 18, 59, 59));
        QCOMPARE(rig.listRows(), QList<LogRow>({inUseRow("2024/05/15 18:30:00", "Provider")}));
        QCOMPARE(rig.status.statusText(), QStringLiteral(u"接続中"));

        rig.tickAt(at(2024, 5, 15, 19, 0, 0));
        // 18:30:00 to 18:59:59 is 1799 s, which is 30 started minutes at 10 yen, so 300. The
        // closed row keeps the call's start time and carries the split remark.
        const LogRow day = usedRow("2024/05/15 18:30:00", "Provider", "000:29:59",
                                   QStringLiteral(u"￥300"), ZoneChanged);
        QCOMPARE(rig.listRows(),
                 QList<LogRow>({day, inUseRow("2024/05/15 19:00:00", "Provider")}));
        QCOMPARE(rig.fileRows(), QList<LogRow>({day}));
        QCOMPARE(entry.TotalTimeZoneTime[1], 1799.0);
        QCOMPARE(entry.TotalTimeZoneMoney[1], 300.0);
        // The 19:00:00 tick already counts as the new segment's first second.
        QCOMPARE(rig.state.monitor.SegmentSeconds, 1);
        QCOMPARE(rig.status.connectTimes(), QStringLiteral("000:00:01"));

        rig.tickThrough(at(2024, 5, 15, 19, 0, 1), at(2024, 5, 15, 19, 10, 0));
        rig.dialUp.dropLine();
        rig.tickAt(at(2024, 5, 15, 19, 10, 1));
        // 19:00:00 to 19:10:01 is 601 s, which is 11 started minutes at 20 yen, so 220.
        const LogRow evening = usedRow("2024/05/15 19:00:00", "Provider", "000:10:01",
                                       QStringLiteral(u"￥220"));
        QCOMPARE(rig.listRows(), QList<LogRow>({day, evening}));
        QCOMPARE(rig.fileRows(), QList<LogRow>({day, evening}));
        // 1799 + 601 = 2400 s, and 2000 + 300 + 220 = 2520 yen, so the split row's charge is
        // committed once and not counted again at hang-up.
        QCOMPARE(entry.TotalTime, 2400.0);
        QCOMPARE(entry.TotalMoney, 2520.0);
        QCOMPARE(entry.TotalTimeZoneTime[2], 601.0);
        QCOMPARE(entry.TotalTimeZoneMoney[2], 220.0);
        QVERIFY(!rig.state.monitor.Connected);
        QCOMPARE(rig.status.statusText(), QString());
        QVERIFY(rig.log.model()->logCommandsEnabled());
    }

    // Mended: a tick that came late to a zone boundary closed the segment at the tick before
    // and opened the next at the late tick, so the seconds between were never booked. The
    // closed segment now runs to the boundary, whatever the spacing of the ticks; ticks one
    // second apart book as before.
    void zoneSplitByALateTick_data()
    {
        QTest::addColumn<int>("stepSeconds");
        QTest::newRow("every second") << 1;
        QTest::newRow("7 s apart") << 7;
        QTest::newRow("13 s apart") << 13;
        QTest::newRow("299 s apart") << 299;
    }
    void zoneSplitByALateTick()
    {
        QFETCH(int, stepSeconds);
        MonitorRig rig;
        ConnectionRecord &entry = rig.addEntry(QStringLiteral("Provider"), 1);
        const QDateTime up = at(2024, 5, 15, 18, 50, 0);
        rig.dialUp.connectLine(QStringLiteral("Provider"), up);
        QDateTime last = up;
        // Ticks run from 18:50:00 every stepSeconds up to 19:10:00, and the hang-up tick comes a
        // second after the last. With 299 s the ticks fall at 18:50:00, 18:54:59, 18:59:58,
        // 19:04:57 and 19:09:56.
        for (QDateTime time = up; time <= at(2024, 5, 15, 19, 10, 0);
             time = time.addSecs(stepSeconds))
            rig.tickAt(last = time);
        rig.dialUp.dropLine();
        rig.tickAt(last.addSecs(1));

        const qint64 lasted = up.secsTo(last);
        // Zone 1 gets the 599 s up to 18:59:59 even when no tick fell near 19:00. With 299 s
        // steps, lasted is 1196 s, zone 2 gets 597 s, and the money is 100 + 20 × 10 = 300.
        QCOMPARE(entry.TotalTimeZoneTime[1], 599.0);
        QCOMPARE(entry.TotalTimeZoneTime[2], double(lasted - 599));
        QCOMPARE(entry.TotalTime, double(lasted));
        // 10 started minutes at 10 yen by day, the rest at 20 yen by evening.
        QCOMPARE(entry.TotalMoney, 100.0 + 20 * ((lasted - 599 + 59) / 60));
        const QList<LogRow> rows = rig.fileRows();
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows[0], usedRow("2024/05/15 18:50:00", "Provider", "000:09:59",
                                  QStringLiteral(u"￥100"), ZoneChanged));
        // The second row starts at the 19:00:00 boundary, not at the first tick after it.
        QCOMPARE(rows[1].c1, QStringLiteral("2024/05/15 19:00:00"));
    }

    // The zone split commits the closed zone's over-time whatever the kind: a monthly plan
    // past its included hours keeps zone 1's share; a time-rate plan has none, so the share
    // left from before is cleared.
    void zoneSplitCommitsTheOverTime_data()
    {
        QTest::addColumn<int>("rateKind");
        QTest::addColumn<double>("overTime");
        QTest::newRow("kind 0") << 0 << 299.0;
        QTest::newRow("kind 1") << 1 << 299.0;
        QTest::newRow("kind 2") << 2 << 0.0;
    }
    void zoneSplitCommitsTheOverTime()
    {
        QFETCH(int, rateKind);
        QFETCH(double, overTime);
        MonitorRig rig;
        ConnectionRecord &entry = rig.addEntry(QStringLiteral("Provider"), rateKind);
        // One included hour with 3300 s already used: of the 599 s booked in zone 1 before 19:00,
        // 3300 + 599 − 3600 = 299 s are over time for kinds 0 and 1.
        entry.StaticRateHour = 1;
        entry.StaticOverKind = 1;
        entry.StaticRateOverMoney = 10;
        entry.TotalTime = entry.RunningTotalTime = 3300;
        entry.StaticTimeZoneOverTime[1] = entry.RunningZoneOverTime[1] = 0;
        // Kind 2 starts with 7 s of zone-1 over time so that the test can see the split clear it
        // to 0.
        if (rateKind == 2)
            entry.StaticTimeZoneOverTime[1] = entry.RunningZoneOverTime[1] = 7;
        rig.dialUp.connectLine(QStringLiteral("Provider"), at(2024, 5, 15, 18, 50, 0));
        rig.tickThrough(at(2024, 5, 15, 18, 50, 0), at(2024, 5, 15, 19, 0, 0));
        QVERIFY(rig.state.monitor.ZoneChanged);
        QCOMPARE(entry.StaticTimeZoneOverTime[1], overTime);
        // Zone 2 gets no over time at the split, and the hang-up below leaves zone 1's committed
        // share as the split set it.
        QCOMPARE(entry.StaticTimeZoneOverTime[2], 0.0);

        rig.tickThrough(at(2024, 5, 15, 19, 0, 1), at(2024, 5, 15, 19, 5, 0));
        rig.dialUp.dropLine();
        rig.tickAt(at(2024, 5, 15, 19, 5, 1));
        QCOMPARE(entry.StaticTimeZoneOverTime[1], overTime);
    }

    // Mended: stored kinds outside the known ones loaded as 0, so StaticOverKind 3 charged
    // the over-time by the second and RateKind 4 opened the month with a monthly fee. Kept as
    // read, they charge nothing: an idle tick in a new month, then a minute's connection.
    void storedUnknownKindChargesNothing_data()
    {
        QTest::addColumn<QString>("rateKind");
        QTest::addColumn<QString>("overKind");
        QTest::addColumn<double>("totalMoney");
        QTest::newRow("StaticOverKind 3") << " 0" << " 3" << 2000.0;
        QTest::newRow("RateKind 4") << " 4" << " 1" << 700.0;
    }
    void storedUnknownKindChargesNothing()
    {
        QFETCH(QString, rateKind);
        QFETCH(QString, overKind);
        QFETCH(double, totalMoney);
        MonitorRig rig;
        // Settings are written as stored text under the Provider section, with numbers carrying a
        // leading space, as in " 2000".
        const auto put = [&](const char *key, const QString &text) {
            rig.store.WriteSetting(KavelinApplication, QStringLiteral("Provider"), QLatin1String(key), text);
        };
        put("RateSettingFlag", QStringLiteral("True"));
        put("RateKind", rateKind);
        put("StaticRateMonthMoney", QStringLiteral(" 2000"));
        put("StaticRateHour", QStringLiteral(" 0"));
        put("StaticOverKind", overKind);
        put("StaticRateOverMoney", QStringLiteral(" 10"));
        put("TotalMoney", QStringLiteral(" 700"));
        // The last access is in April, so the first tick in May opens a new month.
        put("LastAccessDateAndTime", QStringLiteral("2024/04/30 10:00:00"));
        // Slot 0 is named and counted before LoadConnectionTable so that the load fills it from
        // the Provider section.
        rig.state.table.slots[0].EntryName = QStringLiteral("Provider");
        rig.state.table.EntryCount = 1;
        LoadConnectionTable(rig.state.table, rig.store);
        const ConnectionRecord &entry = rig.state.table.slots[0];

        // This idle tick rolls the month before the connection starts.
        rig.tickAt(at(2024, 5, 15, 9, 59, 59));
        rig.dialUp.connectLine(QStringLiteral("Provider"), at(2024, 5, 15, 10, 0, 0));
        rig.tickThrough(at(2024, 5, 15, 10, 0, 0), at(2024, 5, 15, 10, 1, 0));
        rig.dialUp.dropLine();
        rig.tickAt(at(2024, 5, 15, 10, 1, 1));
        // With StaticOverKind 3 the month opens with the 2000 yen fee and the minute, all of it
        // past zero included hours, adds nothing. With RateKind 4 the stored 700 stays, with no
        // fee and no charge. The row shows ¥0 in both cases.
        QCOMPARE(entry.TotalTime, 60.0);
        QCOMPARE(entry.TotalMoney, totalMoney);
        QCOMPARE(rig.fileRows().last().c4, QStringLiteral(u"￥0"));
    }

    // Mended: a clock 9 hours fast opens June on the afternoon of 31 May and is set back while
    // a line is up. The hang-up stamped 31 May, so at the real midnight June opened again:
    // last month's time became June's few minutes and the monthly fee was booked twice. A
    // connection across that midnight rolled the entry again as well.
    void clockSetBackAcrossTheMonthBoundary()
    {
        MonitorRig rig;
        // Kind 0 with a 2000 yen fee and 100 included hours: 50000 s used keeps every call here
        // inside them, so the fee is the only charge.
        ConnectionRecord &entry = rig.addEntry(QStringLiteral("Provider"), 0);
        entry.StaticRateMonthMoney = 2000;
        entry.StaticRateHour = 100;
        entry.TotalTime = entry.RunningTotalTime = 50000;
        entry.TotalMoney = entry.RunningTotalMoney = 2000;
        entry.IncludedStaticRate = true;
        entry.LastAccessDateAndTime = QStringLiteral("2024/05/31 10:00:00");
        // Counts the rows whose remark is the monthly-fee text.
        const auto monthlyFeeRows = [&rig] {
            int rows = 0;
            for (const LogRow &row : rig.fileRows())
                rows += row.c5 == QStringLiteral(u"従量料金") ? 1 : 0;
            return rows;
        };

        // The first tick in June rolls the month: one fee row, and the 50000 s move into
        // TotalBeforeMonthTime.
        rig.tickAt(at(2024, 6, 1, 0, 0, 30));
        QCOMPARE(monthlyFeeRows(), 1);
        QCOMPARE(entry.TotalBeforeMonthTime, 50000.0);
        rig.dialUp.connectLine(QStringLiteral("Provider"), at(2024, 6, 1, 0, 1, 0));
        rig.tickThrough(at(2024, 6, 1, 0, 1, 0), at(2024, 6, 1, 0, 5, 0));
        // The wall clock goes back 9 hours while the line is up, so the ticks now read 31 May
        // 15:05 onward.
        rig.dialUp.wallClockSetBy(-9 * 3600);
        rig.tickThrough(at(2024, 5, 31, 15, 5, 1), at(2024, 5, 31, 15, 10, 0));
        rig.dialUp.dropLine();
        rig.tickAt(at(2024, 5, 31, 15, 10, 1));
        // The last access time, both in memory and in the store, stays in June though the hang-up
        // tick's wall time is 31 May.
        QCOMPARE(ReadStoredDateTime(entry.LastAccessDateAndTime).date().month(), 6);
        const QString saved = rig.store.ReadSetting(KavelinApplication, QStringLiteral("Provider"),
                                                    QStringLiteral("LastAccessDateAndTime"), QString());
        QCOMPARE(ReadStoredDateTime(saved).date().month(), 6);
        const double juneTime = entry.TotalTime;

        // A two-minute connection across the real midnight, then idle ticks in June.
        rig.dialUp.connectLine(QStringLiteral("Provider"), at(2024, 5, 31, 23, 59, 0));
        // This connection crosses the real midnight from 31 May into 1 June.
        rig.tickThrough(at(2024, 5, 31, 23, 59, 0), at(2024, 6, 1, 0, 1, 0));
        rig.dialUp.dropLine();
        rig.tickThrough(at(2024, 6, 1, 0, 1, 1), at(2024, 6, 1, 0, 1, 3));
        // There is still one fee row, the before-month time and the money are unchanged, and the
        // time grows by exactly the 120 s, so June is not opened a second time.
        QCOMPARE(monthlyFeeRows(), 1);
        QCOMPARE(entry.TotalBeforeMonthTime, 50000.0);
        QCOMPARE(entry.TotalMoney, 2000.0);
        QCOMPARE(entry.TotalTime, juneTime + 120);
    }

    void connectionAcrossTwoZoneChanges()
    {
        MonitorRig rig;
        // Kind 3 splits here at 19:00 and 23:00.
        rig.addEntry(QStringLiteral("Provider"), 3);
        rig.dialUp.connectLine(QStringLiteral("Provider"), at(2024, 5, 15, 18, 0, 0));
        rig.tickThrough(at(2024, 5, 15, 18, 0, 0), at(2024, 5, 15, 23, 30, 0));
        rig.dialUp.dropLine();
        rig.tickAt(at(2024, 5, 15, 23, 30, 1));
        const QList<LogRow> rows = rig.fileRows();
        // The rows' 3599 + 14400 + 1801 = 19800 s are the 5.5 hours from 18:00:00 to 23:30:00.
        QCOMPARE(rows.size(), 3);
        QCOMPARE(rows[0].c1, QStringLiteral("2024/05/15 18:00:00"));
        QCOMPARE(rows[0].c3, QStringLiteral("000:59:59"));
        QCOMPARE(rows[0].c5, ZoneChanged);
        QCOMPARE(rows[1].c1, QStringLiteral("2024/05/15 19:00:00"));
        QCOMPARE(rows[1].c3, QStringLiteral("004:00:00"));
        QCOMPARE(rows[1].c5, ZoneChanged);
        QCOMPARE(rows[2].c1, QStringLiteral("2024/05/15 23:00:00"));
        QCOMPARE(rows[2].c3, QStringLiteral("000:30:01"));
        QCOMPARE(rows[2].c5, QString());
        QCOMPARE(rig.listRows(), rows);
    }

    // Mended: a split's closed row showed one second more than its segment booked, so the
    // rows of a call added up to a second per split more than its totals ("000:01:00 ￥59"
    // and "000:01:01 ￥61" for 120 s at 1 yen a second). At 1 yen a second, the seconds and
    // the yen of the rows are the totals'.
    void rowsOfASplitCallAddUpToItsTotals_data()
    {
        QTest::addColumn<QDateTime>("up");
        QTest::addColumn<QDateTime>("down");
        QTest::addColumn<int>("rows");
        QTest::newRow("a zone split") << at(2024, 5, 15, 18, 59, 0) << at(2024, 5, 15, 19, 1, 0)
                                      << 2;
        QTest::newRow("two zone splits") << at(2024, 5, 15, 18, 30, 0)
                                         << at(2024, 5, 15, 23, 30, 0) << 3;
        QTest::newRow("a month split") << at(2024, 5, 31, 23, 59, 0) << at(2024, 6, 1, 0, 1, 0)
                                       << 2;
    }

    void rowsOfASplitCallAddUpToItsTotals()
    {
        QFETCH(QDateTime, up);
        QFETCH(QDateTime, down);
        QFETCH(int, rows);
        MonitorRig rig;
        ConnectionRecord &entry = rig.addEntry(QStringLiteral("Provider"), 2);
        entry.NoStaticKind = 0;
        entry.NoStaticRateMoney = 1;
        rig.dialUp.connectLine(QStringLiteral("Provider"), up);
        rig.tickThrough(up, down);
        rig.dialUp.dropLine();
        rig.tickAt(down.addSecs(1));

        qint64 seconds = 0;
        double yen = 0;
        int callRows = 0;
        for (const LogRow &row : rig.fileRows()) {
            // The call's rows, not the month's separator and fee rows.
            if (row.c2.isEmpty() || (row.c5 != ZoneChanged && !row.c5.isEmpty()))
                continue;
            // c3 reads hhh:mm:ss, so "000:01:00" adds 60.
            const QStringList parts = row.c3.split(u':');
            QCOMPARE(parts.size(), 3);
            seconds += parts[0].toLongLong() * 3600 + parts[1].toLongLong() * 60
                + parts[2].toLongLong();
            // The currency sign and thousands separators are removed before ReadNumber, so
            // "￥1,234" reads as 1234.
            yen += ReadNumber(QString(row.c4).remove(u'￥').remove(u','));
            ++callRows;
        }
        QCOMPARE(callRows, rows);
        // A month split moves the earlier part into the before-month totals, so both are added to
        // cover the whole call: 23:59:00 to 00:01:00 is 120 s.
        QCOMPARE(entry.TotalTime + entry.TotalBeforeMonthTime, double(up.secsTo(down)));
        QCOMPARE(double(seconds), double(up.secsTo(down)));
        QCOMPARE(yen, entry.TotalMoney + entry.TotalBeforeMonthMoney);
    }

    void fridayNightIntoSaturday_data()
    {
        QTest::addColumn<int>("rateKind");
        QTest::addColumn<int>("noHoliday");
        QTest::addColumn<bool>("split");
        QTest::newRow("kind 1 with a holiday rate") << 1 << 0 << true;
        QTest::newRow("kind 1 without a holiday rate") << 1 << 1 << false;
        QTest::newRow("kind 0") << 0 << 0 << false;
        QTest::newRow("kind 2") << 2 << 0 << false;
    }
    void fridayNightIntoSaturday()
    {
        QFETCH(int, rateKind);
        QFETCH(int, noHoliday);
        QFETCH(bool, split);
        MonitorRig rig;
        rig.addEntry(QStringLiteral("Provider"), rateKind).TelephoneMoneyNoHoliday = noHoliday;
        rig.dialUp.connectLine(QStringLiteral("Provider"), at(2024, 5, 17, 23, 30, 0));
        // 17 May 2024 is a Friday. The first tick, at 23:59:58, takes up a line that has been up
        // since 23:30:00.
        rig.tickThrough(at(2024, 5, 17, 23, 59, 58), at(2024, 5, 18, 0, 0, 2));
        // Only kind 1 with TelephoneMoneyNoHoliday 0 splits at midnight into zone 4 with a remark
        // row; the others stay in zone 3 and write no row.
        QCOMPARE(rig.fileRows().size(), split ? 1 : 0);
        QCOMPARE(rig.state.monitor.CurrentZone, split ? 4 : 3);
        QCOMPARE(rig.state.monitor.ZoneChanged, split);
        if (split)
            QCOMPARE(rig.fileRows().first().c5, ZoneChanged);
    }

    void connectionAlreadyUpAtStart()
    {
        MonitorRig rig;
        ConnectionRecord &entry = rig.addPerMinuteEntry(QStringLiteral("Provider"), 10);
        entry.TotalTime = entry.RunningTotalTime = 600;
        rig.dialUp.connectLine(QStringLiteral("Provider"), at(2024, 5, 15, 10, 0, 0));
        // The first tick comes half an hour after the line came up: the open row is stamped with
        // the tick's time, and the segment takes the whole 1800 s.
        rig.tickAt(at(2024, 5, 15, 10, 30, 0));
        QCOMPARE(rig.listRows(), QList<LogRow>({inUseRow("2024/05/15 10:30:00", "Provider")}));
        QCOMPARE(rig.state.monitor.SegmentSeconds, 1800);
        // 600 + 1800 = 2400 s, 30 minutes at 10 yen is 300, and the total shows 40 minutes.
        QCOMPARE(entry.RunningTotalTime, 2400.0);
        QCOMPARE(rig.status.connectTimes(), QStringLiteral("000:30:00"));
        QCOMPARE(rig.status.connectMoney(), QStringLiteral(u"￥300"));
        QCOMPARE(rig.status.totalConnectTimes(), QStringLiteral("000:40:00"));
        QVERIFY(rig.status.meterRunning());
        QVERIFY(rig.status.figureFramesEnabled());
    }

    void entryNotFollowed_data()
    {
        QTest::addColumn<QString>("reported");
        QTest::addColumn<bool>("tariff");
        QTest::newRow("no tariff") << QStringLiteral("Provider") << false;
        QTest::newRow("no slot") << QStringLiteral("Other") << true;
        // Entry names are matched case-sensitively, so "provider" does not find "Provider".
        QTest::newRow("other letter case") << QStringLiteral("provider") << true;
        QTest::newRow("empty name") << QString() << true;
    }
    void entryNotFollowed()
    {
        QFETCH(QString, reported);
        QFETCH(bool, tariff);
        MonitorRig rig;
        ConnectionRecord &entry = rig.addEntry(QStringLiteral("Provider"), 1);
        entry.RateSettingFlag = tariff;
        entry.TotalTime = entry.RunningTotalTime = 100;
        rig.dialUp.connectLine(reported, at(2024, 5, 15, 10, 0, 0));
        rig.tickThrough(at(2024, 5, 15, 10, 0, 0), at(2024, 5, 15, 10, 0, 5));
        // Nothing is followed: no row, no status text and no change to the running total, yet the
        // meter runs while the line is up.
        QVERIFY(!rig.state.monitor.Connected);
        QCOMPARE(rig.state.monitor.CurrentEntryName, QString());
        QCOMPARE(rig.status.statusText(), QString());
        QCOMPARE(rig.log.model()->rowCount(), 0);
        QCOMPARE(entry.RunningTotalTime, 100.0);
        QVERIFY(rig.status.meterRunning());
        rig.dialUp.dropLine();
        rig.tickAt(at(2024, 5, 15, 10, 0, 6));
        QCOMPARE(rig.log.model()->rowCount(), 0);
        // The hang-up of an unfollowed line writes no log file and stops the meter.
        QVERIFY(!QFile::exists(rig.log.LogFilePath()));
        QVERIFY(!rig.status.meterRunning());
        QVERIFY(!rig.status.figureFramesEnabled());
    }

    void hangUpOfEachRateKind_data()
    {
        QTest::addColumn<int>("rateKind");
        QTest::addColumn<bool>("includedAfter");
        QTest::addColumn<double>("overTimeAfter");
        QTest::newRow("0") << 0 << true << 67.0;
        QTest::newRow("1") << 1 << true << 67.0;
        QTest::newRow("2") << 2 << false << 7.0;
        QTest::newRow("3") << 3 << false << 7.0;
    }
    void hangUpOfEachRateKind()
    {
        QFETCH(int, rateKind);
        QFETCH(bool, includedAfter);
        QFETCH(double, overTimeAfter);
        MonitorRig rig;
        ConnectionRecord &entry = rig.addEntry(QStringLiteral("Provider"), rateKind);
        // Over time is charged by the second at 1 yen, and zone 1 starts with 7 s of it.
        entry.StaticOverKind = 0;
        entry.StaticRateOverMoney = 1;
        entry.NoStaticKind = 0;
        entry.NoStaticRateMoney = 1;
        entry.StaticTimeZoneOverTime[1] = entry.RunningZoneOverTime[1] = 7;
        rig.dialUp.connectLine(QStringLiteral("Provider"), at(2024, 5, 15, 10, 0, 0));
        rig.tickThrough(at(2024, 5, 15, 10, 0, 0), at(2024, 5, 15, 10, 1, 0));
        rig.dialUp.dropLine();
        // The hang-up tick comes 300 ms past 10:01:00.
        rig.tickAt(at(2024, 5, 15, 10, 1, 0, 300));

        // Kinds 0 and 1 add the 60 s to the over time, 7 + 60 = 67, and set IncludedStaticRate;
        // kinds 2 and 3 keep 7 and leave it false.
        QCOMPARE(entry.IncludedStaticRate, includedAfter);
        QCOMPARE(entry.StaticTimeZoneOverTime[1], overTimeAfter);
        QCOMPARE(entry.TotalTime, 60.0);
        QCOMPARE(entry.TotalTimeZoneTime[1], 60.0);
        QCOMPARE(entry.TotalMoney, entry.RunningTotalMoney);
        QCOMPARE(entry.TotalTimeZoneMoney[1], entry.RunningZoneMoney[1]);
        // The stored access time drops the milliseconds of the hang-up tick.
        QCOMPARE(ReadStoredDateTime(entry.LastAccessDateAndTime), at(2024, 5, 15, 10, 1, 0, 0));
        QCOMPARE(rig.fileRows().size(), 1);
        QCOMPARE(rig.fileRows().first().c3, QStringLiteral("000:01:00"));
        QVERIFY(!rig.status.meterRunning());
        QCOMPARE(rig.status.meterPicture(), 0);
        QVERIFY(!rig.status.figureFramesEnabled());
    }

    // Mended: the totals reach the store at every hang-up, not only at exit.
    void hangUpSavesTheEntrysTotals()
    {
        MonitorRig rig;
        rig.addPerMinuteEntry(QStringLiteral("Provider"), 10);
        rig.dialUp.connectLine(QStringLiteral("Provider"), at(2024, 5, 15, 10, 0, 0));
        rig.tickThrough(at(2024, 5, 15, 10, 0, 0), at(2024, 5, 15, 10, 2, 0));
        // Before the hang-up nothing is in the store, so the default "none" comes back.
        QCOMPARE(rig.store.ReadSetting(KavelinApplication, "Provider", "TotalTime", "none"),
                 QStringLiteral("none"));
        QSignalSpy ended(&rig.monitor, &Monitor::connectionEnded);
        rig.dialUp.dropLine();
        rig.tickAt(at(2024, 5, 15, 10, 2, 1));
        QCOMPARE(ended.count(), 1);
        // 120 s is 2 started minutes at 10 yen, so 20, and Environments " 0" records the entry's
        // name.
        QCOMPARE(rig.store.ReadSetting(KavelinApplication, "Provider", "TotalTime", "none"),
                 QStringLiteral(" 120"));
        QCOMPARE(rig.store.ReadSetting(KavelinApplication, "Provider", "TotalMoney", "none"),
                 QStringLiteral(" 20"));
        QCOMPARE(rig.store.ReadSetting(KavelinApplication, "Environments", " 0", "none"),
                 QStringLiteral("Provider"));
    }

    // Mended: a zone boundary between the last connected tick and the hang-up tick; the zone
    // whose running values were raised is committed.
    void hangUpCommitsTheZoneThatWasBooked()
    {
        MonitorRig rig;
        ConnectionRecord &entry = rig.addEntry(QStringLiteral("Provider"), 1);
        rig.dialUp.connectLine(QStringLiteral("Provider"), at(2024, 5, 15, 18, 50, 0));
        rig.tickThrough(at(2024, 5, 15, 18, 50, 0), at(2024, 5, 15, 18, 59, 59));
        rig.dialUp.dropLine();
        // The line drops and the hang-up tick comes 200 ms past 19:00:00, already in zone 2: zone
        // 1 gets its 599 s, which is 10 started minutes, so 100 yen.
        rig.tickAt(at(2024, 5, 15, 19, 0, 0, 200));
        QCOMPARE(entry.TotalTimeZoneTime[1], 599.0);
        QCOMPARE(entry.TotalTimeZoneMoney[1], 100.0);
        QCOMPARE(entry.TotalTimeZoneTime[2], 0.0);
        QCOMPARE(entry.TotalTimeZoneMoney[2], 0.0);
        QCOMPARE(entry.TotalMoney, 100.0);
    }

    // Mended: another entry reported with no tick between ends the first connection first.
    void anotherEntryWithoutATickBetween()
    {
        MonitorRig rig;
        ConnectionRecord &first = rig.addPerMinuteEntry(QStringLiteral("First"), 10);
        ConnectionRecord &second = rig.addEntry(QStringLiteral("Second"), 2);
        rig.dialUp.connectLine(QStringLiteral("First"), at(2024, 5, 15, 10, 0, 0));
        rig.tickThrough(at(2024, 5, 15, 10, 0, 0), at(2024, 5, 15, 10, 5, 0));
        // Second is reported up at 10:05:00 with no tick between, and the 10:05:01 tick closes
        // First and opens Second.
        rig.dialUp.connectLine(QStringLiteral("Second"), at(2024, 5, 15, 10, 5, 0));
        rig.tickAt(at(2024, 5, 15, 10, 5, 1));

        // First's 300 s is 5 minutes at 10 yen, so 50. The row is committed, and the totals are
        // saved to the store.
        const LogRow firstRow = usedRow("2024/05/15 10:00:00", "First", "000:05:00",
                                        QStringLiteral(u"￥50"));
        QCOMPARE(rig.listRows(),
                 QList<LogRow>({firstRow, inUseRow("2024/05/15 10:05:01", "Second")}));
        QCOMPARE(rig.fileRows(), QList<LogRow>({firstRow}));
        QCOMPARE(first.TotalTime, 300.0);
        QCOMPARE(first.TotalMoney, 50.0);
        QVERIFY(!first.LastAccessDateAndTime.isEmpty());
        QCOMPARE(rig.store.ReadSetting(KavelinApplication, "First", "TotalTime", "none"),
                 QStringLiteral(" 300"));
        QVERIFY(rig.state.monitor.Connected);
        // Slot 1 is Second, with 1 s so far and its open row stamped at the 10:05:01 tick.
        QCOMPARE(rig.state.monitor.CurrentSlot, 1);
        QCOMPARE(rig.state.monitor.SegmentSeconds, 1);
        QCOMPARE(second.RunningTotalTime, 1.0);
    }

    // A redial of the followed entry between two ticks (the machine slept meanwhile).
    void sameEntryRedialledWithoutATickBetween()
    {
        MonitorRig rig;
        ConnectionRecord &entry = rig.addPerMinuteEntry(QStringLiteral("Provider"), 10);
        rig.dialUp.connectLine(QStringLiteral("Provider"), at(2024, 5, 15, 10, 0, 0));
        rig.tickThrough(at(2024, 5, 15, 10, 0, 0), at(2024, 5, 15, 10, 5, 0));
        // The same name is reported with a new start time, 11:00:00.
        rig.dialUp.connectLine(QStringLiteral("Provider"), at(2024, 5, 15, 11, 0, 0));
        rig.tickAt(at(2024, 5, 15, 11, 0, 30));
        const LogRow firstRow = usedRow("2024/05/15 10:00:00", "Provider", "000:05:00",
                                        QStringLiteral(u"￥50"));
        QCOMPARE(rig.listRows(),
                 QList<LogRow>({firstRow, inUseRow("2024/05/15 11:00:30", "Provider")}));
        QCOMPARE(rig.fileRows(), QList<LogRow>({firstRow}));
        QCOMPARE(entry.TotalTime, 300.0);
        // The first call is committed at 300 s and 50 yen, and the running values add the redial's
        // 30 s and one started minute: 330 s, 60 yen.
        QCOMPARE(entry.RunningTotalTime, 330.0);
        QCOMPARE(entry.RunningTotalMoney, 60.0);
    }

    // The wall clock is set while a line is up (a time server's correction once the line is
    // up): the library's elapsed time runs on, and it is the same connection, booked once.
    void wallClockSetDuringAConnection_data()
    {
        QTest::addColumn<qint64>("step");
        QTest::newRow("back a few seconds") << qint64(-5);
        QTest::newRow("forward ten minutes") << qint64(600);
    }
    void wallClockSetDuringAConnection()
    {
        QFETCH(qint64, step);
        MonitorRig rig;
        ConnectionRecord &entry = rig.addPerMinuteEntry(QStringLiteral("Provider"), 10);
        rig.dialUp.connectLine(QStringLiteral("Provider"), at(2024, 5, 15, 10, 0, 0));
        rig.tickThrough(at(2024, 5, 15, 10, 0, 0), at(2024, 5, 15, 10, 5, 0));
        rig.dialUp.wallClockSetBy(step);
        // The tick comes 300 ms past 10:05:00, shifted by the same step as the wall clock.
        rig.tickAt(at(2024, 5, 15, 10, 5, 0, 300).addSecs(step));
        QCOMPARE(rig.listRows(), QList<LogRow>({inUseRow("2024/05/15 10:00:00", "Provider")}));
        QVERIFY(!QFile::exists(rig.log.LogFilePath()));
        // The open row still carries 10:00:00 and nothing is written. The running 300 s and 50 yen
        // follow the elapsed time, not the shifted wall time.
        QCOMPARE(entry.TotalTime, 0.0);
        QCOMPARE(entry.RunningTotalTime, 300.0);
        QCOMPARE(entry.RunningTotalMoney, 50.0);
    }

    void anotherEntryAtAZoneBoundary()
    {
        MonitorRig rig;
        ConnectionRecord &first = rig.addEntry(QStringLiteral("First"), 3);
        ConnectionRecord &second = rig.addEntry(QStringLiteral("Second"), 3);
        rig.dialUp.connectLine(QStringLiteral("First"), at(2024, 5, 15, 18, 59, 0));
        rig.tickThrough(at(2024, 5, 15, 18, 59, 0), at(2024, 5, 15, 18, 59, 59));
        // Second comes up at 19:00:00, the zone boundary itself.
        rig.dialUp.connectLine(QStringLiteral("Second"), at(2024, 5, 15, 19, 0, 0));
        rig.tickAt(at(2024, 5, 15, 19, 0, 1));
        // First's 59 s are all in zone 1. Second starts in zone 2 with 1 s, and ZoneChanged stays
        // false since the new zone came with a new connection, not a split.
        QCOMPARE(first.TotalTimeZoneTime[1], 59.0);
        QCOMPARE(first.TotalTimeZoneTime[2], 0.0);
        QCOMPARE(rig.state.monitor.CurrentZone, 2);
        QCOMPARE(second.RunningZoneTime[2], 1.0);
        QCOMPARE(second.RunningZoneTime[1], 0.0);
        QVERIFY(!rig.state.monitor.ZoneChanged);
    }

    // Mended: a slot without a name inside EntryCount is passed over.
    void slotWithoutANameIsPassedOver()
    {
        MonitorRig rig;
        rig.addEntry(QStringLiteral("First"), 2);
        ConnectionRecord &gap = rig.addEntry(QString(), 2);
        gap.TotalTime = 999;
        rig.addEntry(QStringLiteral("Third"), 2).TotalTime = 60;
        // An empty reported name is not followed, though the middle slot has no name.
        rig.dialUp.connectLine(QString(), at(2024, 5, 15, 10, 0, 0));
        rig.tickAt(at(2024, 5, 15, 10, 0, 1));
        QVERIFY(!rig.state.monitor.Connected);
        rig.dialUp.dropLine();
        rig.tickAt(at(2024, 5, 15, 10, 0, 2));
        // The total over entries is First's 0 plus Third's 60 s; the nameless slot's 999 s are
        // left out.
        QCOMPARE(rig.status.allOfTotalConnectTimes(), QStringLiteral("000:01:00"));
    }

    void tickDoesNotStartInsideATick()
    {
        MonitorRig rig;
        rig.addEntry(QStringLiteral("Provider"), 2);
        rig.dialUp.connectLine(QStringLiteral("Provider"), at(2024, 5, 15, 10, 0, 0));
        int nested = 0;
        // The pending-event hook re-enters MonitorTick, and one outer tick reaches it three times.
        rig.events.pending = [&] {
            ++nested;
            rig.monitor.MonitorTick();
        };
        rig.tickAt(at(2024, 5, 15, 10, 0, 1));
        // Only one connection-time query is made, so the nested ticks return without asking for
        // the connection time.
        QCOMPARE(rig.dialUp.connectionTimeCalls, 1);
        QCOMPARE(nested, 3);
        rig.events.pending = nullptr;
        rig.tickAt(at(2024, 5, 15, 10, 0, 2));
        // With the hook cleared, the next tick queries again.
        QCOMPARE(rig.dialUp.connectionTimeCalls, 2);
    }

    void idleTickShowsCommittedTotals()
    {
        MonitorRig rig;
        ConnectionRecord &entry = rig.addEntry(QStringLiteral("Provider"), 2);
        entry.TotalTime = 3600;
        entry.TotalMoney = 500;
        // The running money of 900 differs from the committed 500, so the idle display shows which
        // one it uses.
        entry.RunningTotalMoney = 900;
        entry.TotalBeforeMonthTime = 7200;
        rig.status.SetWindowMinimized(true);
        rig.tickAt(at(2024, 5, 15, 10, 0, 0));
        QCOMPARE(rig.status.connectName(), QString());
        QCOMPARE(rig.status.totalBeforeConnectTimes(), QStringLiteral("000:00:00"));
        // The committed 3600 s and 500 yen are shown, and the before-month 7200 s show as two
        // hours. The minimized caption is the plain title while idle.
        QCOMPARE(rig.status.allOfTotalConnectTimes(), QStringLiteral("001:00:00"));
        QCOMPARE(rig.status.allOfTotalConnectMoney(), QStringLiteral(u"￥500"));
        QCOMPARE(rig.status.allOfTotalBeforeConnectTimes(), QStringLiteral("002:00:00"));
        QCOMPARE(rig.status.caption(), QStringLiteral("Kavelin"));
        QCOMPARE(rig.dialUp.lastFollowedName, QString());
    }

    // A tick that moves the times, the charge and the totals sends its figures out once.
    void connectedTickSignalsItsFiguresOnce()
    {
        MonitorRig rig;
        rig.addPerMinuteEntry(QStringLiteral("Provider"), 10);
        rig.dialUp.connectLine(QStringLiteral("Provider"), at(2024, 5, 15, 10, 0, 0));
        rig.tickAt(at(2024, 5, 15, 10, 0, 58));
        // The spy counts from the 10:00:58 tick onward.
        QSignalSpy texts(&rig.status, &StatusModel::textsChanged);
        rig.tickAt(at(2024, 5, 15, 10, 1, 1));
        QCOMPARE(rig.status.connectTimes(), QStringLiteral("000:01:01"));
        // 61 s is 2 started minutes at 10 yen, so 20, and the tick sends one textsChanged.
        QCOMPARE(rig.status.connectMoney(), QStringLiteral(u"￥20"));
        QCOMPARE(texts.count(), 1);
        rig.dialUp.dropLine();
        rig.tickAt(at(2024, 5, 15, 10, 1, 2));
        rig.tickAt(at(2024, 5, 15, 10, 1, 3));
        QCOMPARE(rig.status.connectTimes(), QStringLiteral("000:00:00"));
        // The hang-up tick and the idle tick after it add one signal between them, with the times
        // back at zero.
        QCOMPARE(texts.count(), 2);
    }

    void minimizedCaptionDuringAConnection()
    {
        MonitorRig rig;
        rig.addPerMinuteEntry(QStringLiteral("Provider"), 1234);
        rig.dialUp.connectLine(QStringLiteral("Provider"), at(2024, 5, 15, 10, 0, 0));
        rig.status.SetWindowMinimized(true);
        // 1:05:09 is 3909 s, which is 66 started minutes at 1234 yen, so 81,444.
        rig.tickAt(at(2024, 5, 15, 11, 5, 9));
        QCOMPARE(rig.status.caption(), QStringLiteral(u"  ￥81,444  [001:05:09]"));
        rig.status.SetWindowMinimized(false);
        // Restoring the window keeps the caption until the next tick, which shows the plain title.
        QCOMPARE(rig.status.caption(), QStringLiteral(u"  ￥81,444  [001:05:09]"));
        rig.tickAt(at(2024, 5, 15, 11, 5, 10));
        QCOMPARE(rig.status.caption(), QStringLiteral("Kavelin"));
        QCOMPARE(rig.dialUp.lastFollowedName, QStringLiteral("Provider"));
    }
};

QTEST_GUILESS_MAIN(TestMonitorTick)
#include "test_monitor_tick.moc"
