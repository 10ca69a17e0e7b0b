#pragma once

#include "record_store.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

class Clock;
class ConnectionCheckpoints;
class ConnectionLog;
class DialUp;
class MonthRollover;
class SettingsStore;
struct AppState;
struct ConnectionCheckpoint;
struct MonitorState;

// The connection the monitor follows, in the state's monitor fields and its entry's running
// totals: opened on its first tick, split at zone changes and the month's start, closed at
// its hang-up, and resumed from a checkpoint after a restart. Every boundary writes its
// checkpoint (the link, the booked mark, the open segment and the booked totals) before the
// rows and totals it covers.
class FollowedConnection
{
public:
    FollowedConnection(AppState &state, const Clock &clock, DialUp &dialUp,
                       SettingsStore &store, ConnectionLog &log, MonthRollover &rollover);

    void setCheckpoints(ConnectionCheckpoints *file) { checkpoints = file; }

    // The first tick of a connection of `slot`, reported as `name`: a month begun since the
    // last idle tick opens first, the entry's totals are committed and a segment opens now.
    // Of a link the ledger knows, only the seconds beyond its booked mark are booked.
    void open(int slot, const QString &name);
    // Resumes the checkpoint's connection where it was last seen: its entry's booked totals
    // and its open segment. False, with nothing changed, when its entry has no tariff now.
    bool resume(const ConnectionCheckpoint &checkpoint);
    // Only the booked totals and the month of the checkpoint's connection, to book its end.
    bool restoreBooked(const ConnectionCheckpoint &checkpoint);

    // The elapsed fields := the line's time by the boot clock since it came up, where both
    // are known: no pid file stamped before a clock step, nor a link that came up before
    // Kavelin started, makes the library's count short.
    void timeLineByBootClock();

    // The splits of the segment in progress at a zone change and at the month's start; the
    // last tick had booked `lastElapsed` seconds of the line.
    void zoneSplit(qint32 lastElapsed);
    // Closes the segment at the month's start, opens the month for every entry with a tariff
    // whose stamp is not yet in it (the closed row goes to the file after the opening rows)
    // and opens the next segment there. The checkpoint holding the new month and its rows is
    // written before any of those rows, and before any entry is saved with it.
    void monthSplit(qint32 lastElapsed);
    // Whether the followed connection has entered a month after state.ConnectionMonth: its
    // tick is at or after 00:00:01 of the next month's 1st. A connection whose ticks missed
    // that second is rolled on its first later tick, and only once.
    static bool RollOverDue(const MonitorState &state);

    // The hang-up: the last segment corrected from the modem log where the telephone is
    // charged apart, its row, the totals committed, then bookEnd().
    void close();
    // The end of the connection whose last segment is committed and logged: the entry's last
    // use stamped (the month rolled first when the connection was booked in an earlier
    // month), its totals saved, its link marked booked and its checkpoint cleared.
    void bookEnd();

    // Writes the checkpoint on the first tick, at a segment boundary, and every
    // ConnectionCheckpoints::IntervalSeconds by the moment the file holds.
    void checkpoint(bool firstTick, bool boundary);

private:
    void commitTotals();
    void commitZone(int zone, bool withOverTime);
    // Written before a closed segment's row goes to the log, with that row, and at a month
    // split with the month's opening rows and the other entries it opened, so a crash
    // between any of them neither loses a row nor writes it twice, nor opens a month twice.
    void writeCheckpoint(bool firstTick, const QStringList &closedRow, bool ended,
                         const QList<QStringList> &openingRows = {},
                         const QList<std::pair<QString, SettingTexts>> &openedEntries = {});

    AppState &state;
    const Clock &clock;
    DialUp &dialUp;
    SettingsStore &store;
    ConnectionLog &log;
    MonthRollover &rollover;
    ConnectionCheckpoints *checkpoints = nullptr;
};
