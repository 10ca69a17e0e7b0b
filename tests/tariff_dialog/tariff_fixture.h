#pragma once

#include "connection_log.h"
#include "fake_clock.h"
#include "memory_settings_store.h"
#include "tariff_dialog_model.h"

#include <QTemporaryDir>
#include <QTest>

#include <memory>

inline constexpr qint64 Hour = 3600;

// A monthly plan with its telephone charges included: fee, included hours, 10 yen a minute.
inline void SetMonthlyPlan(ConnectionRecord &record, double fee, double hours)
{
    record.RateSettingFlag = true;
    record.RateKind = 0;
    record.StaticRateMonthMoney = fee;
    record.StaticRateHour = hours;
    record.StaticOverKind = 1;
    record.StaticRateOverMoney = 10;
}

// The month's time so far, committed and running.
inline void SetMonthTime(ConnectionRecord &record, double seconds)
{
    record.TotalTime = record.RunningTotalTime = seconds;
}

// This month so far, committed and running, with the month's fixed fees already booked.
inline void SetBookedMonth(ConnectionRecord &record, double seconds, double money)
{
    SetMonthTime(record, seconds);
    record.TotalMoney = record.RunningTotalMoney = money;
    record.IncludedStaticRate = true;
}

// A tariff of the given kind with a value in every field: a monthly plan of 2000 yen with 20
// hours, then 10 yen a minute; a time rate of 5 yen a minute; a flat telephone fee of 800;
// zone charges of 10 yen per 3 minutes in the day and evening, a fixed 0.5 yen at night and
// 10 yen per 45 seconds on holidays. 25:30:00 this month, spread over the zones, with
// 5:30:00 of overtime in the evening, night and holiday zones.
inline void SetFullTariff(ConnectionRecord &record, int kind)
{
    SetMonthlyPlan(record, 2000, 20);
    record.RateKind = kind;
    record.NoStaticKind = 1;
    record.NoStaticRateMoney = 5;
    record.TelephoneFixAmountMoney = 800;
    record.TelephoneKind = {0, 0, 0, 0, 1};
    record.TelephoneKindUnit = {0, 3, 3, 4, 45};
    record.TelephoneMoney = {0, 10, 10, 0.5, 10};
    record.TelephoneMoneyFix = {0, 0, 0, 1, 0};
    SetMonthTime(record, 25 * Hour + 30 * 60);
    record.TotalTimeZoneTime = record.RunningZoneTime = {0, 15 * Hour, 6 * Hour, 3 * Hour,
                                                         Hour + 1800};
    record.StaticTimeZoneOverTime = record.RunningZoneOverTime = {0, 0, 2 * Hour, 3 * Hour, 1800};
}

// The model's own procedures that the tests call directly.
class TariffDialogModelProcedures
{
public:
    static void StoreTab(TariffDialogModel &m, int tab, bool forCommit)
    {
        m.StoreTab(tab, forCommit);
    }
};

// Leaving the tab or committing it: the controls read into the working copy.
inline void StoreTab(TariffDialogModel &m, int tab, bool forCommit)
{
    TariffDialogModelProcedures::StoreTab(m, tab, forCommit);
}

// Types the four zone charges (day to holiday), ticks "固定料金" in fixedZone (none when
// -1) and sets "土日祝日割引なし".
inline void EnterZoneCharges(TariffDialogModel &m, const QStringList &charges, int fixedZone,
                             bool noHoliday)
{
    for (int z = 0; z < 4; ++z)
        m.typeText(TariffField::TelephoneMoney, z, charges[z]);
    if (fixedZone >= 0)
        m.tickFix(fixedZone, true);
    m.tickNoHoliday(noHoliday);
}

// A table with the given entries, an in-memory store, a log in a scratch folder and a clock
// that stands at 2026/12/13 10:00:00; the model over them is loaded by open().
struct TariffFixture
{
    explicit TariffFixture(const QStringList &names = {QStringLiteral("A")})
    {
        table.EntryCount = int(names.size());
        for (int i = 0; i < names.size(); ++i)
            table.slots[i].EntryName = names[i];
        log = std::make_unique<ConnectionLog>(folder.path());
        model = std::make_unique<TariffDialogModel>(table, store, *log, clock);
    }

    void open() { model->load(); }
    // Opens the model on entry A with a monthly plan (SetMonthlyPlan) and the month's time.
    TariffDialogModel &openMonthlyPlan(double fee, double hours, double seconds)
    {
        SetMonthlyPlan(table.slots[0], fee, hours);
        SetMonthTime(table.slots[0], seconds);
        open();
        return *model;
    }
    int logRows() const { return log->model()->rowCount(); }
    LogRow logRow(int row) const { return log->model()->rowAt(row); }
    // Nothing was saved in the store and no row was added to the log.
    bool wroteNothing() const { return store.writes == 0 && logRows() == 0; }
    QString stored(const QString &section, const QString &key) const
    {
        return store.ReadSetting(KavelinApplication, section, key, QStringLiteral("<none>"));
    }

    QTemporaryDir folder;
    ConnectionTable table;
    MemorySettingsStore store;
    FakeClock clock {QDateTime(QDate(2026, 12, 13), QTime(10, 0, 0))};
    std::unique_ptr<ConnectionLog> log;
    std::unique_ptr<TariffDialogModel> model;
};
