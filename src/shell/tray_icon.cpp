/*
 * Builds the tray tooltip text and keeps a tray icon, its menu and its tooltip in step with the
 * monitor. MeterTrayIcon turns the menu actions and icon clicks into its three request signals. It
 * refreshes the icon and tooltip whenever the status model's texts or figure frames change, or the
 * budget text is set. m_connected caches the look last drawn, so the picture is only replaced when
 * the connection state flips. hangUp asks through Prompts before it asks DialUp to disconnect.
 */
#include "tray_icon.h"

#include "app_state.h"
#include "dial_up.h"
#include "exit_sequence.h"
#include "meter_pictures.h"
#include "month_end_estimate.h"
#include "prompts.h"
#include "status_model.h"
#include "text_forms.h"

#include <QMenu>
#include <QSystemTrayIcon>
#include <QWidget>

QString TrayToolTip(const AppState &state, const StatusModel &status, const QDate &today,
                    const QString &budgetProgress)
{
    const MonitorState &m = state.monitor;
    // While idle, the totals cover all entries and the budget text is left out.
    if (!m.Connected) {
        return QStringLiteral("Kavelin　未接続\n今月の料金（全接続先）　%1\n月末予測（全接続先）　%2")
            .arg(status.allOfTotalConnectMoney(),
                 FormatYen(MonthEndEstimateOfAll(state.table, today, true)));
    }
    // While connected, the followed entry is the table slot at CurrentSlot, and its running total
    // feeds the month-end estimate.
    const ConnectionRecord &record = state.table.slots[m.CurrentSlot];
    const QString toolTip =
        QStringLiteral("Kavelin　%1\n接続時間　%2　料金　%3\n今月の料金　%4\n月末予測　%5")
            .arg(status.connectName(), status.connectTimes(), status.connectMoney(),
                 status.totalConnectMoney(),
                 FormatYen(MonthEndEstimate(record, record.RunningTotalMoney, today)));
    // The budget line is added only when there is one, so no empty last line appears.
    return budgetProgress.isEmpty() ? toolTip : toolTip + u'\n' + budgetProgress;
}

MeterTrayIcon::MeterTrayIcon(const AppState &state, const StatusModel &status, const Clock &clock,
                             DialUp &dialUp, Prompts &prompts, QWidget &window, QObject *parent)
    : QObject(parent), m_state(state), m_status(status), m_clock(clock), m_dialUp(dialUp),
      m_prompts(prompts)
{
    // Made whether or not a tray is there now: Qt embeds a shown icon in any tray that starts
    // later (the usual race with autostart at login) and takes it out when the tray ends.
    m_menu = new QMenu(&window);
    m_menu->setObjectName(QStringLiteral("mnuTray"));
    QAction *show = m_menu->addAction(QStringLiteral("ウィンドウを表示(&W)"));
    show->setObjectName(QStringLiteral("mnuTrayShow"));
    QAction *hangUp = m_menu->addAction(QStringLiteral("切断(&H)"));
    hangUp->setObjectName(QStringLiteral("mnuTrayHangUp"));
    m_menu->addSeparator();
    QAction *exit = m_menu->addAction(QStringLiteral("終了(&X)"));
    exit->setObjectName(QStringLiteral("mnuTrayExit"));
    connect(show, &QAction::triggered, this, &MeterTrayIcon::showWindowRequested);
    connect(hangUp, &QAction::triggered, this, &MeterTrayIcon::hangUpRequested);
    connect(exit, &QAction::triggered, this, &MeterTrayIcon::exitRequested);
    // The hang-up item is enabled anew each time the menu opens, from the monitor's state at that
    // moment.
    connect(m_menu, &QMenu::aboutToShow, this, [this, hangUp] { hangUp->setEnabled(m_state.monitor.Connected); });

    m_icon = new QSystemTrayIcon(this);
    m_icon->setContextMenu(m_menu);
    connect(m_icon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        // A single click and a double click both show the window; the other activation reasons do
        // nothing here.
        if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick)
            Q_EMIT showWindowRequested();
    });
    connect(&status, &StatusModel::textsChanged, this, &MeterTrayIcon::refresh);
    connect(&status, &StatusModel::figureFramesEnabledChanged, this, &MeterTrayIcon::refresh);
    // Seeded with the opposite of the current state, so the first refresh() always sets an icon.
    m_connected = !state.monitor.Connected;
    refresh();
    m_icon->show();
}

void MeterTrayIcon::refresh()
{
    // The picture is made and set only when the state flips; every other refresh touches just the
    // tooltip.
    if (m_connected != m_state.monitor.Connected) {
        m_connected = m_state.monitor.Connected;
        m_icon->setIcon(MeterIcon(m_connected ? MeterIconLook::Connected : MeterIconLook::Idle));
    }
    // A new tooltip is sent to the tray (over D-Bus, on most desktops): only one that differs.
    const QString toolTip = TrayToolTip(m_state, m_status, m_clock.now().date(), m_budgetProgress);
    if (toolTip != m_icon->toolTip())
        m_icon->setToolTip(toolTip);
}

void MeterTrayIcon::setBudgetProgress(const QString &text)
{
    // Stored first and then refreshed, so the tooltip shows it at once while connected.
    m_budgetProgress = text;
    refresh();
}

void MeterTrayIcon::hangUp()
{
    // With no connection there is nothing to ask about, and no question is shown.
    if (!m_state.monitor.Connected)
        return;
    // The name in the question is the same one passed to disconnectDup.
    const QString name = m_status.connectName();
    if (m_prompts.askAboutLine(HangUpQuestion(name)) == PromptAnswer::Yes)
        m_dialUp.disconnectDup(m_state.PlatformCode, name);
}
