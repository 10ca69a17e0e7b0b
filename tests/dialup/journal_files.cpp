/*
 * Builds journal files for tests from syslog-style text. JournalExport parses each line into a
 * timestamp, program, pid and message, and renders each one with JournalExportEntry in the journal
 * export format. WriteJournal then hands that text to systemd-journal-remote, which writes the
 * binary journal file.
 */
#include "journal_files.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryFile>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

const QString kJournalRemote = QStringLiteral("/lib/systemd/systemd-journal-remote");

} // namespace

QByteArray JournalExportEntry(qint64 realtime, const QByteArray &program, int pid,
                              const QByteArray &message)
{
    // Shared by every call in the process and never reset, so each entry gets a monotonic stamp
    // 1000 µs above the one before it; the first entry gets 1001000.
    static qint64 monotonic = 1000000;
    monotonic += 1000;
    return "__REALTIME_TIMESTAMP=" + QByteArray::number(realtime) + "\n__MONOTONIC_TIMESTAMP="
           + QByteArray::number(monotonic) + "\n_BOOT_ID=0123456789abcdef0123456789abcdef\n_COMM="
           + program + "\nSYSLOG_IDENTIFIER=" + program + "\n_PID=" + QByteArray::number(pid)
           + "\nMESSAGE=" + message + "\n\n";
}

QByteArray JournalExport(const QByteArray &syslogLines, int year)
{
    // Captures, in order: the stamp (a space-padded day as in "Dec  3" is allowed), then the
    // program up to '[', ':' or a space, then an optional bracketed pid, then the message. The
    // host word is skipped. Lines that do not match, blank ones included, are dropped.
    static const QRegularExpression line(
        QStringLiteral("^(\\w{3} [ \\d]\\d \\d\\d:\\d\\d:\\d\\d) \\S+ ([^\\[: ]+)(?:\\[(\\d+)\\])?: (.*)$"));
    std::vector<std::pair<qint64, QByteArray>> entries;
    for (const QByteArray &text : syslogLines.split('\n')) {
        const QRegularExpressionMatch parts = line.match(QString::fromUtf8(text));
        if (!parts.hasMatch())
            continue;
        // The syslog stamp has no year, so the given one is put in front; simplified() collapses a
        // padded day, so "Dec  3" still matches the single-space format.
        const QDateTime local = QDateTime::fromString(
            QString::number(year) + u' ' + parts.captured(1).simplified(),
            QStringLiteral("yyyy MMM d hh:mm:ss"));
        // Milliseconds times 1000 give microseconds, the unit of __REALTIME_TIMESTAMP.
        const qint64 realtime = local.toMSecsSinceEpoch() * 1000;
        // A line without "[pid]" leaves capture 3 empty, and toInt turns that into pid 0.
        entries.emplace_back(realtime, JournalExportEntry(realtime, parts.captured(2).toUtf8(),
                                                          parts.captured(3).toInt(),
                                                          parts.captured(4).toUtf8()));
    }
    // A stable sort, so lines stamped with the same second keep their input order.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    QByteArray exported;
    for (const auto &entry : entries)
        exported += entry.second;
    return exported;
}

bool WriteJournal(const QString &path, const QByteArray &exportText, QString &error)
{
    // Checked first, so a missing tool is reported before any file is written.
    if (!QFileInfo(kJournalRemote).isExecutable()) {
        error = kJournalRemote + " is missing (Debian package systemd-journal-remote)";
        return false;
    }
    QTemporaryFile exportFile;
    // The flush is needed because the child process reads the file by name, not through this
    // buffer.
    if (!exportFile.open() || exportFile.write(exportText) != exportText.size() || !exportFile.flush()) {
        error = QStringLiteral("cannot write the export");
        return false;
    }
    // The result is not checked here; a folder that cannot be made shows up below as a missing
    // output file.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QProcess remote;
    // Merges stdout and stderr, so readAll below returns the tool's complaints from either stream
    // as the error.
    remote.setProcessChannelMode(QProcess::MergedChannels);
    remote.start(kJournalRemote, {"--output=" + path, exportFile.fileName()});
    const bool finished = remote.waitForFinished(60000);
    // Success needs all four conditions; even a zero exit without the output file counts as a
    // failure.
    if (!finished || remote.exitStatus() != QProcess::NormalExit || remote.exitCode() != 0
        || !QFileInfo(path).isFile()) {
        error = QString::fromLocal8Bit(remote.readAll());
        return false;
    }
    return true;
}
