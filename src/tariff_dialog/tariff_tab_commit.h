#pragma once

#include "tariff_working_copy.h"

class Clock;
class ConnectionLog;
class SettingsStore;

// What OK and Apply do with one tab once it is stored in the working copy: price its month,
// book the month's fixed fees (the one list of MonthFixedFeeList) in the connection log when
// they are not booked yet, and write the slot into the table and the settings store.
class TariffTabCommit
{
public:
    TariffTabCommit(ConnectionTable &table, SettingsStore &store, ConnectionLog &log,
                    const Clock &clock)
        : table(table), store(store), log(log), clock(clock)
    {
    }

    // The month's charges of slot s from its working copy and its times there.
    void computeMoney(TariffWorkingCopy &working, int s) const;
    // Commits tab, after the month separator when its fees are still to be booked; the
    // separator comes once per run of commits (separatorAdded).
    void commit(TariffWorkingCopy &working, int tab, bool &separatorAdded);

private:
    void CommitEntry(TariffWorkingCopy &working, int tab);

    ConnectionTable &table;
    SettingsStore &store;
    ConnectionLog &log;
    const Clock &clock;
};
