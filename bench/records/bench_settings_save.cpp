// Times the store operations of a run with ten entries on a real file: the start-up load,
// the full save of one record, the totals save at a hang-up and the exit save. Each save
// writes the whole file once, atomically and synced to disk.
#include "clock.h"
#include "full_table.h"
#include "ini_settings_store.h"
#include "record_store.h"

#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>

namespace {

void measure(const char *name, int repeats, const std::function<void(int)> &operation)
{
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < repeats; ++i)
        operation(i);
    std::printf("%-36s %8.3f ms each (%d runs)\n", name,
                double(timer.nsecsElapsed()) / 1e6 / repeats, repeats);
}

} // namespace

int main()
{
    QTemporaryDir folder;
    if (!folder.isValid())
        qFatal("no temporary folder");
    const QString path = folder.filePath(QStringLiteral("Kavelin.ini"));
    const SystemClock clock;
    ConnectionTable table = FullTable(1);
    IniSettingsStore store(path);
    for (int slot = 0; slot < SlotCount; ++slot)
        SaveConnectionRecord(table, slot, store, clock);
    SaveTotalsOnExit(table, store);

    measure("start-up load (new store)", 200, [&](int) {
        const IniSettingsStore fresh(path);
        ConnectionTable loaded;
        ReadEntryNames(loaded, fresh);
        loaded.EntryCount = SlotCount;
        LoadConnectionTable(loaded, fresh);
    });
    measure("full save of one record", 200, [&](int i) {
        table.slots[3].TotalMoney = i;
        SaveConnectionRecord(table, 3, store, clock);
    });
    measure("totals save at a hang-up", 200, [&](int i) {
        table.slots[5].TotalTime = i;
        SaveEntryTotals(table, 5, store);
    });
    measure("exit save of ten entries", 200, [&](int i) {
        table.slots[9].TotalTime = i;
        SaveTotalsOnExit(table, store);
    });
    return 0;
}
