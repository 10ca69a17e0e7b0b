#pragma once

#include "connection_log.h"
#include "fake_clock.h"
#include "memory_settings_store.h"
#include "tariff_dialog_model.h"

#include <QTemporaryDir>
#include <QTest>

#include <memory>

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
    int logRows() const { return log->model()->rowCount(); }
    LogRow logRow(int row) const { return log->model()->rowAt(row); }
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

inline constexpr qint64 Hour = 3600;
