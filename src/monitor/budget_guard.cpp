/*
 * Follows the monitor's signals to track the current connection's spending against its entry's
 * budget. On each tick it reports the warning and limit crossings, and may start a countdown that
 * hangs up when it reaches zero. baseline is the total before this connection, or 0 after a new
 * month opens, so a crossing is reported only when it happens while following. Keeping the call
 * stops the countdown and records the entry and month, saving to checkpoints when they are set.
 */
#include "budget_guard.h"

#include "app_state.h"
#include "connection_checkpoints.h"
#include "dial_up.h"
#include "monitor.h"
#include "text_forms.h"

#include <cmath>

BudgetGuard::BudgetGuard(const AppState &state, DialUp &dialUp, QObject *parent)
    : QObject(parent), state(state), dialUp(dialUp)
{
}

void BudgetGuard::watch(const Monitor &monitor)
{
    // The monitor drives every state change here; tickEnded does the periodic checking.
    connect(&monitor, &Monitor::connectionFollowed, this, &BudgetGuard::followConnection);
    connect(&monitor, &Monitor::monthOpened, this, &BudgetGuard::openMonth);
    connect(&monitor, &Monitor::connectionEnded, this, &BudgetGuard::endConnection);
    connect(&monitor, &Monitor::tickEnded, this, &BudgetGuard::check);
}

void BudgetGuard::followConnection()
{
    // Any countdown left over ends without a hang-up before the new connection is followed.
    endCountdown(false);
    following = true;
    // begun makes the first tick check whether the month was already past budget before this call.
    begun = true;
    callKept = false;
    // The monitor committed the totals as the connection began: what came before it.
    startMonth(state.table.slots[state.monitor.CurrentSlot].TotalMoney);
}

void BudgetGuard::takeUpConnection()
{
    followConnection();
    // A call taken up again takes its kept state from the saved checkpoint.
    callKept = checkpoints && checkpoints->current && checkpoints->current->budgetKept;
}

void BudgetGuard::openMonth()
{
    // The new month's total starts afresh, and the last month's countdown is over with it.
    endCountdown(false);
    // A call kept in the last month is counted down at the new month's budget.
    callKept = false;
    if (checkpoints && checkpoints->current)
        checkpoints->current->budgetKept = false;
    // A baseline of 0 means crossings in the new month are reported as they happen during this
    // call.
    if (following)
        startMonth(0);
    showProgress();
}

void BudgetGuard::endConnection()
{
    following = false;
    begun = false;
    callKept = false;
    endCountdown(false);
    showProgress();
}

void BudgetGuard::check()
{
    if (!following)
        return;
    const MonitorState &m = state.monitor;
    const ConnectionRecord &record = state.table.slots[m.CurrentSlot];
    // The countdown applies only when the entry hangs up on budget and this call was not kept.
    const bool hangUp = record.BudgetHangUp && !callKept;
    if (begun) {
        begun = false;
        // tellCrossings only reports a threshold that baseline was below, so a month already past
        // budget starts its countdown here on the first tick.
        if (record.BudgetMoney > 0 && hangUp && baseline >= record.BudgetMoney && !kept()) {
            startCountdown(m.TickTime);
            Q_EMIT thresholdReached({ m.CurrentEntryName, LimitPercent, record.RunningTotalMoney,
                                      record.BudgetMoney, true });
        }
    }
    if (record.BudgetMoney > 0)
        tellCrossings(record.RunningTotalMoney, record.BudgetMoney, hangUp,
                      m.CurrentEntryName, m.TickTime);
    runCountdown(m.TickTime);
    showProgress();
}

bool BudgetGuard::kept() const
{
    const MonitorState &m = state.monitor;
    const auto month = keptMonths.constFind(m.CurrentEntryName);
    // Kept means this call was kept, or its entry was kept in the connection's month.
    return callKept || (month != keptMonths.cend() && *month == m.ConnectionMonth);
}

void BudgetGuard::showProgress()
{
    QString text;
    const ConnectionRecord &record = state.table.slots[state.monitor.CurrentSlot];
    if (following && record.BudgetMoney > 0) {
        const double total = record.RunningTotalMoney;
        text = QStringLiteral("予算 %1 / %2（%3%）")
                   .arg(FormatYen(total), FormatYen(record.BudgetMoney))
                   .arg(int(std::floor(total * 100 / record.BudgetMoney)));
        if (record.BudgetHangUp && kept())
            text += QStringLiteral("　予算での切断なし（接続を続ける）");
    }
    if (text == progress)
        return;
    progress = text;
    Q_EMIT progressChanged();
}

void BudgetGuard::keepConnection()
{
    if (following) {
        // One month per entry name, so keeping lasts for that entry until its month changes.
        keptMonths.insert(state.monitor.CurrentEntryName, state.monitor.ConnectionMonth);
        callKept = true;
        // Saved at once: a restart a moment later finds the call kept.
        if (checkpoints && checkpoints->current) {
            checkpoints->current->budgetKept = true;
            checkpoints->save();
        }
    }
    endCountdown(false);
    showProgress();
}

void BudgetGuard::hangUpNow()
{
    // Acts only while a countdown is running.
    if (!countingDown())
        return;
    dialUp.disconnectDup(state.PlatformCode, state.monitor.CurrentEntryName);
    endCountdown(true);
}

void BudgetGuard::startMonth(double total)
{
    baseline = total;
    warned = false;
    limited = false;
}

void BudgetGuard::tellCrossings(double total, double budget, bool hangUp,
                                const QString &entryName, const QDateTime &tickTime)
{
    // Marks the threshold told once total reaches it, but reports it only if baseline was below.
    // Example: budget 1000 at 80 percent gives a limit of 800, and a baseline of 850 marks it told
    // silently.
    const auto crossed = [&](bool &told, int percent) {
        const double limit = budget * percent / 100;
        if (told || total < limit)
            return false;
        told = true;
        return baseline < limit;
    };
    // The warning is skipped when the same tick already reaches the budget.
    if (crossed(warned, WarningPercent) && total < budget)
        Q_EMIT thresholdReached({ entryName, WarningPercent, total, budget, false });
    if (crossed(limited, LimitPercent)) {
        if (hangUp)
            startCountdown(tickTime);
        Q_EMIT thresholdReached({ entryName, LimitPercent, total, budget, hangUp });
    }
}

void BudgetGuard::startCountdown(const QDateTime &tickTime)
{
    deadline = tickTime.addSecs(CountdownSeconds);
    shownSecondsLeft = CountdownSeconds;
}

void BudgetGuard::runCountdown(const QDateTime &tickTime)
{
    if (!deadline.isValid())
        return;
    // left is clamped at 0, so a tick at or after the deadline hangs up.
    const int left = int(qMax<qint64>(0, tickTime.secsTo(deadline)));
    if (left == 0) {
        hangUpNow();
        return;
    }
    // countdownChanged fires only when the shown whole seconds change.
    if (left != shownSecondsLeft) {
        shownSecondsLeft = left;
        Q_EMIT countdownChanged(left);
    }
}

void BudgetGuard::endCountdown(bool hungUp)
{
    // Without a running countdown nothing is emitted.
    if (!deadline.isValid())
        return;
    deadline = QDateTime();
    shownSecondsLeft = 0;
    Q_EMIT countdownEnded(hungUp);
}
