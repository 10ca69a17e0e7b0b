#pragma once

#include "connection_log.h"
#include "monitor_state.h"
#include "text_forms.h"

// The log rows of the followed connection's segments, shared by the zone split, the month
// split and the hang-up.

// The used row of a closed segment: in the list at once, in the file once the bookings the
// segment's end brings are done.
struct UsedSegmentRow
{
    QString start;
    QString entryName;
    QString duration;
    QString charge;
    QString remark;

    void appendToLogFile(ConnectionLog &log) const
    {
        log.AppendToLogFile(start, entryName, duration, charge, remark);
    }
    // Its five values in column order, as a checkpoint keeps them.
    QStringList values() const { return {start, entryName, duration, charge, remark}; }
};

// Replaces the in-use row of the segment in progress in the list with its used row, which
// lasted `seconds`. The connection's RowRemark, when it has one, stands for the remark.
inline UsedSegmentRow CloseSegmentRow(ConnectionLog &log, const MonitorState &state,
                                      qint32 seconds, const QString &remark = QString())
{
    const UsedSegmentRow row {FormatLogDateTime(state.SegmentStart), state.CurrentEntryName,
                              FormatDuration(seconds), FormatYen(state.SegmentCharge),
                              state.RowRemark.isEmpty() ? remark : state.RowRemark};
    log.RemoveLastRow();
    log.AddUsedRow(row.start, row.entryName, row.duration, row.charge, row.remark);
    return row;
}

// Opens a segment at `start`: its in-use row in the list, its charges from zero.
inline void OpenSegment(ConnectionLog &log, MonitorState &state, const QDateTime &start)
{
    static const QString InUseMark = QStringLiteral(u"－");
    state.SegmentStart = start;
    log.AddInUseRow(FormatLogDateTime(start), state.CurrentEntryName, InUseMark, InUseMark,
                    QString());
    state.SegmentOverCharge = 0;
    state.SegmentCharge = 0;
}
