#pragma once

#include <QDate>
#include <QStringList>

class DialUp;
struct ConnectionRecord;
struct MonitorState;

// At the hang-up of a connection with separate telephone charges: finds the call in the
// first modem log (of modemLogFiles, in order) that holds a carrier and a statistics line
// around state.SegmentStart and, when the call lasted longer than the last segment's booked
// time, lengthens that segment to it (less the split offset in force) and prices it again
// in state.CurrentZone. A call across midnight (carrier line of the day before) counts the
// seconds to midnight plus those after it.
void CorrectFromModemLog(MonitorState &state, ConnectionRecord &record,
                         const QStringList &modemLogFiles, DialUp &dialUp);

// A date as modem log lines begin with it, "mm-dd-yyyy".
QString ModemLogDate(const QDate &date);
// Characters 12 to 19 of a modem log line as seconds since midnight; -1 when they are not
// a time of day.
int ModemLogLineTime(const QString &line);
