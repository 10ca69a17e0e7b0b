/*
 * Tests how the monitor splits a connection and rolls each entry over when a month ends. Each test
 * builds a MonitorRig, fills its table through addEntries and drives it with ticks at fixed
 * wall-clock times. It then compares the rows in the list view and the log file, the entries'
 * month totals and the stored settings. The expected totals come from the figures that addEntries
 * seeds: Provider starts at 5000 yen and 10000 seconds, and a rollover books its 2000, 500 and
 * 1800 yen charges again. rollOverDue checks FollowedConnection::RollOverDue by itself, on a bare
 * MonitorState.
 */
#include "monitor_rig.h"
#include "value_text.h"

#include <QTest>

namespace {

// Text that the list shows in the time and charge columns of a connection that is still up.
const QString InUse = QStringLiteral(u"－");

// Builds a row with the Used icon; c5 holds the charge label of the rollover rows and stays empty
// on connection rows.
LogRow row(const QString &c1, const QString &c2, const QString &c3, const QString &c4,
           const QString &c5 = QString())
{
    return {LogIcon::Used, c1, c2, c3, c4, c5};
}

// A row with the Null icon and every text empty; the tests expect exactly one of these between the
// old month's rows and the new month's rows.
const LogRow Separator {LogIcon::Null, {}, {}, {}, {}, {}};

// Slot 0 "Provider", monthly plan with separate telephone charges and no holiday rate, 30
// yen a minute at night; slot 1 "Other", monthly plan that was never used; slot 2 without
// a tariff; slot 3 with a tariff but without a name, passed over by every rollover.
void addEntries(MonitorRig &rig)
{
    ConnectionRecord &provider = rig.addEntry(QStringLiteral("Provider"), 1);
    provider.TelephoneMoneyNoHoliday = 1;
    provider.StaticRateMonthMoney = 2000;
    provider.TelephoneFixAmountMoney = 500;
    provider.TelephoneMoneyFix[1] = 1;
    provider.TelephoneMoney[1] = 1800;
    provider.TotalMoney = provider.RunningTotalMoney = 5000;
    provider.TotalTime = provider.RunningTotalTime = 10000;
    provider.LastAccessDateAndTime = QStringLiteral("2024/05/30 21:00:00");
    rig.addEntry(QStringLiteral("Other"), 0).StaticRateMonthMoney = 1000;
    ConnectionRecord &plain = rig.addEntry(QStringLiteral("Plain"), 0);
    plain.RateSettingFlag = false;
    plain.TotalMoney = plain.RunningTotalMoney = 700;
    plain.LastAccessDateAndTime = QStringLiteral("2024/05/30 21:00:00");
    ConnectionRecord &unnamed = rig.addEntry(QString(), 0);
    unnamed.StaticRateMonthMoney = 900;
    unnamed.LastAccessDateAndTime = QStringLiteral("2024/05/30 21:00:00");
}

// Expected rollover rows, all stamped with the same time: three for Provider (2000 + 500 + 1800 =
// 4300 yen) and one for Other. Plain has no tariff and the unnamed slot is passed over, so neither
// gets a row.
QList<LogRow> openingRows(const QString &stamp)
{
    return {row(stamp, "Provider", "000:00:00", QStringLiteral(u"￥2,000"),
                QStringLiteral(u"従量料金")),
            row(stamp, "Provider", "000:00:00", QStringLiteral(u"￥500"),
                QStringLiteral(u"定額料金")),
            row(stamp, "Provider", "000:00:00", QStringLiteral(u"￥1,800"),
                QStringLiteral(u"固定料金")),
            row(stamp, "Other", "000:00:00", QStringLiteral(u"￥1,000"),
                QStringLiteral(u"従量料金"))};
}

} // namespace

class TestMonthSplit : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void connectionAcrossMidnightIntoTheFirst()
    {
        MonitorRig rig;
        addEntries(rig);
        // Line up at 23:50:00, so 600 seconds fall in May before the split.
        rig.dialUp.connectLine(QStringLiteral("Provider"), at(2024, 5, 31, 23, 50, 0));
        rig.tickThrough(at(2024, 5, 31, 23, 59, 58), at(2024, 6, 1, 0, 0, 3), 300);

        const LogRow closed = row("2024/05/31 23:59:58", "Provider", "000:10:00",
                                  QStringLiteral(u"￥300"));
        const QList<LogRow> opening = openingRows("2024/06/01 00:00:01");
        QList<LogRow> list {closed, Separator};
        list << opening << LogRow {LogIcon::InUse, "2024/06/01 00:00:01", "Provider", InUse,
                                   InUse, QString()};
        // The view shows the closing row, the separator, the opening rows and then a live row for
        // the connection, which the file never holds.
        QCOMPARE(rig.listRows(), list);
        // Mended: the file held the separator before the old month's closing row, so a
        // restart listed that row under the new month.
        QList<LogRow> file {closed, Separator};
        file << opening;
        QCOMPARE(rig.fileRows(), file);

        const ConnectionRecord &provider = rig.state.table.slots[0];
        // 5000 + 300 yen and 10000 + 600 seconds: the old totals plus the closed May segment.
        QCOMPARE(provider.TotalBeforeMonthMoney, 5300.0);
        QCOMPARE(provider.TotalBeforeMonthTime, 10600.0);
        // The month starts over with the rollover charges, 2000 + 500 + 1800 = 4300 yen and zero
        // booked time, while RunningTotalTime already counts the 2 seconds from 00:00:01 to the
        // tick at 00:00:03.
        QCOMPARE(provider.TotalMoney, 4300.0);
        QCOMPARE(provider.TotalTime, 0.0);
        QCOMPARE(provider.RunningTotalTime, 2.0);
        // The 600 seconds already booked in May, carried for the rest of this connection.
        QCOMPARE(rig.state.monitor.MonthOffset, 600);
        QCOMPARE(rig.state.table.slots[1].TotalMoney, 1000.0);
        QCOMPARE(rig.state.table.slots[2].TotalBeforeMonthMoney, 0.0);
        // Settings hold numbers with a leading space; "none" is only what comes back if the key
        // was never written.
        QCOMPARE(rig.store.ReadSetting(KavelinApplication, "Other", "TotalMoney", "none"),
                 QStringLiteral(" 1000"));

        rig.dialUp.dropLine();
        rig.tickAt(at(2024, 6, 1, 0, 0, 3, 100));
        // The 2 June seconds of the same connection cost the night rate of 30 yen a minute, so
        // TotalMoney goes from 4300 to 4330.
        file << row("2024/06/01 00:00:01", "Provider", "000:00:02", QStringLiteral(u"￥30"));
        QCOMPARE(rig.fileRows(), file);
        QCOMPARE(rig.state.table.slots[0].TotalTime, 2.0);
        QCOMPARE(rig.state.table.slots[0].TotalMoney, 4330.0);
    }

    // Mended: ticks that miss the second 00:00:01 of the 1st still split and roll, once.
    void missedFirstSecondOfTheMonth()
    {
        MonitorRig rig;
        addEntries(rig);
        rig.dialUp.connectLine(QStringLiteral("Provider"), at(2024, 5, 31, 23, 50, 0));
        // The tick at 00:00:05 is the first one in June, four seconds past the split point.
        rig.tickAt(at(2024, 5, 31, 23, 59, 59));
        rig.tickAt(at(2024, 6, 1, 0, 0, 5));
        rig.tickThrough(at(2024, 6, 1, 0, 0, 6), at(2024, 6, 1, 0, 1, 0));
        const QList<LogRow> rows = rig.listRows();
        QCOMPARE(rows.count(Separator), 1);
        QCOMPARE(rows.first(), row("2024/05/31 23:59:59", "Provider", "000:10:00",
                                   QStringLiteral(u"￥300")));
        QCOMPARE(rows.last().c1, QStringLiteral("2024/06/01 00:00:01"));
        // One closing row, the separator, four opening rows and the live row.
        QCOMPARE(rows.size(), 7);
        QCOMPARE(rig.state.monitor.SegmentSeconds, 60);
        // Mended: the seconds the late tick missed are booked, in the month they fell in.
        const ConnectionRecord &provider = rig.state.table.slots[0];
        QCOMPARE(provider.TotalBeforeMonthTime, 10600.0);
        // 60 seconds, from 00:00:01 to the last tick at 00:01:00, including the ones before the
        // late tick.
        QCOMPARE(provider.RunningTotalTime, 60.0);
    }

    // Mended: a late tick lost the seconds between the tick before the month's start and
    // itself. However far apart the ticks, the line's whole time is booked, split at the
    // month's first second.
    void monthSplitByALateTick_data()
    {
        QTest::addColumn<int>("stepSeconds");
        QTest::newRow("every second") << 1;
        QTest::newRow("7 s apart") << 7;
        QTest::newRow("29 s apart") << 29;
        QTest::newRow("301 s apart") << 301;
    }
    void monthSplitByALateTick()
    {
        QFETCH(int, stepSeconds);
        MonitorRig rig;
        addEntries(rig);
        const QDateTime up = at(2024, 5, 31, 23, 50, 0);
        rig.dialUp.connectLine(QStringLiteral("Provider"), up);
        QDateTime last = up;
        // The last tick lands at or just before 00:10:00. With 301-second steps the ticks are
        // 23:55:01, 00:00:02 and 00:05:03, so the loop ends with last at 00:05:03.
        for (QDateTime time = up; time <= at(2024, 6, 1, 0, 10, 0);
             time = time.addSecs(stepSeconds))
            rig.tickAt(last = time);

        const ConnectionRecord &provider = rig.state.table.slots[0];
        QCOMPARE(provider.TotalBeforeMonthTime, 10600.0);
        // Time after the 600 seconds of May, counted up to the last tick.
        QCOMPARE(provider.RunningTotalTime, double(up.secsTo(last) - 600));
        QCOMPARE(rig.listRows().first().c3, QStringLiteral("000:10:00"));
        // The opening rows keep the month's first second as their stamp, however late the tick
        // came.
        QCOMPARE(rig.listRows().last().c1, QStringLiteral("2024/06/01 00:00:01"));
    }

    // Mended: the line dropped just before midnight and the hang-up tick falls in the new
    // month; the connection is booked in its own month and the entry still rolls over.
    void hangUpFirstSeenInTheNewMonth()
    {
        MonitorRig rig;
        addEntries(rig);
        rig.dialUp.connectLine(QStringLiteral("Provider"), at(2024, 5, 31, 23, 50, 0));
        // The ticks run only up to 23:59:59.800. The line then drops, so the closing row shows
        // 000:09:59 (599 seconds), not ten minutes.
        rig.tickThrough(at(2024, 5, 31, 23, 59, 58), at(2024, 5, 31, 23, 59, 59, 800), 300);
        rig.dialUp.dropLine();
        // Both June ticks fall before 00:00:01, yet the file and the list already hold the
        // separator and the opening rows stamped 00:00:00.
        rig.tickAt(at(2024, 6, 1, 0, 0, 0, 100));
        rig.tickAt(at(2024, 6, 1, 0, 0, 0, 400));
        rig.tickAt(at(2024, 6, 1, 0, 0, 1));

        QList<LogRow> rows {row("2024/05/31 23:59:58", "Provider", "000:09:59",
                                QStringLiteral(u"￥300")),
                            Separator};
        // Only Provider's three rows are expected here; Other's row is not.
        rows << openingRows("2024/06/01 00:00:00").first(3);
        QCOMPARE(rig.fileRows(), rows);
        QCOMPARE(rig.listRows(), rows);
        const ConnectionRecord &provider = rig.state.table.slots[0];
        // 10000 + 599 seconds, the May connection booked in May.
        QCOMPARE(provider.TotalBeforeMonthTime, 10599.0);
        QCOMPARE(provider.TotalBeforeMonthMoney, 5300.0);
        QCOMPARE(provider.TotalTime, 0.0);
        QCOMPARE(provider.TotalMoney, 4300.0);
        // The entry's last access moves to the rollover stamp, not to the time the line dropped.
        QCOMPARE(ReadStoredDateTime(provider.LastAccessDateAndTime), at(2024, 6, 1, 0, 0, 0));
        QCOMPARE(rig.store.ReadSetting(KavelinApplication, "Provider", "TotalTime", "none"),
                 QStringLiteral(" 0"));
    }

    void connectionFirstSeenInANewMonth()
    {
        MonitorRig rig;
        addEntries(rig);
        // The line came up in May, but no tick saw it before June, so nothing of May is booked for
        // it.
        rig.dialUp.connectLine(QStringLiteral("Provider"), at(2024, 5, 31, 23, 59, 0));
        rig.tickThrough(at(2024, 6, 1, 0, 0, 0, 500), at(2024, 6, 1, 0, 0, 10));
        QList<LogRow> file {Separator};
        file << openingRows("2024/06/01 00:00:00").first(3);
        QCOMPARE(rig.fileRows(), file);
        QCOMPARE(rig.listRows().last().c1, QStringLiteral("2024/06/01 00:00:00"));
        // The May minute is not added, so the total before the month stays at the seeded 5000.
        QCOMPARE(rig.state.table.slots[0].TotalBeforeMonthMoney, 5000.0);
        QVERIFY(!rig.state.monitor.MonthRolledDuringConnection);
    }

    void idleTickRollsOverInTheNewMonth()
    {
        MonitorRig rig;
        addEntries(rig);
        rig.tickAt(at(2024, 5, 31, 23, 59, 59, 900));
        // A tick in the last May second writes no row.
        QCOMPARE(rig.log.model()->rowCount(), 0);
        rig.tickAt(at(2024, 6, 1, 0, 0, 0, 200));
        rig.tickAt(at(2024, 6, 1, 0, 0, 0, 500));
        QList<LogRow> file {Separator};
        file << openingRows("2024/06/01 00:00:00").first(3);
        QCOMPARE(rig.fileRows(), file);
        QCOMPARE(rig.status.allOfTotalConnectMoney(), QStringLiteral(u"￥5,000"));
        QCOMPARE(rig.status.allOfTotalBeforeConnectMoney(), QStringLiteral(u"￥5,000"));
    }

    void rollOverDue_data()
    {
        QTest::addColumn<QDate>("month");
        QTest::addColumn<QDateTime>("tick");
        QTest::addColumn<bool>("due");
        const QDate may(2024, 5, 1);
        QTest::newRow("last second of the month")
            << may << QDateTime(QDate(2024, 5, 31), QTime(23, 59, 59, 999)) << false;
        QTest::newRow("first second of the 1st")
            << may << QDateTime(QDate(2024, 6, 1), QTime(0, 0, 0, 900)) << false;
        QTest::newRow("00:00:01 of the 1st")
            << may << QDateTime(QDate(2024, 6, 1), QTime(0, 0, 1)) << true;
        QTest::newRow("later in the next month")
            << may << QDateTime(QDate(2024, 6, 3), QTime(12, 0, 0)) << true;
        QTest::newRow("into a new year")
            << QDate(2024, 12, 1) << QDateTime(QDate(2025, 1, 1), QTime(0, 0, 2)) << true;
        QTest::newRow("no connection month")
            << QDate() << QDateTime(QDate(2024, 6, 1), QTime(0, 0, 1)) << false;
    }
    void rollOverDue()
    {
        QFETCH(QDate, month);
        QFETCH(QDateTime, tick);
        QFETCH(bool, due);
        MonitorState state;
        state.ConnectionMonth = month;
        state.TickTime = tick;
        QCOMPARE(FollowedConnection::RollOverDue(state), due);
    }
};

QTEST_GUILESS_MAIN(TestMonthSplit)
#include "test_month_split.moc"
