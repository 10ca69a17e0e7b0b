#pragma once

#include "rollover.h"

#include <QObject>
#include <QTimer>

class Clock;
class ConnectionCheckpoints;
class ConnectionLog;
class DialUp;
class EventPump;
class SettingsStore;
class StatusModel;
struct AppState;
struct MonitorState;

// The connection monitor: every tick asks the companion library whether a connection is
// up, follows a connection of a known entry with a tariff from its first tick to its
// hang-up, splits it at tariff-zone changes and month boundaries, books its time and charges
// into the entry's running totals and drives the status model and the log.
class Monitor : public QObject
{
    Q_OBJECT

public:
    static constexpr int TickIntervalMs = 300;

    Monitor(AppState &state, const Clock &clock, DialUp &dialUp, EventPump &events,
            SettingsStore &store, ConnectionLog &log, StatusModel &status,
            QObject *parent = nullptr);

    // Starts Timer1, which runs MonitorTick every 300 ms.
    void start();
    void stop();

    // Where the followed connection is checkpointed: on its first tick, at every segment
    // boundary and every ConnectionCheckpoints::IntervalSeconds; its link is marked booked
    // at its hang-up. Without one nothing is checkpointed.
    void setCheckpoints(ConnectionCheckpoints *checkpoints);

    // One tick. A tick asked for while one is running (pending events run inside a tick)
    // does nothing.
    void MonitorTick();
    // A tick is running: the caller is inside one of its pending-event passes.
    bool tickRunning() const { return ticking; }

    // The end of the connection in CurrentSlot, whose last segment is committed and logged:
    // the entry's last use stamped (the month rolled first when the connection was booked
    // in an earlier month), its totals saved, its checkpoint cleared.
    void BookConnectionEnd();

    // Whether the followed connection has entered a month after state.ConnectionMonth: its
    // tick is at or after 00:00:01 of the next month's 1st. A connection whose ticks missed
    // that second is rolled on its first later tick, and only once.
    static bool RollOverDue(const MonitorState &state);

Q_SIGNALS:
    // A connection is followed from this tick on; its totals before it are committed.
    void connectionFollowed();
    // A new month opened during the followed connection: its running totals are the month's.
    void monthOpened();
    // A followed connection has ended and its totals are committed and saved.
    void connectionEnded();
    // A tick has run to its end; the state is settled until the next one.
    void tickEnded();

private:
    void noConnection();
    void connected(const QString &reportedName, qint16 hours, qint16 minutes, qint16 seconds);
    void hangUp();
    void endFollowing();
    // The splits of the segment in progress at a zone change and at the month's start; the
    // last tick had booked `lastElapsed` seconds of the line.
    void zoneSplit(qint32 lastElapsed);
    // Closes the segment at the month's start, opens the month for every entry with a tariff
    // whose stamp is not yet in it (the closed row goes to the file after the opening rows)
    // and opens the next segment there. The checkpoint holding the new month is written
    // before any entry is saved with it.
    void monthSplit(qint32 lastElapsed);
    // When the line of `name` came up on the boot clock, -1 when the library does not say.
    qint64 followedLineUpBoot(const QString &name);
    // The elapsed fields := the line's time by the boot clock since it came up, where both
    // are known: no pid file stamped before a clock step, nor a link that came up before
    // Kavelin started, makes the library's count short.
    void timeLineByBootClock();
    void commitTotals();
    void commitZone(int zone, bool withOverTime);
    void saveCheckpoint(bool firstTick, bool boundary);
    // Written before a closed segment's row goes to the log, with that row, so a crash
    // between the two neither loses the row nor writes it twice.
    void writeCheckpoint(bool firstTick, const QStringList &closedRow, bool ended);

    AppState &state;
    const Clock &clock;
    DialUp &dialUp;
    EventPump &events;
    SettingsStore &store;
    ConnectionLog &log;
    StatusModel &status;
    MonthRollover rollover;
    QTimer Timer1;
    bool ticking = false;
    // The library's elapsed seconds at the last connected tick: only a line that came up
    // later reports less.
    qint32 lastReportedSeconds = 0;
    ConnectionCheckpoints *checkpoints = nullptr;
};
