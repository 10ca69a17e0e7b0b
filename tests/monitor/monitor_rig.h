#pragma once

#include "app_state.h"
#include "connection_log.h"
#include "fake_clock.h"
#include "fake_dial_up.h"
#include "fake_event_pump.h"
#include "log_file_rows.h"
#include "memory_settings_store.h"
#include "monitor.h"
#include "status_model.h"

#include <QList>
#include <QTemporaryDir>

// A monitor wired to fakes, with the log file in a temporary program folder.
struct MonitorRig
{
    MonitorRig()
        : dialUp(clock), log(folder.path()),
          monitor(state, clock, dialUp, events, store, log, status)
    {
        state.ProgramFolder = folder.path();
    }

    // Adds an entry with a tariff in the next slot; per zone z the telephone charges 10 × z
    // yen per started minute.
    ConnectionRecord &addEntry(const QString &name, int rateKind)
    {
        ConnectionRecord &record = state.table.slots[state.table.EntryCount++];
        record.EntryName = name;
        record.RateSettingFlag = true;
        record.RateKind = rateKind;
        for (int zone = FirstZone; zone <= LastZone; ++zone) {
            record.TelephoneKind[zone] = 1;
            record.TelephoneKindUnit[zone] = 60;
            record.TelephoneMoney[zone] = 10 * zone;
        }
        return record;
    }

    // Adds a time-rate entry with the telephone included that charges `yen` per started
    // minute.
    ConnectionRecord &addPerMinuteEntry(const QString &name, double yen)
    {
        ConnectionRecord &record = addEntry(name, 2);
        record.NoStaticKind = 1;
        record.NoStaticRateMoney = yen;
        return record;
    }

    void tickAt(const QDateTime &time)
    {
        clock.set(time);
        monitor.MonitorTick();
    }

    // Ticks from `from` to `to` inclusive, every stepMs.
    void tickThrough(const QDateTime &from, const QDateTime &to, int stepMs = 1000)
    {
        for (QDateTime time = from; time <= to; time = time.addMSecs(stepMs))
            tickAt(time);
    }

    QList<LogRow> listRows()
    {
        QList<LogRow> rows;
        for (int row = 0; row < log.model()->rowCount(); ++row)
            rows.append(log.model()->rowAt(row));
        return rows;
    }

    QList<LogRow> fileRows() const { return LogFileRows(log.LogFilePath()); }

    QTemporaryDir folder;
    AppState state;
    FakeClock clock;
    FakeDialUp dialUp;
    FakeEventPump events;
    MemorySettingsStore store;
    ConnectionLog log;
    StatusModel status;
    Monitor monitor;
};

inline QDateTime at(int year, int month, int day, int hour, int minute, int second, int ms = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second, ms));
}
