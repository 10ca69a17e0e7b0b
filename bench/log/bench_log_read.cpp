// Reads a generated 1,000,000-row log file into the list model and reports the time and
// the peak memory of the process.
#include "connection_log.h"
#include "log_file_format.h"
#include "text_forms.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include <cstdio>
#include <sys/resource.h>

namespace {

// Finds a line such as "VmRSS:  12345 kB" and returns 12345; returns -1 when the file cannot be
// read or the field is absent.
qint64 statusKiB(const char *field)
{
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly | QIODevice::Text))
        return -1;
    const QByteArray key = QByteArray(field) + ':';
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(key))
            return line.mid(key.size()).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

// User and system time of the process, so that a busy machine does not hide the cost.
double cpuMs()
{
    // User and system seconds and microseconds are summed in milliseconds: 1 s user plus 250000 µs
    // system gives 1250.
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3
        + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

// Starts the peak-memory count afresh from the current resident size.
void resetPeak()
{
    // Writing 5 to clear_refs resets VmHWM to the current resident size, so the later peak belongs
    // to the read, not to generate; if the write fails, the peak includes generation.
    QFile clear("/proc/self/clear_refs");
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

void generate(const QString &path, int rows)
{
    const QString names[] = {u"ぷらら"_qs, u"OCN ダイヤルアップ"_qs, u"ﾆﾌﾃｨ"_qs, u"So-net"_qs,
                             u"BIGLOBE 東京"_qs};
    const QString remarks[] = {{}, {}, {}, u"時間帯変更"_qs};
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(path));
    QByteArray buffer;
    QDateTime start(QDate(1999, 1, 1), QTime(8, 0));
    for (int i = 0; i < rows; ++i) {
        LogRow row;
        // One row in 2000 (500 of the million) is an empty row with a Null icon.
        if (i % 2000 == 1999) {
            row = {LogIcon::Null, {}, {}, {}, {}, {}};
        } else {
            // Durations fall in 0 to 19999 s: row 3 gives 23757 % 20000 = 3757 s and a charge of
            // 3757 / 18 ≈ 208.7.
            const int seconds = (i * 7919) % 20000;
            // Rows are 30 minutes apart from 1999-01-01 08:00, names cycle over five, and one row
            // in four carries a remark.
            row = {LogIcon::Used,       FormatLogDateTime(start.addSecs(qint64(i) * 1800)),
                   names[i % 5],        FormatDuration(seconds),
                   FormatYen(seconds / 18.0), remarks[i % 4]};
        }
        buffer += FormatLogFileLine(row);
        if (buffer.size() > (1 << 20)) {
            file.write(buffer);
            buffer.clear();
        }
    }
    file.write(buffer);
}

} // namespace

int main()
{
    constexpr int Rows = 1'000'000;
    QTemporaryDir dir;
    if (!dir.isValid())
        qFatal("no temporary folder");
    ConnectionLog log(dir.path());
    generate(log.LogFilePath(), Rows);
    const qint64 fileBytes = QFile(log.LogFilePath()).size();

    // The peak reset and the baselines come just before the read, so the figures cover only
    // ReadLogFile.
    resetPeak();
    const qint64 rssBefore = statusKiB("VmRSS");
    const double cpuBefore = cpuMs();
    QElapsedTimer timer;
    timer.start();
    log.ReadLogFile();
    const qint64 readMs = timer.elapsed();
    const double readCpuMs = cpuMs() - cpuBefore;
    const qint64 peak = statusKiB("VmHWM");
    const qint64 rssAfter = statusKiB("VmRSS");
    const int rowsRead = log.model()->rowCount();

    // Times adding an in-use row and replacing it with a used row, on top of the million rows
    // already read.
    timer.restart();
    log.AddInUseRow("2024/06/01 19:00:00", "A", u"－"_qs, u"－"_qs, {});
    log.RemoveLastRow();
    log.AddUsedRow("2024/06/01 19:00:00", "A", "000:10:00", u"￥30"_qs, {});
    const qint64 replaceNs = timer.nsecsElapsed();

    std::printf("rows read:            %d\n", rowsRead);
    std::printf("file size:            %.1f MB\n", fileBytes / 1e6);
    std::printf("ReadLogFile:          %lld ms wall, %.0f ms CPU\n", readMs, readCpuMs);
    std::printf("resident before read: %.1f MB\n", rssBefore / 1024.0);
    std::printf("peak during read:     %.1f MB (VmHWM, process total)\n", peak / 1024.0);
    std::printf("resident after read:  %.1f MB\n", rssAfter / 1024.0);
    std::printf("held by the log:      %.1f MB\n", (rssAfter - rssBefore) / 1024.0);
    std::printf("in-use row replaced:  %.1f us\n", replaceNs / 1000.0);
    // Exits with 1 when the model holds a different number of rows than were written, empty rows
    // included.
    return rowsRead == Rows ? 0 : 1;
}
