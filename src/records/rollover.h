#pragma once

#include "connection_record.h"

#include <QDateTime>

#include <vector>

class Clock;
class ConnectionLog;
class SettingsStore;
struct MonitorState;

// The start of a new month: last month's totals, the month's opening charges booked into
// the totals and the log, time totals from zero, the rolled entry saved in full.
class MonthRollover
{
public:
    MonthRollover(ConnectionTable &table, ConnectionLog &log, SettingsStore &store,
                  const Clock &clock);

    // Start-up and idle ticks: rolls every entry with a tariff whose LastAccessDateAndTime
    // lies in a month before tickTime's (year and month compared), in slot order, after
    // one separator row. Entries never used (empty LastAccessDateAndTime) are left alone.
    void RollOverMonths(const QDateTime &tickTime);

    // Books one entry's opening charges of the month (rows stamped tickTime), zeroes its
    // time totals and saves it in full.
    void StartNewMonth(int slot, const QDateTime &tickTime);

    // Whether the followed connection has entered a month after state.ConnectionMonth: its
    // tick is at or after 00:00:01 of the next month's 1st. A connection whose ticks missed
    // that second is rolled on its first later tick, and only once.
    static bool RollOverDue(const MonitorState &state);

    // The month split of the followed connection, whose line had lasted boundaryElapsed
    // seconds at the month's start: closes its segment in the list, rolls every entry with a
    // tariff whose stamp is not yet in the new month, writes the closed row to the file after
    // the opening rows, opens a new in-use segment at `boundary` and makes MonthOffset the
    // split offset.
    void RollOverDuringConnection(MonitorState &state, qint32 boundaryElapsed,
                                  const QDateTime &boundary);

private:
    bool dueForNewMonth(int slot, const QDateTime &tickTime);
    void rollEntry(int slot, const QDateTime &tickTime);

    // A slot's LastAccessDateAndTime and its date, as last read.
    struct StampDate
    {
        QString text;
        QDate date;
        bool read = false;
    };
    std::vector<StampDate> stampDates;

    ConnectionTable &table;
    ConnectionLog &log;
    SettingsStore &store;
    const Clock &clock;
};
