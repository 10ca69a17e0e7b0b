/*
 * Runs the monitor from a timer. Each tick asks the dial-up layer for the connection times, stamps
 * the tick's time and clock zone, then takes either the idle path or the connected path. The
 * connected path leaves opening, splitting, checkpointing and closing to FollowedConnection and
 * redraws the figures through StatusModel. The idle path writes held-back rows and opens due
 * months. state.monitor carries everything between ticks, and endFollowing() resets it whenever a
 * followed connection stops, so the next reported connection is opened afresh.
 */
#include "monitor.h"

#include "app_state.h"
#include "charges.h"
#include "clock.h"
#include "connection_log.h"
#include "dial_up.h"
#include "event_pump.h"
#include "month_opening.h"
#include "status_model.h"
#include "tariff_zone.h"

#include <QScopeGuard>

namespace {

const QString ConnectedStatusText = QStringLiteral(u"接続中");

} // namespace

Monitor::Monitor(AppState &state, const Clock &clock, DialUp &dialUp, EventPump &events,
                 SettingsStore &store, ConnectionLog &log, StatusModel &status, QObject *parent)
    : QObject(parent), state(state), clock(clock), dialUp(dialUp), events(events), store(store),
      log(log), status(status), rollover(state.table, log, store, clock),
      connection(state, clock, dialUp, store, log, rollover)
{
    Timer1.setInterval(TickIntervalMs);
    connect(&Timer1, &QTimer::timeout, this, &Monitor::MonitorTick);
}

void Monitor::start()
{
    Timer1.start();
}

void Monitor::stop()
{
    Timer1.stop();
}

void Monitor::setCheckpoints(ConnectionCheckpoints *file)
{
    checkpoints = file;
    connection.setCheckpoints(file);
}

// Events are pumped inside a tick, so the next timeout can arrive before this one finishes; the
// flag drops such a tick. The scope guard clears it on any exit, and it is also cleared by hand
// before tickEnded so that signal's handlers can start a tick.
void Monitor::MonitorTick()
{
    if (ticking)
        return;
    ticking = true;
    const auto endOfTick = qScopeGuard([this] { ticking = false; });

    MonitorState &m = state.monitor;
    if (!m.Connected)
        m.SegmentCharge = 0;
    events.processEvents();

    // Copies, so the fields keep the last segment's time when no connection is reported.
    QString reportedName;
    qint16 hours = m.ElapsedHours;
    qint16 minutes = m.ElapsedMinutes;
    qint16 seconds = m.ElapsedSeconds;
    const int result = dialUp.getConnectionTimes(state.PlatformCode, m.CurrentEntryName,
                                                 reportedName, hours, minutes, seconds);
    m.TickTime = clock.now();
    const QTime time = m.TickTime.time();
    m.TimeOfDay = QTime(time.hour(), time.minute(), time.second());
    // This is the clock's zone only; connected() may replace it with the entry's holiday zone.
    m.CurrentZone = ClockZone(m.TimeOfDay);

    if (result != 0)
        noConnection();
    else
        connected(reportedName, hours, minutes, seconds);
    ticking = false;
    Q_EMIT tickEnded();
}

void Monitor::noConnection()
{
    MonitorState &m = state.monitor;
    if (m.Connected) {
        hangUp();
    } else {
        // Rows a full disk held back are written once there is room.
        log.WritePendingRows();
        // A connection that was not followed has ended too: the meter rests, the panel greys.
        status.StopMeter();
        status.EnableFigureFrames(false);
        m.TickTime = clock.now();
        // Months are opened on idle ticks too, so a month begun with no connection is opened
        // without waiting for one.
        OpenDueMonths(rollover, state.table, log, store, clock, checkpoints, m.TickTime);
        status.ShowIdle(state.table);
    }
    status.RestoreCaption();
    status.SetStatusText(QString());
    endFollowing();
    events.processEvents();
}

void Monitor::endFollowing()
{
    MonitorState &m = state.monitor;
    m.MonthRolledDuringConnection = false;
    m.ZoneChanged = false;
    m.Connected = false;
    m.CurrentEntryName.clear();
    m.LineUpBoot = -1;
}

void Monitor::hangUp()
{
    status.StopMeter();
    status.EnableFigureFrames(false);
    connection.close();
    Q_EMIT connectionEnded();
}

void Monitor::BookConnectionEnd()
{
    connection.bookEnd();
    Q_EMIT connectionEnded();
}

void Monitor::connected(const QString &reportedName, qint16 hours, qint16 minutes,
                        qint16 seconds)
{
    MonitorState &m = state.monitor;
    // For example, 1:02:03 gives 3723 seconds. A smaller count than the last tick's on the same
    // entry means the line was redialled between ticks.
    const qint32 reportedSeconds = qint32(hours) * 3600 + qint32(minutes) * 60 + seconds;
    // Another entry, or a line that came up after the followed one did (it was redialled),
    // without a tick in between: the followed connection has ended.
    if (m.Connected
        && (reportedName != m.CurrentEntryName || reportedSeconds < lastReportedSeconds)) {
        hangUp();
        endFollowing();
        // The zone is set again from the tick's time before the newly reported connection is
        // handled.
        m.CurrentZone = ClockZone(m.TimeOfDay);
    }
    lastReportedSeconds = reportedSeconds;
    m.ConnectedEntryName = reportedName;
    m.ElapsedHours = hours;
    m.ElapsedMinutes = minutes;
    m.ElapsedSeconds = seconds;

    if (!m.Connected) {
        status.StartMeter();
        status.EnableFigureFrames(true);
        const int slot = state.table.SlotOf(reportedName);
        // An entry the table does not know, or one without a tariff, is not followed. Connected
        // stays false, so every tick repeats this check while the meter runs, with slot 0 current.
        if (slot < 0 || !state.table.slots[slot].RateSettingFlag) {
            m.CurrentSlot = 0;
            return;
        }
        // A new month that began after the last idle tick opens before this connection.
        connection.open(slot, reportedName);
        Q_EMIT connectionFollowed();
    }
    connection.timeLineByBootClock();
    m.LineElapsedSeconds = ElapsedFieldSeconds(m);

    ConnectionRecord &record = state.table.slots[m.CurrentSlot];
    m.CurrentZone = ApplyHolidayZone(record, m.TickTime.date(), m.CurrentZone);
    if (record.RateSettingFlag) {
        const bool firstTick = !m.Connected;
        const QDateTime segmentStart = m.SegmentStart;
        if (firstTick)
            m.PreviousZone = m.CurrentZone;
        // What the last tick booked of the line.
        const qint32 lastElapsed = firstTick ? 0 : SplitOffset(m) + m.SegmentSeconds;
        m.Connected = true;
        status.SetStatusText(ConnectedStatusText);
        events.processEvents();
        // The zone split runs before the month split, so both can cut the same tick in that order.
        if (m.PreviousZone != m.CurrentZone)
            connection.zoneSplit(lastElapsed);
        if (FollowedConnection::RollOverDue(m)) {
            connection.monthSplit(lastElapsed);
            Q_EMIT monthOpened();
        }

        const qint32 offset = SplitOffset(m);
        // A split raises the offset, so the new segment counts only the seconds past it: 700
        // elapsed less an offset of 630 leaves 70.
        m.SegmentSeconds = ElapsedFieldSeconds(m) - offset;
        if (m.ZoneChanged || m.MonthRolledDuringConnection)
            ShowSegmentAsElapsed(m);
        BookSegment(record, m.CurrentZone, m.SegmentSeconds, m);
        {
            const StatusModel::TextsBatch figures(status);
            status.ShowChargeFigures(m.SegmentCharge, record.RunningTotalMoney);
            status.ShowConnectionFigures(m, record);
            status.ShowAllEntryTotals(state.table, m.SegmentSeconds, true);
        }
        // A split moves SegmentStart, and that marks this tick as a boundary for the checkpoint.
        connection.checkpoint(firstTick, m.SegmentStart != segmentStart);
        events.processEvents();
    }
    // This is kept for the next tick's zone comparison, even when the entry has no tariff.
    m.PreviousZone = m.CurrentZone;
}

