#include "budget_guard.h"

#include "app_state.h"
#include "dial_up.h"

namespace {

QDate firstOfMonth(const QDate &date)
{
    return QDate(date.year(), date.month(), 1);
}

} // namespace

BudgetGuard::BudgetGuard(const AppState &state, DialUp &dialUp, QObject *parent)
    : QObject(parent), state(state), dialUp(dialUp)
{
}

void BudgetGuard::check()
{
    const MonitorState &m = state.monitor;
    if (!m.Connected) {
        following = false;
        endCountdown(false);
        return;
    }
    const ConnectionRecord &record = state.table.slots[m.CurrentSlot];
    const QDate month = firstOfMonth(m.TickTime.date());
    if (!following || followedSlot != m.CurrentSlot) {
        endCountdown(false);
        // The monitor committed the totals as the connection began: what came before it.
        follow(m.CurrentSlot, month, record.TotalMoney);
        followedEntry = m.CurrentEntryName;
        if (record.BudgetMoney > 0 && record.BudgetHangUp && baseline >= record.BudgetMoney
            && keptMonths.value(followedEntry) != month) {
            startCountdown(m.TickTime);
            Q_EMIT thresholdReached({ followedEntry, LimitPercent, record.RunningTotalMoney,
                                      record.BudgetMoney, true });
        }
    } else if (month != followedMonth) {
        // A new month began during the connection; its total starts afresh.
        follow(m.CurrentSlot, month, 0);
    }
    if (record.BudgetMoney > 0)
        tellCrossings(record.RunningTotalMoney, record.BudgetMoney, record.BudgetHangUp,
                      m.CurrentEntryName, m.TickTime);
    runCountdown(m.TickTime, m.CurrentEntryName);
}

void BudgetGuard::keepConnection()
{
    if (following)
        keptMonths.insert(followedEntry, followedMonth);
    endCountdown(false);
}

void BudgetGuard::follow(int slot, const QDate &month, double total)
{
    following = true;
    followedSlot = slot;
    followedMonth = month;
    baseline = total;
    warned = false;
    limited = false;
}

void BudgetGuard::tellCrossings(double total, double budget, bool hangUp,
                                const QString &entryName, const QDateTime &tickTime)
{
    const auto crossed = [&](bool &told, int percent) {
        const double limit = budget * percent / 100;
        if (told || total < limit)
            return false;
        told = true;
        return baseline < limit;
    };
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

void BudgetGuard::runCountdown(const QDateTime &tickTime, const QString &entryName)
{
    if (!deadline.isValid())
        return;
    const int left = int(qMax<qint64>(0, tickTime.secsTo(deadline)));
    if (left == 0) {
        dialUp.disconnectDup(state.PlatformCode, entryName);
        endCountdown(true);
        return;
    }
    if (left != shownSecondsLeft) {
        shownSecondsLeft = left;
        Q_EMIT countdownChanged(left);
    }
}

void BudgetGuard::endCountdown(bool hungUp)
{
    if (!deadline.isValid())
        return;
    deadline = QDateTime();
    shownSecondsLeft = 0;
    Q_EMIT countdownEnded(hungUp);
}
