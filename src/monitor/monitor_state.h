#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

// What the monitor tick keeps between ticks; read by exit, the tariff dialog and the rollover.
struct MonitorState
{
    bool Connected = false;
    QString CurrentEntryName;
    QString ConnectedEntryName;
    int CurrentSlot = 0;
    QDateTime SegmentStart;
    qint16 ElapsedHours = 0;
    qint16 ElapsedMinutes = 0;
    qint16 ElapsedSeconds = 0;
    qint32 SegmentSeconds = 0;
    QDateTime TickTime;
    QTime TimeOfDay;
    int CurrentZone = 1;
    int PreviousZone = 1;
    bool ZoneChanged = false;
    qint32 ZoneOffset = 0;
    bool MonthRolledDuringConnection = false;
    qint32 MonthOffset = 0;
    double SegmentCharge = 0;
    double SegmentOverCharge = 0;
    // First day of the month the followed connection's time is booked in.
    QDate ConnectionMonth;
    // The line's seconds at the last connected tick, as booked: by the boot clock where its
    // start on it is known, else the library's count.
    qint32 LineElapsedSeconds = 0;
    // When the followed line came up, in whole seconds of the boot clock; -1 when not known.
    qint64 LineUpBoot = -1;
    // The remark every row of the connection carries instead of its own; set while a
    // connection that was not followed is booked from its records.
    QString RowRemark;
};

// The elapsed-time fields in seconds.
inline qint32 ElapsedFieldSeconds(const MonitorState &state)
{
    return qint32(state.ElapsedHours) * 3600 + qint32(state.ElapsedMinutes) * 60
        + state.ElapsedSeconds;
}

// The elapsed-time fields show the segment's time, SegmentSeconds.
inline void ShowSegmentAsElapsed(MonitorState &state)
{
    state.ElapsedHours = qint16(state.SegmentSeconds / 3600);
    state.ElapsedMinutes = qint16((state.SegmentSeconds - 3600 * state.ElapsedHours) / 60);
    state.ElapsedSeconds = qint16(state.SegmentSeconds % 60);
}

// The split offset in force: ZoneOffset after a zone split, MonthOffset after a month split.
inline qint32 SplitOffset(const MonitorState &state)
{
    if (state.ZoneChanged)
        return state.ZoneOffset;
    if (state.MonthRolledDuringConnection)
        return state.MonthOffset;
    return 0;
}
