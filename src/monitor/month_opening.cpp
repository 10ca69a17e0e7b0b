/*
 * Opens the tick's month for every due entry. The opening goes to the checkpoints file before the
 * entries are saved and the rows appended, and is cleared after, so an opening cut off at any step
 * can be finished once.
 */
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
    // Rows listed before the opening; ListedRowValues takes the rows the opening adds after them.
    const int listed = log.model()->rowCount();
    const QList<int> opened = rollover.OpenDueMonths(tickTime, false);
    if (opened.isEmpty())
        return;
    MonthOpening opening;
    opening.stamp = FormatLogDateTime(tickTime);
    opening.rows = log.ListedRowValues(listed);
    for (const int slot : opened) {
        const ConnectionRecord &record = table.slots[slot];
        opening.entries.append({record.EntryName, EntryTotalsTexts(record)});
    }
    checkpoints->opening = opening;
    checkpoints->save();
    for (const int slot : opened)
        SaveConnectionRecord(table, slot, store, clock);
    log.AppendRowsToLogFile(opening.rows);
    // Cleared only once the rows are in the file.
    checkpoints->opening.reset();
    checkpoints->save();
}
