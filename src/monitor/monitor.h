#pragma once

#include "followed_connection.h"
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

    // The connection followed, for the start's catch-up to resume one from its checkpoint.
    FollowedConnection &followed() { return connection; }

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

    AppState &state;
    const Clock &clock;
    DialUp &dialUp;
    EventPump &events;
    SettingsStore &store;
    ConnectionLog &log;
    StatusModel &status;
    MonthRollover rollover;
    FollowedConnection connection;
    QTimer Timer1;
    bool ticking = false;
    // The library's elapsed seconds at the last connected tick: only a line that came up
    // later reports less.
    qint32 lastReportedSeconds = 0;
    ConnectionCheckpoints *checkpoints = nullptr;
};
