#include "exit_sequence.h"

#include "app_state.h"
#include "clock.h"
#include "dial_up.h"
#include "event_pump.h"
#include "prompts.h"

namespace {
// How long the wait sleeps between two rounds of pending events, so that it does not spin.
constexpr int WaitStepMs = 20;
}

QString HangUpQuestion(const QString &name)
{
    const QString entry = QStringLiteral("ﾀﾞｲﾔﾙｱｯﾌﾟ ﾈｯﾄﾜｰｸ(") + name + QLatin1Char(')');
    return QStringLiteral("只今、") + entry + QStringLiteral("が起動されています。") + QLatin1Char('\n')
        + entry + QStringLiteral(" を終了して下さい。") + QStringLiteral("\n\n")
        + entry + QStringLiteral(" を終了しますか？");
}

ExitSequence::ExitSequence(AppState &state, DialUp &dialUp, Prompts &prompts, EventPump &pump,
                           const Clock &clock, ExitSteps &steps)
    : m_state(state), m_dialUp(dialUp), m_prompts(prompts), m_pump(pump), m_clock(clock),
      m_steps(steps)
{
}

bool ExitSequence::MeExit()
{
    if (m_running)
        return false;
    m_running = true;
    m_insisted = false;
    const bool leave = waitForHangUp();
    if (leave) {
        m_steps.saveTotals();
        m_steps.storeWindowPosition();
        m_steps.closeOtherWindows();
    }
    m_running = false;
    return leave;
}

void ExitSequence::lineGone()
{
    if (m_asking)
        m_withdrawn = true;
    m_prompts.withdrawLineQuestions();
}

void ExitSequence::insist()
{
    if (!m_running)
        return;
    m_insisted = true;
    m_prompts.withdrawLineQuestions();
}

bool ExitSequence::waitForHangUp()
{
    bool hangUpRequested = false;
    QDateTime requestedAt;
    QDateTime seenDownAt;
    auto endWait = [&] {
        if (hangUpRequested)
            m_steps.showHangUpWait(false);
        hangUpRequested = false;
    };
    for (;;) {
        m_pump.processEvents();
        if (m_insisted || !m_state.monitor.Connected) {
            endWait();
            return true;
        }
        if (!hangUpRequested) {
            // The line dropped since the monitor's last tick (at a shutdown pppd ends too):
            // the next tick books it, and there is nothing to ask.
            if (!lineReportedUp()) {
                if (!seenDownAt.isValid())
                    seenDownAt = m_clock.now();
                if (seenDownAt.msecsTo(m_clock.now()) < DropPatienceMs) {
                    m_pump.sleep(WaitStepMs);
                    continue;
                }
            }
            const QString name = m_steps.connectName();
            m_asking = true;
            m_withdrawn = false;
            const PromptAnswer answer = m_prompts.askAboutLine(HangUpQuestion(name));
            m_asking = false;
            // Withdrawn: the line it asked about has gone, or the exit was insisted on.
            if (m_withdrawn || m_insisted)
                continue;
            if (answer != PromptAnswer::Yes)
                return false;
            hangUpRequested = true;
            requestedAt = m_clock.now();
            m_steps.showHangUpWait(true);
            m_dialUp.disconnectDup(m_state.PlatformCode, name);
            continue;
        }
        // A line that does not drop is put to the user again instead of waiting for ever.
        if (requestedAt.msecsTo(m_clock.now()) >= HangUpPatienceMs) {
            endWait();
            continue;
        }
        m_pump.sleep(WaitStepMs);
    }
}

bool ExitSequence::lineReportedUp()
{
    QString name;
    qint16 hours = 0;
    qint16 minutes = 0;
    qint16 seconds = 0;
    return m_dialUp.getConnectionTimes(m_state.PlatformCode, m_state.monitor.CurrentEntryName,
                                       name, hours, minutes, seconds)
        == 0;
}
