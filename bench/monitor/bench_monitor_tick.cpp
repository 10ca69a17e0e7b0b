// The cost of one monitor tick while a followed connection is up and while idle.
#include "app_state.h"
#include "connection_log.h"
#include "fake_clock.h"
#include "fake_dial_up.h"
#include "fake_event_pump.h"
#include "memory_settings_store.h"
#include "monitor.h"
#include "status_model.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// 100000 ticks of 10 ms is 1000 s of simulated time, about 17 minutes.
constexpr int Ticks = 100000;

// Nanoseconds per tick, the clock moving 10 ms a tick from 10:00 on a weekday.
double measure(bool connected)
{
    QTemporaryDir folder;
    AppState state;
    state.ProgramFolder = folder.path();
    // 15 May 2024 is a Wednesday.
    const QDateTime start(QDate(2024, 5, 15), QTime(10, 0, 0));
    FakeClock clock(start);
    FakeDialUp dialUp(clock);
    FakeEventPump events;
    MemorySettingsStore store;
    ConnectionLog log(folder.path());
    StatusModel status;
    Monitor monitor(state, clock, dialUp, events, store, log, status);

    // Every slot is filled so that EntryCount below covers the whole table; rate kinds cycle 0 to
    // 3, and every zone gets the same telephone settings.
    for (int slot = 0; slot < SlotCount; ++slot) {
        ConnectionRecord &record = state.table.slots[slot];
        record.EntryName = QStringLiteral("Entry %1").arg(slot);
        record.RateSettingFlag = true;
        record.RateKind = slot % 4;
        record.LastAccessDateAndTime = QStringLiteral("2024/05/14 21:00:00");
        for (int zone = FirstZone; zone <= LastZone; ++zone) {
            record.TelephoneKind[zone] = 0;
            record.TelephoneKindUnit[zone] = 3;
            record.TelephoneMoney[zone] = 10;
        }
    }
    state.table.EntryCount = SlotCount;
    // "Entry 1" is slot 1's name, so the connected case follows a line that matches a table entry.
    if (connected)
        dialUp.connectLine(QStringLiteral("Entry 1"), start);

    // Keeps the first tick out of the timing.
    monitor.MonitorTick();
    QElapsedTimer timer;
    timer.start();
    for (int tick = 0; tick < Ticks; ++tick) {
        clock.advanceMs(10);
        monitor.MonitorTick();
    }
    const double nanoseconds = double(timer.nsecsElapsed()) / Ticks;
    // Only warns: the figure is still returned when the monitor's state differs from what was set
    // up.
    if (connected != state.monitor.Connected)
        std::fprintf(stderr, "unexpected monitor state\n");
    return nanoseconds;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // Each measurement builds its own state, clock, fakes and folder, so the idle run does not
    // inherit the connected one.
    const double connected = measure(true);
    const double idle = measure(false);
    std::printf("MonitorTick while connected: %.2f us per tick (%d ticks)\n", connected / 1000,
                Ticks);
    std::printf("MonitorTick while idle:      %.2f us per tick (%d ticks)\n", idle / 1000, Ticks);
    return 0;
}
