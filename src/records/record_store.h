#pragma once

#include "connection_record.h"
#include "settings_store.h"

class Clock;

// EntryName of slots 0 to 9 from section "Environments", keys " 0" to " 9".
void ReadEntryNames(ConnectionTable &table, const SettingsStore &store);

// Loads slots 0 to EntryCount - 1 from their sections, gives the other slots every default
// but EntryName, and sets the running copies to the committed fields. Unreadable values take
// their defaults; enumerations outside their range (RateKind 0-3, the unit kinds, the 0/1
// flags) take 0.
void LoadConnectionTable(ConnectionTable &table, const SettingsStore &store);

// The full save of one record: tariff, committed totals, last month's totals and the time of
// the save (from clock) as LastAccessDateAndTime, in one write of the store.
void SaveConnectionRecord(const ConnectionTable &table, int slot, SettingsStore &store,
                          const Clock &clock);

// What the exit save writes for one slot: the Environments name list and the slot's totals,
// LastAccessDateAndTime as held in memory. Called at every hang-up too.
void SaveEntryTotals(const ConnectionTable &table, int slot, SettingsStore &store);

// SaveEntryTotals for slots 0 to EntryCount - 1 and empty Environments keys for the rest.
void SaveTotalsOnExit(const ConnectionTable &table, SettingsStore &store);
