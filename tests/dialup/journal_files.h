#pragma once

#include <QByteArray>
#include <QString>

// Journal files made the way a test can without journald: a text export turned into a
// journal file by systemd-journal-remote.

// The export of syslog-style lines ("Dec 13 08:00:00 host pppd[10]: message", local time,
// of the given year): one entry each, with the program as SYSLOG_IDENTIFIER and _COMM, in
// time order as journald writes them.
QByteArray JournalExport(const QByteArray &syslogLines, int year);

// One export entry at the given µs since the epoch.
QByteArray JournalExportEntry(qint64 realtime, const QByteArray &program, int pid,
                              const QByteArray &message);

// Writes the export as the journal file at path (which must end in ".journal"); error says
// why not.
bool WriteJournal(const QString &path, const QByteArray &exportText, QString &error);
