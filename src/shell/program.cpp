/*
 * Builds one run of the program. LoadMainWindow creates the window, the log, the monitor, the
 * budget guard and the tray in a fixed order, catches up on connections, opens due months, and
 * then wires every command of the window and the tray. Commands that can open a modal loop are
 * wrapped by outsideTick, so the TickGate decides when they run. Program is also the
 * ExitSequence's ExitSteps, supplying the steps it calls: saving totals, storing the position,
 * closing windows and showing the hang-up wait. start and most accessors dereference objects that
 * only LoadMainWindow creates.
 */
#include "program.h"

#include "about_dialog.h"
#include "app_state.h"
#include "budget_guard.h"
#include "budget_warnings.h"
#include "catch_up.h"
#include "clock.h"
#include "connection_checkpoints.h"
#include "connection_log.h"
#include "log_commands.h"
#include "main_window.h"
#include "monitor.h"
#include "month_opening.h"
#include "open_tariff_dialog.h"
#include "prompts.h"
#include "reconciliation.h"
#include "record_store.h"
#include "rollover.h"
#include "settings_store.h"
#include "status_model.h"
#include "tray_icon.h"
#include "usage_window_opener.h"
#include "value_text.h"

#include <QApplication>
#include <QDir>

#include <cmath>

namespace {
const QString SettingsSection = QStringLiteral("Settings");
const QString MainLeftKey = QStringLiteral("MainLeft");
const QString MainTopKey = QStringLiteral("MainTop");
const QString DefaultPosition = QStringLiteral("1000");
const QString NoEntriesNotice = QStringLiteral(u"/etc/ppp/peers にダイヤルアップ接続の定義が見つかりません");
}

Program::Program(const ProgramPorts &ports, int platformCode)
    : m_ports(ports), m_state(std::make_unique<AppState>()),
      m_status(std::make_unique<StatusModel>())
{
    m_state->PlatformCode = platformCode;
    m_exit = std::make_unique<ExitSequence>(*m_state, ports.dialUp, ports.prompts, ports.pump,
                                            ports.clock, *this);
    // The predicate reads m_monitor, which stays null until LoadMainWindow runs, so before then no
    // tick counts as running.
    m_gate = std::make_unique<TickGate>([this] { return m_monitor && m_monitor->tickRunning(); });
}

Program::~Program()
{
    // The main window is created without a parent, so Program deletes it. Deleting a QPointer that
    // was already cleared deletes nothing.
    delete m_window;
}

void Program::LoadMainWindow()
{
    // The window must exist before placeWindow moves it.
    m_window = new frmMain;
    frmMain &window = *m_window;
    placeWindow();
    window.setWindowTitle(QStringLiteral("Kavelin"));
    // The working directory at load time becomes the folder of the log and the checkpoints.
    m_state->ProgramFolder = QDir::currentPath();
    m_log = std::make_unique<ConnectionLog>(m_state->ProgramFolder);
    connect(m_log.get(), &ConnectionLog::appendFailed, this, [this](const QString &message) {
        m_ports.prompts.tell(message, PromptIcon::Exclamation);
    });
    m_monitor = std::make_unique<Monitor>(*m_state, m_ports.clock, m_ports.dialUp, m_ports.pump,
                                          m_ports.store, *m_log, *m_status);
    m_budgetGuard = std::make_unique<BudgetGuard>(*m_state, m_ports.dialUp);
    m_budgetGuard->watch(*m_monitor);
    m_budgetWarnings = new BudgetWarnings(*m_budgetGuard, window, &window);
    connect(m_monitor.get(), &Monitor::connectionEnded, this, [this] { m_exit->lineGone(); });

    // The entry names are read and then reconciled with the dial-up entries before the connection
    // table loads. The reconcile result is kept for the empty-list notice further down.
    ReadEntryNames(m_state->table, m_ports.store);
    const bool entriesListed = ReconcileEntries(m_state->table, m_state->ModemLogFiles,
                                                m_ports.dialUp, m_ports.store, m_ports.prompts);
    LoadConnectionTable(m_state->table, m_ports.store);
    m_state->monitor = MonitorState();

    // The log is read before it is bound, so the window's view opens on the stored entries.
    m_log->ReadLogFile();
    window.bindLog(*m_log->model());

    // What the line did while no monitor followed it is booked in its own month, before
    // the month rolls over here.
    m_checkpoints =
        std::make_unique<ConnectionCheckpoints>(m_state->ProgramFolder, &m_ports.prompts);
    CatchUpConnections(*m_state, m_ports.clock, m_ports.dialUp, m_ports.store, *m_log,
                       *m_checkpoints);
    // The monitor and the guard get the checkpoints only after the catch-up has used them.
    m_monitor->setCheckpoints(m_checkpoints.get());
    m_budgetGuard->setCheckpoints(m_checkpoints.get());

    // TickTime is set to now before the due months open, and OpenDueMonths is given that same
    // time.
    m_state->monitor.TickTime = m_ports.clock.now();
    MonthRollover rollover(m_state->table, *m_log, m_ports.store, m_ports.clock);
    OpenDueMonths(rollover, m_state->table, *m_log, m_ports.store, m_ports.clock,
                  m_checkpoints.get(), m_state->monitor.TickTime);

    // The idle display comes first; a connection that was taken up again then turns the figure
    // frames on.
    m_status->EnableFigureFrames(false);
    m_status->ShowIdle(m_state->table);
    // A connection taken up again is followed on from the first tick, meter running.
    if (m_state->monitor.Connected) {
        m_budgetGuard->takeUpConnection();
        m_status->StartMeter();
        m_status->EnableFigureFrames(true);
    }
    window.bindStatus(*m_status);
    m_tray = new MeterTrayIcon(*m_state, *m_status, m_ports.clock, m_ports.dialUp, m_ports.prompts,
                               window, &window);
    connect(m_tray, &MeterTrayIcon::showWindowRequested, this, &Program::raiseWindow);
    // The question waits for an answer, so it is asked once a running tick has returned.
    const std::function<void()> hangUp = outsideTick([this] { m_tray->hangUp(); });
    connect(m_tray, &MeterTrayIcon::hangUpRequested, this, hangUp);
    window.setHangUpHandler(hangUp);
    connect(m_tray, &MeterTrayIcon::exitRequested, this, &Program::requestClose);
    m_budgetWarnings->setTrayIcon(m_tray->icon());
    connect(m_budgetGuard.get(), &BudgetGuard::progressChanged, m_tray,
            [this] { m_tray->setBudgetProgress(m_budgetGuard->progressText()); });
    // Without pppd, or before its first peer is set up, the library lists no entries.
    if (entriesListed && m_state->table.EntryCount == 0)
        window.showNotice(NoEntriesNotice);

    auto *logCommands = new LogCommands(*m_log, m_ports.prompts, &window);
    connect(&window, &frmMain::logSaveAsRequested, logCommands,
            outsideTick([logCommands] { logCommands->saveAs(); }));
    connect(&window, &frmMain::logDeleteRequested, logCommands,
            outsideTick([logCommands] { logCommands->deleteLog(); }));
    // Not wrapped: exitFromWindow checks for a running tick itself, because it must return whether
    // the exit went ahead.
    window.setExitHandler([this] { return exitFromWindow(); });
    window.setAboutHandler(outsideTick([this] { openAbout(); }));
    m_usage = std::make_unique<UsageWindowOpener>(&window);
    window.setUsageHandler(outsideTick([this] { openUsage(); }));
    window.setRateHandler(outsideTick([this] { openTariffDialog(); }));
}

// Every command of the window can open a modal loop, so none runs inside a monitor tick.
std::function<void()> Program::outsideTick(std::function<void()> command)
{
    // The command is moved into the closure, and each call hands it to m_gate, which decides when
    // it runs.
    return [this, command = std::move(command)] { m_gate->run(command); };
}

// Asked for inside a monitor tick, the exit starts once the tick has returned; the window
// stays until then.
bool Program::exitFromWindow()
{
    // With no tick running, the exit runs now and its result is returned. Otherwise the window's
    // exit command is queued on the gate and false keeps the window open; m_window is checked
    // there because the window may be gone by the time the command runs.
    if (!m_monitor->tickRunning())
        return MeExit();
    m_gate->run([this] {
        if (m_window)
            m_window->exitCommand();
    });
    return false;
}

void Program::placeWindow()
{
    const SettingsStore &store = m_ports.store;
    // Stored twips, taken as single precision. A position beyond any window coordinate counts
    // as unreadable, as its pixels would overflow both here and when stored back at exit.
    auto pixels = [&store](const QString &key) {
        // A missing key reads as DefaultPosition. Any value whose pixel size would pass
        // QWIDGETSIZE_MAX falls back to that default before the float conversion and the rounding.
        double twips = ReadNumber(store.ReadSetting(KavelinApplication, SettingsSection, key, DefaultPosition));
        if (std::fabs(twips) / TwipsPerPixel > QWIDGETSIZE_MAX)
            twips = ReadNumber(DefaultPosition);
        return qRound(float(twips) / TwipsPerPixel);
    };
    m_window->move(pixels(MainLeftKey), pixels(MainTopKey));
}

void Program::start()
{
    m_window->show();
    // The window is shown before the monitor's timer starts.
    m_monitor->start();
}

void Program::raiseWindow()
{
    if (!m_window)
        return;
    // Only the minimized bit is cleared, so a maximized window stays maximized.
    m_window->setWindowState(m_window->windowState() & ~Qt::WindowMinimized);
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
}

void Program::requestClose()
{
    // While the exit sequence runs, a further request calls insist instead of starting another
    // close.
    if (m_exit->running()) {
        m_exit->insist();
        return;
    }
    if (m_window)
        m_window->close();
}

bool Program::MeExit()
{
    return m_exit->MeExit();
}

QString Program::connectName() const
{
    return m_status->connectName();
}

void Program::saveTotals()
{
    SaveTotalsOnExit(m_state->table, m_ports.store);
}

void Program::storeWindowPosition()
{
    // The position of a minimized window is not stored, so the last stored position stays.
    if (m_window->isMinimized())
        return;
    const QPoint position = m_window->pos();
    // The batch lives to the end of the function, so both writes happen inside it.
    SettingsBatch batch(m_ports.store);
    m_ports.store.WriteSetting(KavelinApplication, SettingsSection, MainLeftKey,
                               SingleText(float(position.x() * TwipsPerPixel)));
    m_ports.store.WriteSetting(KavelinApplication, SettingsSection, MainTopKey,
                               SingleText(float(position.y() * TwipsPerPixel)));
}

void Program::closeOtherWindows()
{
    // Modal dialogs stand over every window opened before them, so they close first.
    while (QWidget *modal = QApplication::activeModalWidget()) {
        // The loop stops at the main window or at a dialog that refuses to close; without that
        // check, a refusing dialog would keep the loop spinning forever.
        if (modal == m_window || !modal->close())
            break;
    }
    if (m_usage)
        m_usage->closeUsageWindow();
    // The list is taken after the modal dialogs have closed, so it holds only the windows still
    // open.
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget *other : windows) {
        if (other != m_window && other->isVisible())
            other->close();
    }
}

void Program::showHangUpWait(bool waiting)
{
    m_status->ShowHangingUp(waiting);
    // The override cursor is pushed on true and popped on false, so calls have to come in pairs to
    // leave the cursor as it was.
    if (waiting)
        QGuiApplication::setOverrideCursor(Qt::BusyCursor);
    else
        QGuiApplication::restoreOverrideCursor();
}

void Program::openUsage()
{
    m_usage->ShowUsageWindow(m_state->table, m_ports.clock.now().date());
}

void Program::openTariffDialog()
{
    OpenTariffDialog(m_window, *m_state, m_ports.store, *m_log, m_ports.clock, m_ports.prompts,
                     m_ports.pump);
}

void Program::openAbout()
{
    // The dialog lives on the stack, and exec runs its modal loop until it closes.
    AboutDialog about(m_window);
    about.exec();
}
