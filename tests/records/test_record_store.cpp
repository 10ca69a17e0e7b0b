/*
 * Exercises how connection records are written to and read back from a settings store. The writers
 * are SaveConnectionRecord (full save), SaveEntryTotals (totals only) and SaveTotalsOnExit, and
 * loading is ReadEntryNames followed by LoadConnectionTable. Most tests save to an ini file in a
 * temporary folder, which init removes before each test, then load through a fresh store on the
 * same path so only what reached the file counts. Others check the exact text forms stored, how
 * unreadable values load, and that the last-access stamp never moves back to an earlier month.
 */
#include "fake_clock.h"
#include "ini_settings_store.h"
#include "memory_settings_store.h"
#include "record_store.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The section holding one name per slot, keyed by the slot number with a leading space, as in "
// 1".
const QString Environments = QStringLiteral("Environments");

// A record with a value in every stored field, none of them a default.
ConnectionRecord filledRecord(const QString &name)
{
    // Each zone's value depends on the zone, so a field read into the wrong zone fails; for
    // example, zone 3's TelephoneKindUnit is 63. The stamp uses an unpadded hour.
    ConnectionRecord r;
    r.EntryName = name;
    r.RateSettingFlag = true;
    r.RateKind = 3;
    r.StaticRateMonthMoney = 1950.5;
    r.StaticRateHour = 20;
    r.StaticOverKind = 2;
    r.StaticRateOverMoney = 10;
    r.NoStaticKind = 1;
    r.NoStaticRateMoney = 0.5;
    r.TelephoneFixAmountMoney = 400;
    r.TelephoneMoneyNoHoliday = 1;
    r.BudgetMoney = 2500.5;
    r.BudgetHangUp = true;
    for (int zone = FirstZone; zone <= LastZone; ++zone) {
        r.TelephoneKind[zone] = zone % 2;
        r.TelephoneKindUnit[zone] = 60 + zone;
        r.TelephoneMoney[zone] = 10 * zone + 0.25;
        r.TelephoneMoneyFix[zone] = zone == 2 ? 1 : 0;
        r.TotalTimeZoneTime[zone] = 100 * zone;
        r.TotalTimeZoneMoney[zone] = 11.5 * zone;
        r.StaticTimeZoneOverTime[zone] = 7 * zone;
    }
    r.TotalMoney = 12345.75;
    r.TotalTime = 86400;
    r.IncludedStaticRate = true;
    r.LastAccessDateAndTime = QStringLiteral("2000/05/01 9:05:03");
    r.TotalBeforeMonthMoney = 6789.25;
    r.TotalBeforeMonthTime = 3600;
    return r;
}

// Compares tariff fields only; totals are compared separately because some saves write only one of
// the two groups.
void compareTariff(const ConnectionRecord &a, const ConnectionRecord &b)
{
    QCOMPARE(a.RateSettingFlag, b.RateSettingFlag);
    QCOMPARE(a.RateKind, b.RateKind);
    QCOMPARE(a.StaticRateMonthMoney, b.StaticRateMonthMoney);
    QCOMPARE(a.StaticRateHour, b.StaticRateHour);
    QCOMPARE(a.StaticOverKind, b.StaticOverKind);
    QCOMPARE(a.StaticRateOverMoney, b.StaticRateOverMoney);
    QCOMPARE(a.NoStaticKind, b.NoStaticKind);
    QCOMPARE(a.NoStaticRateMoney, b.NoStaticRateMoney);
    QCOMPARE(a.TelephoneFixAmountMoney, b.TelephoneFixAmountMoney);
    QCOMPARE(a.TelephoneMoneyNoHoliday, b.TelephoneMoneyNoHoliday);
    QCOMPARE(a.TelephoneKind, b.TelephoneKind);
    QCOMPARE(a.TelephoneKindUnit, b.TelephoneKindUnit);
    QCOMPARE(a.TelephoneMoney, b.TelephoneMoney);
    QCOMPARE(a.TelephoneMoneyFix, b.TelephoneMoneyFix);
    QCOMPARE(a.BudgetMoney, b.BudgetMoney);
    QCOMPARE(a.BudgetHangUp, b.BudgetHangUp);
}

void compareTotals(const ConnectionRecord &a, const ConnectionRecord &b)
{
    QCOMPARE(a.TotalMoney, b.TotalMoney);
    QCOMPARE(a.TotalTime, b.TotalTime);
    QCOMPARE(a.TotalTimeZoneTime, b.TotalTimeZoneTime);
    QCOMPARE(a.TotalTimeZoneMoney, b.TotalTimeZoneMoney);
    QCOMPARE(a.StaticTimeZoneOverTime, b.StaticTimeZoneOverTime);
    QCOMPARE(a.IncludedStaticRate, b.IncludedStaticRate);
    QCOMPARE(a.TotalBeforeMonthMoney, b.TotalBeforeMonthMoney);
    QCOMPARE(a.TotalBeforeMonthTime, b.TotalBeforeMonthTime);
}

// After a load, each running counter must equal its committed total.
void compareRunningToCommitted(const ConnectionRecord &r)
{
    QCOMPARE(r.RunningTotalMoney, r.TotalMoney);
    QCOMPARE(r.RunningTotalTime, r.TotalTime);
    QCOMPARE(r.RunningZoneTime, r.TotalTimeZoneTime);
    QCOMPARE(r.RunningZoneMoney, r.TotalTimeZoneMoney);
    QCOMPARE(r.RunningZoneOverTime, r.StaticTimeZoneOverTime);
}

// The table as start-up builds it: names, then the load.
ConnectionTable loadedTable(const SettingsStore &store, int entryCount)
{
    // Names must be read first, so LoadConnectionTable knows which section to read for each slot.
    // EntryCount is set by the caller because reading the names does not set it.
    ConnectionTable table;
    ReadEntryNames(table, store);
    table.EntryCount = entryCount;
    LoadConnectionTable(table, store);
    return table;
}

} // namespace

class TestRecordStore : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The folder is shared by every test in the class, so removing the file gives each test an
    // empty store.
    void init()
    {
        QVERIFY(folder_.isValid());
        path_ = folder_.filePath(QStringLiteral("Kavelin.ini"));
        QFile::remove(path_);
    }

    // A name with no section in the store resets every tariff and total field, replacing
    // filledRecord's values. The running totals follow the committed ones down to 0.
    void newEntryLoadsEveryDefault()
    {
        const IniSettingsStore store(path_);
        ConnectionTable table;
        table.slots[0] = filledRecord(QStringLiteral("NewISP"));
        table.EntryCount = 1;
        LoadConnectionTable(table, store);
        const ConnectionRecord &r = table.slots[0];
        QCOMPARE(r.EntryName, QStringLiteral("NewISP"));
        ConnectionRecord defaults;
        compareTariff(r, defaults);
        compareTotals(r, defaults);
        QVERIFY(r.LastAccessDateAndTime.isEmpty());
        compareRunningToCommitted(r);
        QCOMPARE(r.RunningTotalMoney, 0.0);
    }

    void fullSaveThenLoadRoundTrips()
    {
        IniSettingsStore store(path_);
        ConnectionTable table;
        // The name mixes half-width katakana, a space, ']' and '=' to check that such a name
        // survives the ini file as a section name and a value.
        table.slots[1] = filledRecord(QString::fromUtf8("ﾌﾟﾛﾊﾞｲﾀﾞ ]="));
        table.EntryCount = 2;
        SaveConnectionRecord(table, 1, store, FakeClock(QDateTime(QDate(2001, 2, 3), QTime(4, 5, 6))));
        // The name is written under Environments at slot 1 so that loadedTable's ReadEntryNames
        // finds it there.
        store.WriteSetting(KavelinApplication, Environments, QStringLiteral(" 1"), table.slots[1].EntryName);

        const ConnectionTable loaded = loadedTable(IniSettingsStore(path_), 2);
        compareTariff(loaded.slots[1], table.slots[1]);
        compareTotals(loaded.slots[1], table.slots[1]);
        compareRunningToCommitted(loaded.slots[1]);
    }

    void fullSaveWritesTheMonthlyFeeUnderTheOtherSpelling()
    {
        IniSettingsStore store(path_);
        ConnectionTable table;
        table.slots[0] = filledRecord(QStringLiteral("ISP"));
        table.EntryCount = 1;
        SaveConnectionRecord(table, 0, store, SystemClock());
        store.WriteSetting(KavelinApplication, Environments, QStringLiteral(" 0"), QStringLiteral("ISP"));
        QFile file(path_);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The monthly fee key is written with a lowercase "month" and a quoted value with a
        // leading space, and loading still reads 1950.5.
        QVERIFY(file.readAll().contains("StaticRatemonthmoney=\" 1950.5\""));
        QCOMPARE(loadedTable(IniSettingsStore(path_), 1).slots[0].StaticRateMonthMoney, 1950.5);
    }

    void storedTextForms()
    {
        IniSettingsStore store(path_);
        ConnectionTable table;
        table.slots[0] = filledRecord(QStringLiteral("ISP"));
        table.slots[0].TotalMoney = 0.5;
        table.slots[0].TotalTime = 1234;
        table.EntryCount = 1;
        SaveConnectionRecord(table, 0, store, SystemClock());
        const auto stored = [&](const char *key) {
            return store.ReadSetting(KavelinApplication, QStringLiteral("ISP"), QLatin1String(key), QString());
        };
        // Numbers are stored with a leading space: 0.5 as " .5", with no zero before the point,
        // and 1234 as " 1234". Flags are stored as "True".
        QCOMPARE(stored("TotalMoney"), QStringLiteral(" .5"));
        QCOMPARE(stored("TotalTime"), QStringLiteral(" 1234"));
        QCOMPARE(stored("RateKind"), QStringLiteral(" 3"));
        QCOMPARE(stored("RateSettingFlag"), QStringLiteral("True"));
        QCOMPARE(stored("TelephoneKindUnit 3"), QStringLiteral(" 63"));
        QCOMPARE(stored("BudgetMoney"), QStringLiteral(" 2500.5"));
        QCOMPARE(stored("BudgetHangUp"), QStringLiteral("True"));
    }

    void fullSaveStampsTheTimeOfTheSave_data()
    {
        QTest::addColumn<QString>("inMemory");
        QTest::newRow("empty") << QString();
        QTest::newRow("older") << QStringLiteral("1999/01/01 0:00:00");
    }
    void fullSaveStampsTheTimeOfTheSave()
    {
        QFETCH(QString, inMemory);
        IniSettingsStore store(path_);
        ConnectionTable table;
        table.slots[0] = filledRecord(QStringLiteral("ISP"));
        table.slots[0].LastAccessDateAndTime = inMemory;
        table.EntryCount = 1;
        SaveConnectionRecord(table, 0, store, FakeClock(QDateTime(QDate(2000, 5, 1), QTime(9, 5, 3))));
        const auto stamp = [&] {
            return store.ReadSetting(KavelinApplication, QStringLiteral("ISP"),
                                     QStringLiteral("LastAccessDateAndTime"), QString());
        };
        // The full save writes the clock's time with a zero-padded hour, so 9 becomes 09, but
        // leaves the in-memory stamp as it was. SaveTotalsOnExit then writes that in-memory stamp
        // back, whether it is empty or older.
        QCOMPARE(stamp(), QStringLiteral("2000/05/01 09:05:03"));
        QCOMPARE(table.slots[0].LastAccessDateAndTime, inMemory);
        SaveTotalsOnExit(table, store);
        QCOMPARE(stamp(), inMemory);
    }

    // Mended: the full save stamped the time of the save even when that moved the stamp back
    // into a month before the one a clock running ahead had opened.
    void fullSaveNeverStampsAnEarlierMonth_data()
    {
        QTest::addColumn<QString>("inMemory");
        QTest::addColumn<QString>("stored");
        QTest::newRow("a later month is kept") << "2000/06/01 0:30:00" << "2000/06/01 0:30:00";
        QTest::newRow("a later year is kept") << "2001/01/01 9:00:00" << "2001/01/01 9:00:00";
        QTest::newRow("later the same month") << "2000/05/31 23:00:00" << "2000/05/31 15:40:00";
        QTest::newRow("unreadable") << "soon" << "2000/05/31 15:40:00";
    }
    // The clock is at 15:40 on a month's last day. A stamp in memory in a later month or year is
    // kept as written. Otherwise the clock's time is stored, even when the stamp is later that
    // same day or cannot be read.
    void fullSaveNeverStampsAnEarlierMonth()
    {
        QFETCH(QString, inMemory);
        QFETCH(QString, stored);
        MemorySettingsStore store;
        ConnectionTable table;
        table.slots[0] = filledRecord(QStringLiteral("ISP"));
        table.slots[0].LastAccessDateAndTime = inMemory;
        table.EntryCount = 1;
        SaveConnectionRecord(table, 0, store, FakeClock(QDateTime(QDate(2000, 5, 31), QTime(15, 40))));
        QCOMPARE(store.ReadSetting(KavelinApplication, QStringLiteral("ISP"),
                                   QStringLiteral("LastAccessDateAndTime"), QString()),
                 stored);
    }

    void stampNeverMovesToAnEarlierMonth_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        // A stamp in a later month or year stays exactly as written, in padded or unpadded form.
        // An empty one, one from an earlier month, or one later the same day is replaced with the
        // given time. A stamp from December of the year before is replaced too, because the year
        // is compared before the month.
        QTest::newRow("empty") << QString() << "2000/05/31 15:40:00";
        QTest::newRow("an earlier month") << "2000/04/30 9:00:00" << "2000/05/31 15:40:00";
        QTest::newRow("later the same month") << "2000/05/31 23:00:00" << "2000/05/31 15:40:00";
        QTest::newRow("a later month") << "2000/06/01 0:30:00" << "2000/06/01 0:30:00";
        QTest::newRow("a later month, saved form") << "2000/06/01 00:30:00" << "2000/06/01 00:30:00";
        QTest::newRow("a later year") << "2001/01/01 9:00:00" << "2001/01/01 9:00:00";
        QTest::newRow("an earlier year's later month") << "1999/12/01 9:00:00" << "2000/05/31 15:40:00";
    }
    void stampNeverMovesToAnEarlierMonth()
    {
        QFETCH(QString, before);
        QFETCH(QString, after);
        ConnectionRecord record;
        record.LastAccessDateAndTime = before;
        StampLastAccess(record, QDateTime(QDate(2000, 5, 31), QTime(15, 40)));
        QCOMPARE(record.LastAccessDateAndTime, after);
    }

    void fullSaveKeepsLastMonthsTotals()
    {
        IniSettingsStore store(path_);
        ConnectionTable table;
        table.slots[0] = filledRecord(QStringLiteral("ISP"));
        table.EntryCount = 1;
        // The exit save stores 12345.75 and 86400. The rollover steps below move them to last
        // month, and the full save must write both the last-month fields and the zeroed totals, so
        // a load after a crash sees the rolled month.
        SaveTotalsOnExit(table, store);
        // A month rollover moves this month's totals to last month's and saves the record.
        ConnectionRecord &r = table.slots[0];
        r.TotalBeforeMonthMoney = r.TotalMoney;
        r.TotalBeforeMonthTime = r.TotalTime;
        r.TotalMoney = 0;
        r.TotalTime = 0;
        SaveConnectionRecord(table, 0, store, SystemClock());
        // The process dies here, before the exit save.
        const ConnectionRecord loaded = loadedTable(IniSettingsStore(path_), 1).slots[0];
        QCOMPARE(loaded.TotalBeforeMonthMoney, 12345.75);
        QCOMPARE(loaded.TotalBeforeMonthTime, 86400.0);
        QCOMPARE(loaded.TotalMoney, 0.0);
    }

    void slotsBeyondEntryCountHoldDefaults()
    {
        IniSettingsStore store(path_);
        // Every slot is saved with filled values. The reload uses EntryCount 2, so slots from 2 on
        // keep their names but load defaults for everything else.
        ConnectionTable table;
        for (int slot = 0; slot < SlotCount; ++slot)
            table.slots[slot] = filledRecord(QStringLiteral("ISP%1").arg(slot));
        table.EntryCount = SlotCount;
        for (int slot = 0; slot < SlotCount; ++slot)
            SaveConnectionRecord(table, slot, store, SystemClock());
        SaveTotalsOnExit(table, store);

        ConnectionTable reloaded = table;
        reloaded.EntryCount = 2;
        LoadConnectionTable(reloaded, store);
        compareTotals(reloaded.slots[1], table.slots[1]);
        for (int slot = 2; slot < SlotCount; ++slot) {
            QCOMPARE(reloaded.slots[slot].EntryName, table.slots[slot].EntryName);
            compareTariff(reloaded.slots[slot], ConnectionRecord());
            compareTotals(reloaded.slots[slot], ConnectionRecord());
            compareRunningToCommitted(reloaded.slots[slot]);
            QCOMPARE(reloaded.slots[slot].RunningTotalMoney, 0.0);
            QVERIFY(reloaded.slots[slot].LastAccessDateAndTime.isEmpty());
        }
    }

    // The exit save with EntryCount 3 writes the first three names over the stale ones, and the
    // rest read back as empty.
    void exitSaveWritesTheNameList()
    {
        IniSettingsStore store(path_);
        for (int slot = 0; slot < SlotCount; ++slot)
            store.WriteSetting(KavelinApplication, Environments, QStringLiteral(" %1").arg(slot),
                               QStringLiteral("stale"));
        ConnectionTable table;
        for (int slot = 0; slot < SlotCount; ++slot)
            table.slots[slot].EntryName = QStringLiteral("Entry%1").arg(slot);
        table.EntryCount = 3;
        SaveTotalsOnExit(table, store);

        ConnectionTable names;
        ReadEntryNames(names, IniSettingsStore(path_));
        for (int slot = 0; slot < SlotCount; ++slot)
            QCOMPARE(names.slots[slot].EntryName, slot < 3 ? table.slots[slot].EntryName : QString());
    }

    // After the slots changed, saving totals for slot 2 alone must rewrite the name list, so slots
    // 0 to 2 read back A, C and D.
    void hangUpSaveAfterNamesMovedKeepsEachNameOnce()
    {
        IniSettingsStore store(path_);
        ConnectionTable stored;
        stored.slots[0].EntryName = QStringLiteral("A");
        stored.slots[1].EntryName = QStringLiteral("B");
        stored.slots[2].EntryName = QStringLiteral("C");
        stored.EntryCount = 3;
        SaveTotalsOnExit(stored, store);

        // Reconciliation dropped B: C moved up to slot 1 and D took slot 2.
        ConnectionTable table;
        table.slots[0].EntryName = QStringLiteral("A");
        table.slots[1].EntryName = QStringLiteral("C");
        table.slots[2].EntryName = QStringLiteral("D");
        table.EntryCount = 3;
        SaveEntryTotals(table, 2, store);

        ConnectionTable names;
        ReadEntryNames(names, IniSettingsStore(path_));
        for (int slot = 0; slot < 3; ++slot)
            QCOMPARE(names.slots[slot].EntryName, table.slots[slot].EntryName);
    }

    // Totals and the stamp round-trip. The tariff fields load as defaults because this save does
    // not write them, and slot 4's name is written to Environments.
    void totalsSaveWritesNoTariff()
    {
        IniSettingsStore store(path_);
        ConnectionTable table;
        table.slots[4] = filledRecord(QStringLiteral("ISP"));
        table.EntryCount = 5;
        SaveEntryTotals(table, 4, store);
        ConnectionTable loaded;
        loaded.slots[4].EntryName = QStringLiteral("ISP");
        loaded.EntryCount = 5;
        LoadConnectionTable(loaded, IniSettingsStore(path_));
        compareTotals(loaded.slots[4], table.slots[4]);
        QCOMPARE(loaded.slots[4].LastAccessDateAndTime, table.slots[4].LastAccessDateAndTime);
        QCOMPARE(loaded.slots[4].RateSettingFlag, false);
        QCOMPARE(loaded.slots[4].RateKind, 0);
        QCOMPARE(IniSettingsStore(path_).ReadSetting(KavelinApplication, Environments,
                                                     QStringLiteral(" 4"), QString()),
                 QStringLiteral("ISP"));
    }

    // Values that cannot be read take their defaults; a kind is kept as read, whatever its
    // number, so that it charges nothing rather than what kind 0 charges.
    void storedValuesAsLoaded_data()
    {
        // Examples: " 90abc" reads as 90, " 3000yen" as 3000, and "1e999", "NaN" or 400 sevens as
        // 0. A fractional RateKind or a NoStaticKind past 32 bits loads as UnknownKind. Only
        // "True" and "true" load as true, while "Yes" loads as false. A negative TelephoneMoneyFix
        // loads as 0.
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("value");
        const QString digits400(400, QLatin1Char('7'));
        QTest::newRow("RateKind negative is kept") << "RateKind" << "-5" << -5.0;
        QTest::newRow("RateKind 400 digits") << "RateKind" << digits400 << 0.0;
        QTest::newRow("RateKind out of range is kept") << "RateKind" << " 4" << 4.0;
        QTest::newRow("RateKind fraction is unknown") << "RateKind" << " 2.5" << double(UnknownKind);
        QTest::newRow("RateKind valid") << "RateKind" << " 2" << 2.0;
        QTest::newRow("StaticOverKind out of range is kept") << "StaticOverKind" << " 3" << 3.0;
        QTest::newRow("NoStaticKind word") << "NoStaticKind" << "Yes" << 0.0;
        QTest::newRow("NoStaticKind beyond 32 bits") << "NoStaticKind" << "1e10" << double(UnknownKind);
        QTest::newRow("TelephoneKind out of range is kept") << "TelephoneKind 2" << " 2" << 2.0;
        QTest::newRow("TelephoneMoneyFix negative") << "TelephoneMoneyFix 4" << "-1" << 0.0;
        QTest::newRow("TelephoneMoneyNoHoliday huge") << "TelephoneMoneyNoHoliday" << "1e999" << 0.0;
        QTest::newRow("TotalMoney overflow") << "TotalMoney" << "1e999" << 0.0;
        QTest::newRow("TotalMoney NaN") << "TotalMoney" << "NaN" << 0.0;
        QTest::newRow("TotalMoney 400 digits") << "TotalMoney" << digits400 << 0.0;
        QTest::newRow("TotalMoney negative") << "TotalMoney" << "-5" << -5.0;
        QTest::newRow("TotalTime leading number") << "TotalTime" << " 90abc" << 90.0;
        QTest::newRow("Boolean Yes") << "RateSettingFlag" << "Yes" << 0.0;
        QTest::newRow("Boolean lower case") << "IncludedStaticRate" << "true" << 1.0;
        QTest::newRow("BudgetMoney leading number") << "BudgetMoney" << " 3000yen" << 3000.0;
        QTest::newRow("BudgetMoney word") << "BudgetMoney" << "none" << 0.0;
        QTest::newRow("BudgetHangUp True") << "BudgetHangUp" << "True" << 1.0;
        QTest::newRow("BudgetHangUp Yes") << "BudgetHangUp" << "Yes" << 0.0;
    }
    void storedValuesAsLoaded()
    {
        QFETCH(QString, key);
        QFETCH(QString, text);
        QFETCH(double, value);
        IniSettingsStore store(path_);
        store.WriteSetting(KavelinApplication, QStringLiteral("ISP"), key, text);
        ConnectionTable table;
        table.slots[0].EntryName = QStringLiteral("ISP");
        table.EntryCount = 1;
        LoadConnectionTable(table, store);
        const ConnectionRecord &r = table.slots[0];
        // Maps each key to the loaded field, with flags as 0 or 1, so one data row can check any
        // field. The contains check rejects a key missing from the map.
        const QHash<QString, double> fields {
            {QStringLiteral("RateKind"), r.RateKind},
            {QStringLiteral("StaticOverKind"), r.StaticOverKind},
            {QStringLiteral("NoStaticKind"), r.NoStaticKind},
            {QStringLiteral("TelephoneKind 2"), r.TelephoneKind[2]},
            {QStringLiteral("TelephoneMoneyFix 4"), r.TelephoneMoneyFix[4]},
            {QStringLiteral("TelephoneMoneyNoHoliday"), r.TelephoneMoneyNoHoliday},
            {QStringLiteral("TotalMoney"), r.TotalMoney},
            {QStringLiteral("TotalTime"), r.TotalTime},
            {QStringLiteral("RateSettingFlag"), r.RateSettingFlag ? 1 : 0},
            {QStringLiteral("IncludedStaticRate"), r.IncludedStaticRate ? 1 : 0},
            {QStringLiteral("BudgetMoney"), r.BudgetMoney},
            {QStringLiteral("BudgetHangUp"), r.BudgetHangUp ? 1 : 0},
        };
        QVERIFY(fields.contains(key));
        QCOMPARE(fields.value(key), value);
    }

    // Mended: a kind outside the known ones went back to the store as 0 at the next full save.
    void unknownKindsGoBackAsRead()
    {
        // A kind read as 4 and an over-kind read as 3 must be written back unchanged by the next
        // full save.
        IniSettingsStore store(path_);
        store.WriteSetting(KavelinApplication, QStringLiteral("ISP"), QStringLiteral("RateKind"), QStringLiteral(" 4"));
        store.WriteSetting(KavelinApplication, QStringLiteral("ISP"), QStringLiteral("StaticOverKind"), QStringLiteral(" 3"));
        ConnectionTable table;
        table.slots[0].EntryName = QStringLiteral("ISP");
        table.EntryCount = 1;
        LoadConnectionTable(table, store);
        SaveConnectionRecord(table, 0, store, SystemClock());
        const auto stored = [&](const char *key) {
            return store.ReadSetting(KavelinApplication, QStringLiteral("ISP"), QLatin1String(key), QString());
        };
        QCOMPARE(stored("RateKind"), QStringLiteral(" 4"));
        QCOMPARE(stored("StaticOverKind"), QStringLiteral(" 3"));
    }

    void saveOfASlotWithoutAnEntryWritesNothing()
    {
        // A slot with an empty name, an index equal to SlotCount, and index -1 all write nothing,
        // so the ini file is never created.
        IniSettingsStore store(path_);
        ConnectionTable table;
        table.slots[0].RateKind = 2;
        SaveConnectionRecord(table, 0, store, SystemClock());
        SaveConnectionRecord(table, SlotCount, store, SystemClock());
        SaveEntryTotals(table, -1, store);
        QVERIFY(!QFile::exists(path_));
    }

private:
    // Lives as long as the test object; path_ inside it is set again by init before each test.
    QTemporaryDir folder_;
    QString path_;
};

QTEST_GUILESS_MAIN(TestRecordStore)
#include "test_record_store.moc"
