#pragma once

#include "exit_sequence.h"
#include "main_window.h"
#include "tick_gate.h"

#include <QObject>
#include <QPointer>

#include <memory>

class BudgetGuard;
class BudgetWarnings;
class Clock;
class ConnectionCheckpoints;
class ConnectionLog;
class DialUp;
class EventPump;
class MeterTrayIcon;
class Monitor;
class Prompts;
class SettingsStore;
class StatusModel;
class UsageWindowOpener;
struct AppState;

// The outside world as the program reaches it.
struct ProgramPorts
{
    const Clock &clock;
    DialUp &dialUp;
    EventPump &pump;
    Prompts &prompts;
    SettingsStore &store;
};

// One run of the program after the splash: the state, the models, the monitor and the main
// window, wired together; MeExit for every way out.
class Program final : public QObject, public ExitSteps
{
    Q_OBJECT

public:
    Program(const ProgramPorts &ports, int platformCode);
    ~Program() override;

    // The main window's load, in its fixed order; the window is not shown yet.
    void LoadMainWindow();
    // Shows the main window and starts the monitor's timer.
    void start();
    // The close path of a shutdown, logout or Ctrl+C: the same as the close box. Repeated
    // while the exit waits, it ends the program once the totals are saved.
    void requestClose();
    // A second start: the main window comes to the front, restored if minimized.
    void raiseWindow();

    bool MeExit();

    AppState &state() { return *m_state; }
    frmMain &window() { return *m_window; }
    StatusModel &status() { return *m_status; }
    ConnectionLog &log() { return *m_log; }
    Monitor &monitor() { return *m_monitor; }
    BudgetGuard &budgetGuard() { return *m_budgetGuard; }
    BudgetWarnings &budgetWarnings() { return *m_budgetWarnings; }
    MeterTrayIcon &trayIcon() { return *m_tray; }
    // Holds back the window's commands, and the boxes told, while a monitor tick runs.
    TickGate &gate() { return *m_gate; }

    QString connectName() const override;
    void saveTotals() override;
    void storeWindowPosition() override;
    void closeOtherWindows() override;
    void showHangUpWait(bool waiting) override;

private:
    void placeWindow();
    bool exitFromWindow();
    std::function<void()> outsideTick(std::function<void()> command);
    void openUsage();
    void openTariffDialog();
    void openAbout();

    ProgramPorts m_ports;
    std::unique_ptr<AppState> m_state;
    std::unique_ptr<StatusModel> m_status;
    std::unique_ptr<ConnectionLog> m_log;
    std::unique_ptr<ConnectionCheckpoints> m_checkpoints;
    std::unique_ptr<Monitor> m_monitor;
    std::unique_ptr<BudgetGuard> m_budgetGuard;
    BudgetWarnings *m_budgetWarnings = nullptr;
    MeterTrayIcon *m_tray = nullptr;
    std::unique_ptr<ExitSequence> m_exit;
    std::unique_ptr<TickGate> m_gate;
    QPointer<frmMain> m_window;
    std::unique_ptr<UsageWindowOpener> m_usage;
};
