#pragma once

#include "connection_record.h"
#include "settings_store.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>
#include <utility>

class Clock;

// Keys of an entry's section with their stored texts, in the order they are written.
using SettingTexts = QList<std::pair<QString, QString>>;

// EntryName of slots 0 to 9 from section "Environments", keys " 0" to " 9".
void ReadEntryNames(ConnectionTable &table, const SettingsStore &store);

// Loads slots 0 to EntryCount - 1 from their sections, gives the other slots every default
// but EntryName, and sets the running copies to the committed fields. Unreadable values take
// their defaults; the kinds (RateKind, the unit kinds) keep any whole number as read, and the
// 0/1 flags outside their range take 0.
void LoadConnectionTable(ConnectionTable &table, const SettingsStore &store);

// The entry's committed totals, last month's and LastAccessDateAndTime as held in memory,
// under their keys in the texts the settings file keeps them in: what every save writes of
// them, and what a checkpoint keeps of its entry.
SettingTexts EntryTotalsTexts(const ConnectionRecord &record);
// Reads what EntryTotalsTexts writes back into the record's committed fields: `text` gives
// the stored text of a key, a null text where there is none, which reads as the default.
// The load reads the settings file through it, the checkpoint its own copy.
void ReadEntryTotals(ConnectionRecord &record,
                     const std::function<QString(const QString &)> &text);

// LastAccessDateAndTime := `time`, unless the stamp lies in a later month, which it keeps: a
// stamp moved back into a month already rolled over would roll it over, and book its fees,
// a second time. Every stamp of the entry's use goes through here.
void StampLastAccess(ConnectionRecord &record, const QDateTime &time);

// The full save of one record: tariff, committed totals, last month's totals and the time of
// the save (from clock) as LastAccessDateAndTime, in one write of the store; a stamp in a
// later month is written as it stands (StampLastAccess).
void SaveConnectionRecord(const ConnectionTable &table, int slot, SettingsStore &store,
                          const Clock &clock);

// What the exit save writes for one slot: the Environments name list and the slot's totals,
// LastAccessDateAndTime as held in memory. Called at every hang-up too.
void SaveEntryTotals(const ConnectionTable &table, int slot, SettingsStore &store);

// SaveEntryTotals for slots 0 to EntryCount - 1 and empty Environments keys for the rest.
void SaveTotalsOnExit(const ConnectionTable &table, SettingsStore &store);
