/*
 * Drives MonthRollover over a table of connection records whose log file lives in a temporary
 * folder, with an in-memory settings store. It checks which entries open a new month, which rows
 * reach the log file, and what the records and the store hold afterwards. Each test builds a fresh
 * Rig, fills slots with add(), then calls RollOverMonths (or StartNewMonth directly) with a given
 * time. The fake clock's time is a separate input from that given time. The data-driven cases pair
 * tariff settings with the expected booked rows and totals, and a randomized case checks the
 * booked rows against a reference sum.
 */
#include "connection_log.h"
#include "fake_clock.h"
#include "fixed_fees_reference.h"
#include "log_file_rows.h"
#include "month_fixed_fees.h"
#include "memory_settings_store.h"
#include "opening_charges.h"
#include "rollover.h"
#include "value_text.h"

#include <QTemporaryDir>
#include <QTest>

namespace {

// Remark texts written in column c5 of a Used log row; tests use them to tell which charge a row
// booked. MonthlyFee goes with StaticRateMonthMoney, FlatFee with TelephoneFixAmountMoney, and
// FixedCharge with a fixed zone's TelephoneMoney.
const QString MonthlyFee = QStringLiteral(u"従量料金");
const QString FlatFee = QStringLiteral(u"定額料金");
const QString FixedCharge = QStringLiteral(u"固定料金");

// One Used row of the log, reduced to its remark and amount text; the defaulted operator== lets
// QCOMPARE compare whole lists of them.
struct Booking
{
    QString remark;
    QString amount;
    bool operator==(const Booking &) const = default;
};

// A rollover over a table with its log in a temporary folder and an in-memory store.
struct Rig
{
    // Members are built in declaration order, so folder exists before log takes its path, and
    // rollover binds to table, log, store and clock only after all of them are constructed. The
    // clock is set a day after StartUp, so results depending on the time passed in show the passed
    // time, not the clock's.
    Rig() : log(folder.path()), clock(QDateTime(QDate(2024, 6, 2), QTime(9, 15, 0))),
            rollover(table, log, store, clock) {}

    // Fills the slot at EntryCount and then raises EntryCount, so entries take slots 0, 1, 2 in
    // call order. The tariff flag is set so every added entry is eligible for rollover unless a
    // test clears it.
    ConnectionRecord &add(const QString &name, int kind, const QString &lastAccess)
    {
        ConnectionRecord &record = table.slots[table.EntryCount++];
        record.EntryName = name;
        record.RateSettingFlag = true;
        record.RateKind = kind;
        record.LastAccessDateAndTime = lastAccess;
        return record;
    }

    // Reads the rows back from the file path rather than from the model, so a test sees only what
    // reached the disk.
    QList<LogRow> fileRows() const { return LogFileRows(log.LogFilePath()); }

    // Keeps only Used rows, dropping separator rows, and maps c5 to the remark and c4 to the
    // amount.
    QList<Booking> bookings() const
    {
        QList<Booking> result;
        for (const LogRow &row : fileRows()) {
            if (row.icon == LogIcon::Used)
                result.append({row.c5, row.c4});
        }
        return result;
    }

    QTemporaryDir folder;
    ConnectionTable table;
    ConnectionLog log;
    MemorySettingsStore store;
    FakeClock clock;
    MonthRollover rollover;
};

// The time passed to RollOverMonths by most tests; stamps in the month before it roll over, stamps
// in its own month do not.
const QDateTime StartUp(QDate(2024, 6, 1), QTime(8, 30, 0));

} // namespace

// Registers QList<Booking> with the meta-type system so it can serve as a QTest data column.
Q_DECLARE_METATYPE(QList<Booking>)

class TestMonthRollover : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // First (kind 0, monthly fee 2000) and Third (kind 3, flat fee 300) are stamped in the
    // previous month, while Current is stamped in this one. Only First and Third roll, in slot
    // order.
    void startUpRolloverOfTwoEntries()
    {
        Rig rig;
        ConnectionRecord &first = rig.add("First", 0, "2024/05/20 21:00:00");
        first.StaticRateMonthMoney = 2000;
        first.TotalMoney = first.RunningTotalMoney = 2600;
        first.TotalTime = first.RunningTotalTime = 36000;
        first.TotalTimeZoneTime[2] = first.RunningZoneTime[2] = 36000;
        rig.add("Current", 0, "2024/06/01 0:10:00").TotalMoney = 123;
        ConnectionRecord &third = rig.add("Third", 3, "2024/05/02 9:00:00");
        third.TelephoneFixAmountMoney = 300;
        third.TotalMoney = third.RunningTotalMoney = 450;

        rig.rollover.RollOverMonths(StartUp);

        const QString stamp = QStringLiteral("2024/06/01 08:30:00");
        // The first row is the month separator, with a Null icon and empty columns. The booked
        // rows show a zero time column and the amount with the yen sign and a thousands separator,
        // so 2000 appears as ￥2,000.
        const QList<LogRow> expected {
            {LogIcon::Null, {}, {}, {}, {}, {}},
            {LogIcon::Used, stamp, "First", "000:00:00", QStringLiteral(u"￥2,000"), MonthlyFee},
            {LogIcon::Used, stamp, "Third", "000:00:00", QStringLiteral(u"￥300"), FlatFee}};
        QCOMPARE(rig.fileRows(), expected);
        // Three model rows: one separator plus one row for each of the two rolled entries.
        QCOMPARE(rig.log.model()->rowCount(), 3);
        // Last month's 2600 and 36000 move to the TotalBeforeMonth fields, time and zone time
        // clear, and both money totals restart at the monthly fee, 2000.
        QCOMPARE(first.TotalBeforeMonthMoney, 2600.0);
        QCOMPARE(first.TotalBeforeMonthTime, 36000.0);
        QCOMPARE(first.TotalTime, 0.0);
        QCOMPARE(first.RunningZoneTime[2], 0.0);
        QCOMPARE(first.TotalMoney, 2000.0);
        QCOMPARE(first.RunningTotalMoney, 2000.0);
        QVERIFY(first.IncludedStaticRate);
        // The rolled entry is restamped with the time passed in, which is what stops it rolling
        // again this month.
        QCOMPARE(ReadStoredDateTime(first.LastAccessDateAndTime), StartUp);
        // Current, stamped in this month, keeps its 123 untouched; Third's 450 moves to last
        // month's total.
        QCOMPARE(rig.table.slots[1].TotalMoney, 123.0);
        QCOMPARE(rig.table.slots[2].TotalBeforeMonthMoney, 450.0);
        // A rolled entry's section is written with TotalTime " 0", with a leading space. Current
        // is never written, so reading its key returns the supplied default "none".
        QCOMPARE(rig.store.ReadSetting(KavelinApplication, "First", "TotalTime", "none"),
                 QStringLiteral(" 0"));
        QCOMPARE(rig.store.ReadSetting(KavelinApplication, "Current", "TotalTime", "none"),
                 QStringLiteral("none"));

        // Five minutes later every stamp is already in the current month, so neither a second
        // separator nor any booked row is added.
        rig.rollover.RollOverMonths(StartUp.addSecs(300));
        QCOMPARE(rig.fileRows().size(), 3);
    }

    // Mended: the month test compares the year too.
    void sameMonthOfAnEarlierYear()
    {
        // A kind 2 entry stamped in the same month one year earlier still rolls. Kind 2 books no
        // fixed charge, so TotalMoney drops to 0 and the file holds only the separator.
        Rig rig;
        ConnectionRecord &entry = rig.add("Entry", 2, "2023/06/15 12:00:00");
        entry.TotalMoney = entry.RunningTotalMoney = 800;
        rig.rollover.RollOverMonths(QDateTime(QDate(2024, 6, 20), QTime(10, 0, 0)));
        QCOMPARE(entry.TotalBeforeMonthMoney, 800.0);
        QCOMPARE(entry.TotalMoney, 0.0);
        QCOMPARE(rig.fileRows().size(), 1);
    }

    // Idle ticks ask again and again: a stamp changed since (by another entry taking the
    // slot, a restored settings file, a clock set back) is read anew, not taken as before.
    void aChangedStampIsReadAgain()
    {
        Rig rig;
        ConnectionRecord &entry = rig.add("Entry", 2, "2024/06/01 00:00:00");
        entry.TotalMoney = entry.RunningTotalMoney = 800;
        const QDateTime tick(QDate(2024, 6, 20), QTime(10, 0, 0));
        // Two ticks with a stamp in the current month leave the 800 alone.
        rig.rollover.RollOverMonths(tick);
        rig.rollover.RollOverMonths(tick);
        QCOMPARE(entry.TotalMoney, 800.0);

        // Moving the stamp back one month makes the next tick roll the entry. Because the rollover
        // restamps it, the fourth call does not roll again, and TotalBeforeMonthMoney is not
        // overwritten with 0.
        entry.LastAccessDateAndTime = QStringLiteral("2024/05/31 23:00:00");
        rig.rollover.RollOverMonths(tick);
        QCOMPARE(entry.TotalBeforeMonthMoney, 800.0);
        QCOMPARE(entry.TotalMoney, 0.0);
        rig.rollover.RollOverMonths(tick);
        QCOMPARE(entry.TotalBeforeMonthMoney, 800.0);
        QCOMPARE(rig.fileRows().size(), 1);
    }

    // Each row is a case the rollover must leave alone: no stamp, no tariff, a stamp in this month
    // or a later one, an unreadable stamp, and a slot with an empty name.
    void notRolledOver_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("tariff");
        QTest::addColumn<QString>("lastAccess");
        QTest::newRow("never used") << "Entry" << true << QString();
        QTest::newRow("no tariff") << "Entry" << false << "2024/05/20 21:00:00";
        QTest::newRow("this month") << "Entry" << true << "2024/06/01 00:00:00";
        // The clock was set back (it ran ahead at boot): the month already begun stays.
        QTest::newRow("a later month") << "Entry" << true << "2024/07/01 00:00:00";
        QTest::newRow("unreadable stamp") << "Entry" << true << "garbage";
        QTest::newRow("slot without a name") << QString() << true << "2024/05/20 21:00:00";
    }
    // Every skipped case must leave money, last month's total and the stamp unchanged, create no
    // log file at all (so no separator either), and make no store write.
    void notRolledOver()
    {
        QFETCH(QString, name);
        QFETCH(bool, tariff);
        QFETCH(QString, lastAccess);
        Rig rig;
        ConnectionRecord &entry = rig.add(name, 0, lastAccess);
        entry.RateSettingFlag = tariff;
        entry.StaticRateMonthMoney = 1000;
        entry.TotalMoney = 50;
        rig.rollover.RollOverMonths(StartUp);
        QCOMPARE(entry.TotalMoney, 50.0);
        QCOMPARE(entry.TotalBeforeMonthMoney, 0.0);
        QCOMPARE(entry.LastAccessDateAndTime, lastAccess);
        QVERIFY(!QFile::exists(rig.log.LogFilePath()));
        QCOMPARE(rig.store.writes, 0);
    }

    // Columns: rate kind, flat fee, the zone whose telephone money is fixed (0 for none),
    // TelephoneMoneyNoHoliday, expected rows, total money and the fixed zone's money. Kind 0 books
    // only the 3000 monthly fee, kind 2 books nothing, and kind 3 books the flat fee and fixed
    // charge but no monthly fee. Kind 1 books the monthly fee and, where set, the flat fee or
    // fixed charge: 3000 + 1800 = 4800 for zone 3 fixed.
    void openingCharges_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<double>("flatFee");
        QTest::addColumn<int>("fixedZone");
        QTest::addColumn<int>("noHoliday");
        QTest::addColumn<QList<Booking>>("rows");
        QTest::addColumn<double>("totalMoney");
        QTest::addColumn<double>("fixedZoneMoney");
        const QString fee = QStringLiteral(u"￥3,000");
        const QString flat = QStringLiteral(u"￥500");
        const QString fixed = QStringLiteral(u"￥1,800");
        QTest::newRow("kind 0") << 0 << 500.0 << 3 << 0 << QList<Booking>{{MonthlyFee, fee}}
                                << 3000.0 << 0.0;
        QTest::newRow("kind 1, no flat fee")
            << 1 << 0.0 << 0 << 0 << QList<Booking>{{MonthlyFee, fee}} << 3000.0 << 0.0;
        QTest::newRow("kind 1, zone 3 fixed")
            << 1 << 0.0 << 3 << 0 << QList<Booking>{{MonthlyFee, fee}, {FixedCharge, fixed}}
            << 4800.0 << 1800.0;
        QTest::newRow("kind 1, flat fee")
            << 1 << 500.0 << 0 << 0 << QList<Booking>{{MonthlyFee, fee}, {FlatFee, flat}}
            << 3500.0 << 0.0;
        QTest::newRow("kind 2") << 2 << 500.0 << 3 << 0 << QList<Booking>{} << 0.0 << 0.0;
        QTest::newRow("kind 3, zone 4 fixed")
            << 3 << 500.0 << 4 << 0 << QList<Booking>{{FlatFee, flat}, {FixedCharge, fixed}}
            << 2300.0 << 1800.0;
        // With TelephoneMoneyNoHoliday set, the zone 4 fixed charge is not booked. Kind 3 then
        // books only the 500 flat fee, and kind 1 only the 3000 monthly fee.
        QTest::newRow("kind 3, zone 4 fixed without holiday rate")
            << 3 << 500.0 << 4 << 1 << QList<Booking>{{FlatFee, flat}} << 500.0 << 0.0;
        QTest::newRow("kind 1, zone 4 fixed without holiday rate")
            << 1 << 0.0 << 4 << 1 << QList<Booking>{{MonthlyFee, fee}} << 3000.0 << 0.0;
    }
    void openingCharges()
    {
        QFETCH(int, kind);
        QFETCH(double, flatFee);
        QFETCH(int, fixedZone);
        QFETCH(int, noHoliday);
        QFETCH(QList<Booking>, rows);
        QFETCH(double, totalMoney);
        QFETCH(double, fixedZoneMoney);
        Rig rig;
        ConnectionRecord &entry = rig.add("Entry", kind, "2024/05/31 23:00:00");
        entry.StaticRateMonthMoney = 3000;
        entry.TelephoneFixAmountMoney = flatFee;
        entry.TelephoneMoneyNoHoliday = noHoliday;
        // Every zone's counters are seeded with nonzero values, so the checks below prove each one
        // is cleared rather than merely left at its default.
        for (int zone = FirstZone; zone <= LastZone; ++zone) {
            entry.TotalTimeZoneMoney[zone] = entry.RunningZoneMoney[zone] = 77;
            entry.StaticTimeZoneOverTime[zone] = entry.RunningZoneOverTime[zone] = 66;
            entry.TotalTimeZoneTime[zone] = entry.RunningZoneTime[zone] = 55;
        }
        if (fixedZone != 0) {
            // The fixed zone is marked by TelephoneMoneyFix and its charge comes from
            // TelephoneMoney; rows with fixedZone 0 mark no zone.
            entry.TelephoneMoneyFix[fixedZone] = 1;
            entry.TelephoneMoney[fixedZone] = 1800;
        }
        rig.rollover.RollOverMonths(StartUp);
        QCOMPARE(rig.bookings(), rows);
        QCOMPARE(entry.TotalMoney, totalMoney);
        QCOMPARE(entry.RunningTotalMoney, totalMoney);
        for (int zone = FirstZone; zone <= LastZone; ++zone) {
            // After the rollover a zone's money is 0, except a fixed zone under kinds 1 and 3,
            // which starts at the booked fixed charge. In the rows where the charge is not booked,
            // that expected value is 0 too.
            const double money = zone == fixedZone && (kind == 1 || kind == 3) ? fixedZoneMoney
                                                                               : 0.0;
            QCOMPARE(entry.TotalTimeZoneMoney[zone], money);
            QCOMPARE(entry.RunningZoneMoney[zone], money);
            QCOMPARE(entry.TotalTimeZoneTime[zone], 0.0);
            QCOMPARE(entry.RunningZoneOverTime[zone], 0.0);
        }
        // IncludedStaticRate is set for every kind 0 to 3, including kind 2, which books nothing.
        QVERIFY(entry.IncludedStaticRate);
    }

    // The rows of a month's opening show exactly the money booked, as the reference says.
    void openingRowsAddUpToTheBookedMoney()
    {
        // The fixed seed makes the 400 draws the same on every run, so a failing draw number can
        // be replayed.
        QRandomGenerator random(20261213);
        for (int draw = 0; draw < 400; ++draw) {
            Rig rig;
            ConnectionRecord &entry = rig.add("Entry", 0, "2024/05/31 23:00:00");
            RandomFixedFeeTariff(random, entry);
            entry.TotalMoney = entry.RunningTotalMoney = 777;
            rig.rollover.RollOverMonths(StartUp);
            // Draws with a kind above 3 are skipped; unknownRateKindIsOnlySaved shows such entries
            // keep their money and book nothing.
            if (entry.RateKind > 3)
                continue;
            double rows = 0;
            for (const Booking &booking : rig.bookings())
                rows += QString(booking.amount).remove(u'￥').remove(u',').toDouble();
            // Three sums must agree with the reference: the rows in the file, TotalMoney, and
            // MonthFixedFees. The preset 777 shows that TotalMoney is replaced, not added to.
            const double expected = ReferenceMonthFixedFees(entry);
            const QByteArray what = QByteArray("draw ") + QByteArray::number(draw);
            QVERIFY2(rows == expected, what.constData());
            QVERIFY2(entry.TotalMoney == expected, what.constData());
            QVERIFY2(MonthFixedFees(entry) == expected, what.constData());
        }
    }

    // For kind 7, StartNewMonth on slot 0 leaves money and time as they were and does not set
    // IncludedStaticRate, but it still writes the entry's section to the store.
    void unknownRateKindIsOnlySaved()
    {
        Rig rig;
        ConnectionRecord &entry = rig.add("Entry", 7, "2024/05/31 23:00:00");
        entry.TotalMoney = entry.RunningTotalMoney = 900;
        entry.TotalTime = 100;
        rig.rollover.StartNewMonth(0, StartUp);
        QCOMPARE(entry.TotalMoney, 900.0);
        QCOMPARE(entry.TotalTime, 100.0);
        QVERIFY(!entry.IncludedStaticRate);
        QVERIFY(rig.store.hasSection(KavelinApplication, "Entry"));
    }

    // The flag carries across calls: the first call adds a separator row and sets it, and the
    // second sees it set and adds nothing. After the separator the log's commands are enabled.
    void separatorOncePerRun()
    {
        QTemporaryDir folder;
        ConnectionLog log(folder.path());
        bool written = false;
        AddMonthSeparator(log, written);
        AddMonthSeparator(log, written);
        QVERIFY(written);
        QCOMPARE(log.model()->rowCount(), 1);
        QCOMPARE(log.model()->rowAt(0).icon, LogIcon::Null);
        QVERIFY(log.model()->logCommandsEnabled());
    }
};

QTEST_GUILESS_MAIN(TestMonthRollover)
#include "test_month_rollover.moc"
