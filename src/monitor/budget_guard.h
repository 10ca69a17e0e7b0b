#pragma once

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QString>

class ConnectionCheckpoints;
class DialUp;
class Monitor;
struct AppState;

// What the user is told when a followed connection's month total reaches a share of its
// entry's budget.
struct BudgetNotice
{
    QString entryName;
    int percent = 0;
    double total = 0;
    double budget = 0;
    // At 100 % with BudgetHangUp: the line is hung up when the countdown runs out.
    bool hangsUp = false;
};

// Watches the followed connection's running month total against its entry's budget after
// every tick. A threshold (80 % and 100 %) is told when the total crosses it during a
// connection: a total that was at or above it when the connection began (or when its month
// began) crossed it earlier, and that crossing was told then. So each threshold is told once
// per month, across connections and restarts, with nothing stored beside the totals; a budget
// raised later is told again when the total reaches it.
// At 100 % with BudgetHangUp a countdown runs on the ticks' clock; when it runs out the line
// is hung up through the library and the monitor books it as at any hang-up. A connection
// that begins at or above the budget is counted down again, told as the limit, unless the
// user kept a line of that entry this month: keeping ends the countdowns for the month (for
// as long as the program runs) and for the call (also after a restart, through its checkpoint).
// The connection and its month are the monitor's: the guard learns from it when it follows a
// connection, opens a month during one and ends one.
class BudgetGuard : public QObject
{
    Q_OBJECT

public:
    static constexpr int CountdownSeconds = 30;
    static constexpr int WarningPercent = 80;
    static constexpr int LimitPercent = 100;

    BudgetGuard(const AppState &state, DialUp &dialUp, QObject *parent = nullptr);

    // Follows what the monitor does: its signals call the four below.
    void watch(const Monitor &monitor);
    // The checkpoints of the followed call, which remember a call the user kept.
    void setCheckpoints(ConnectionCheckpoints *file) { checkpoints = file; }

    // The monitor follows a connection, its totals committed as it began (also one taken up
    // again at start).
    void followConnection();
    // The connection taken up at start from its checkpoint: a call kept before the restart
    // stays kept.
    void takeUpConnection();
    // The monitor opened a new month during the followed connection.
    void openMonth();
    // The followed connection has ended.
    void endConnection();
    // After each tick of the monitor.
    void check();
    // The user's "接続を続ける": the line stays up.
    void keepConnection();
    // The user's "今すぐ切断" during the countdown: the line is hung up as when it runs out.
    void hangUpNow();

    bool countingDown() const { return deadline.isValid(); }
    int secondsLeft() const { return shownSecondsLeft; }
    // The followed entry's month total against its budget as of the last tick, and whether
    // the line the user kept will not be hung up at it; empty while no connection with a
    // budget is followed.
    QString progressText() const { return progress; }

Q_SIGNALS:
    void thresholdReached(const BudgetNotice &notice);
    void countdownChanged(int secondsLeft);
    // The countdown is over: hungUp when it ran out, false when kept or the line went down.
    void countdownEnded(bool hungUp);
    void progressChanged();

private:
    void startMonth(double total);
    void startCountdown(const QDateTime &tickTime);
    void tellCrossings(double total, double budget, bool hangUp, const QString &entryName,
                       const QDateTime &tickTime);
    void runCountdown(const QDateTime &tickTime);
    void endCountdown(bool hungUp);
    bool kept() const;
    void showProgress();

    const AppState &state;
    DialUp &dialUp;
    bool following = false;
    // Followed since the last check: a total already at the budget is counted down then.
    bool begun = false;
    ConnectionCheckpoints *checkpoints = nullptr;
    // The month in which the user kept a line of each entry.
    QHash<QString, QDate> keptMonths;
    // The followed call was kept: it is not counted down again.
    bool callKept = false;
    double baseline = 0;
    bool warned = false;
    bool limited = false;
    QDateTime deadline;
    int shownSecondsLeft = 0;
    QString progress;
};
