#pragma once

#include <QDateTime>

class Clock;
class ConnectionCheckpoints;
class ConnectionLog;
class MonthRollover;
class SettingsStore;
struct ConnectionTable;

// Opens tickTime's month for every entry due, at start and on idle ticks, so that a kill at
// any step opens it once: its rows go to the list, the opening (rows and entries' totals) to
// the checkpoints file, then the entries are saved, the rows go to the file and the opening
// is cleared; the start's catch-up finishes one cut off. Without a checkpoints file, as
// MonthRollover::RollOverMonths.
void OpenDueMonths(MonthRollover &rollover, ConnectionTable &table, ConnectionLog &log,
                   SettingsStore &store, const Clock &clock, ConnectionCheckpoints *checkpoints,
                   const QDateTime &tickTime);
