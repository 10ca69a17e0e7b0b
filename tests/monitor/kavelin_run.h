#pragma once

#include "catch_up.h"
#include "connection_checkpoints.h"
#include "monitor_rig.h"
#include "record_store.h"

// One run of Kavelin on a data folder and a settings store: the table as start-up loads it,
// the log read back, the catch-up, then the monitor with its checkpoints.
struct Run
{
    Run(const QString &folder, SettingsStore &store, const Clock &clock, FakeDialUp &dialUp,
        int entryCount)
        : log(folder), checkpoints(folder), monitor(state, clock, dialUp, events, store, log, status)
    {
        state.ProgramFolder = folder;
        state.ModemLogFiles = dialUp.modemLogFileNames;
        ReadEntryNames(state.table, store);
        state.table.EntryCount = entryCount;
        LoadConnectionTable(state.table, store);
        log.ReadLogFile();
        CatchUpConnections(state, clock, dialUp, store, log, checkpoints);
        monitor.setCheckpoints(&checkpoints);
    }

    const ConnectionRecord &entry() const { return state.table.slots[0]; }

    AppState state;
    FakeEventPump events;
    ConnectionLog log;
    ConnectionCheckpoints checkpoints;
    StatusModel status;
    Monitor monitor;
};
