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
    // When the reported line came up, by the last connected tick: its time less the
    // library's elapsed time. Setting the wall clock moves both alike, so it stays put.
    QDateTime LineUpSince;
};

// The split offset in force: ZoneOffset after a zone split, MonthOffset after a month split.
inline qint32 SplitOffset(const MonitorState &state)
{
    if (state.ZoneChanged)
        return state.ZoneOffset;
    if (state.MonthRolledDuringConnection)
        return state.MonthOffset;
    return 0;
}
