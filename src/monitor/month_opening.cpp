#include "month_opening.h"

#include "connection_checkpoints.h"
#include "connection_log.h"
#include "record_store.h"
#include "rollover.h"
#include "text_forms.h"

void OpenDueMonths(MonthRollover &rollover, ConnectionTable &table, ConnectionLog &log,
                   SettingsStore &store, const Clock &clock, ConnectionCheckpoints *checkpoints,
                   const QDateTime &tickTime)
{
    if (!checkpoints) {
        rollover.RollOverMonths(tickTime);
        return;
    }
    const ConnectionLogModel &list = *log.model();
    const int listed = list.rowCount();
    const QList<int> opened = rollover.OpenDueMonths(tickTime, false);
    if (opened.isEmpty())
        return;
    MonthOpening opening;
    opening.stamp = FormatLogDateTime(tickTime);
    for (int index = listed; index < list.rowCount(); ++index) {
        const LogRow added = list.rowAt(index);
        opening.rows.append({added.c1, added.c2, added.c3, added.c4, added.c5});
    }
    for (const int slot : opened) {
        const ConnectionRecord &record = table.slots[slot];
        opening.entries.append({record.EntryName, EntryTotalsTexts(record)});
    }
    checkpoints->opening = opening;
    checkpoints->save();
    for (const int slot : opened)
        SaveConnectionRecord(table, slot, store, clock);
    for (const QStringList &values : opening.rows)
        log.AppendToLogFile(values[0], values[1], values[2], values[3], values[4]);
    checkpoints->opening.reset();
    checkpoints->save();
}
