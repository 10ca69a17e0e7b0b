#pragma once

#include "connection_record.h"

#include <QStringList>

class DialUp;
class Prompts;
class SettingsStore;

// Fills modemLogFiles with the distinct, non-empty modem log paths of indexes 0 to 9, in order.
void CollectModemLogFiles(QStringList &modemLogFiles, DialUp &dialUp);

// Start-up, between ReadEntryNames and LoadConnectionTable: collects the modem log files,
// then matches the table's names against the system's dial-up entries (at most ten): new
// entries take the lowest free slots, vanished ones lose their section (one message each),
// the names are packed and EntryCount set. Of names that differ only in letter case, which
// the store takes for one section, only the first keeps or gets a slot; each other one is
// left out with a message, and no section that a kept entry reads is deleted. When the entry
// list cannot be read the warning is shown, nothing is deleted, the known entries keep their
// slots and the result is false.
bool ReconcileEntries(ConnectionTable &table, QStringList &modemLogFiles, DialUp &dialUp,
                      SettingsStore &store, Prompts &prompts);
