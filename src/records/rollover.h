#pragma once

#include "connection_record.h"

#include <QDateTime>
#include <QList>

#include <vector>

class Clock;
class ConnectionLog;
class SettingsStore;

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

    // Opens tickTime's month in memory, as RollOverMonths does, for every entry due, and
    // returns their slots; nothing is saved. Without rowsToFile the separator and the fee
    // rows go to the list only, and the caller writes them to the file.
    QList<int> OpenDueMonths(const QDateTime &tickTime, bool rowsToFile);

    // Books one entry's opening charges of the month (rows stamped tickTime), zeroes its
    // time totals and saves it in full.
    void StartNewMonth(int slot, const QDateTime &tickTime);

    // Opens tickTime's month for one entry in memory: its stamp, last month's totals, the
    // opening charges with their rows, time totals from zero. The caller saves it
    // (SaveConnectionRecord) once whatever must precede the save is written; without
    // rowsToFile the rows go to the list only, and the caller writes them to the file.
    void OpenNewMonth(int slot, const QDateTime &tickTime, bool rowsToFile = true);

    // The entry's stamp already lies in tickTime's month or a later one: that month was
    // opened for it (by a clock that ran ahead), and opening it again would book its fees
    // twice.
    static bool MonthAlreadyOpened(const ConnectionRecord &record, const QDateTime &tickTime);

private:
    bool dueForNewMonth(int slot, const QDateTime &tickTime);
    void bookOpeningCharges(int slot, const QDateTime &tickTime, bool rowsToFile = true);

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
