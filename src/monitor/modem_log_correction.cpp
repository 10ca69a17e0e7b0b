#include "modem_log_correction.h"

#include "charges.h"
#include "connection_record.h"
#include "dial_up.h"
#include "monitor_state.h"

#include <QDate>
#include <QFileInfo>

namespace {

const QString CarrierText = QStringLiteral("CARRIER ");
const QString StatisticsText = QStringLiteral(u"の統計");
constexpr int SecondsPerDay = 86400;

// The line of `date` in the log that contains `text`; false when there is none.
bool findLine(DialUp &dialUp, const QString &path, const QString &date, const QString &text,
              QString &line)
{
    return dialUp.getModemLogRecord(path, date, text, line) == 0;
}

} // namespace

QString ModemLogDate(const QDate &date)
{
    return date.toString(QStringLiteral("MM-dd-yyyy"));
}

int ModemLogLineTime(const QString &line)
{
    const QString text = line.mid(11, 8);
    if (text.size() != 8 || text[2] != u':' || text[5] != u':')
        return -1;
    int parts[3];
    for (int i = 0; i < 3; ++i) {
        const QChar tens = text[i * 3];
        const QChar ones = text[i * 3 + 1];
        if (tens < u'0' || tens > u'9' || ones < u'0' || ones > u'9')
            return -1;
        parts[i] = (tens.unicode() - u'0') * 10 + (ones.unicode() - u'0');
    }
    if (parts[0] > 23 || parts[1] > 59 || parts[2] > 59)
        return -1;
    return parts[0] * 3600 + parts[1] * 60 + parts[2];
}

void CorrectFromModemLog(MonitorState &state, ConnectionRecord &record,
                         const QStringList &modemLogFiles, DialUp &dialUp)
{
    const QDate startDate = state.SegmentStart.date();
    const QString startText = ModemLogDate(startDate);
    const QString dayBeforeText = ModemLogDate(startDate.addDays(-1));
    const QTime start = state.SegmentStart.time();
    const int segmentStart = start.hour() * 3600 + start.minute() * 60 + start.second();

    for (const QString &path : modemLogFiles) {
        if (!QFileInfo::exists(path))
            continue;
        QString carrierLine;
        QString statisticsLine;
        const bool carrierDayBefore =
            !findLine(dialUp, path, startText, CarrierText, carrierLine);
        if (carrierDayBefore && !findLine(dialUp, path, dayBeforeText, CarrierText, carrierLine))
            continue;
        if (!findLine(dialUp, path, startText, StatisticsText, statisticsLine))
            continue;
        // A line found but without a time of day spoils the pair; no other line stands in.
        const int carrier = ModemLogLineTime(carrierLine);
        const int statistics = ModemLogLineTime(statisticsLine);
        if (carrier < 0 || statistics < 0)
            continue;

        int duration = 0;
        if (carrierDayBefore) {
            // The call began the day before; the segment lies on the morning side of midnight.
            if (!(segmentStart < statistics))
                continue;
            duration = SecondsPerDay - carrier + statistics;
        } else {
            if (!(carrier < segmentStart && segmentStart < statistics))
                continue;
            duration = statistics - carrier;
        }

        // The call covers every segment; the last one gets what lies beyond the split offset.
        const qint32 corrected = duration - SplitOffset(state);
        if (corrected > state.SegmentSeconds) {
            state.SegmentSeconds = corrected;
            ShowSegmentAsElapsed(state);
            BookSegment(record, state.CurrentZone, state.SegmentSeconds, state);
        }
        return;
    }
}
