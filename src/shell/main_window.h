#pragma once

#include <QMainWindow>

#include <array>
#include <functional>

class QAction;
class QGroupBox;
class QLabel;
class QPushButton;
class QTimer;
class QTreeView;

// Twips (1/1440 inch) to pixels at 96 dots per inch.
constexpr int TwipsPerPixel = 15;

// The main window: status panel, all-entries totals, meter, log list, exit button, menus.
// It shows what the models say and hands every command to the program.
class frmMain : public QMainWindow
{
    Q_OBJECT

public:
    explicit frmMain(QWidget *parent = nullptr);

    // Runs MeExit for all three ways out; true lets the program end.
    void setExitHandler(std::function<bool()> handler);
    // A command with a handler is enabled; without one it stays present and disabled.
    void setUsageHandler(std::function<void()> handler);
    void setRateHandler(std::function<void()> handler);
    void setAboutHandler(std::function<void()> handler);

    // EnableFigureFrames: the seven frames and labels of the connection panel.
    void EnableFigureFrames(bool on);
    // StartMeter / StopMeter: Timer2 at one second, or stopped with the resting picture shown.
    void StartMeter();
    void StopMeter();
    int MeterFrame() const { return m_meterFrame; }
    void setMeterFrame(int frame) { m_meterFrame = frame; }

    QLabel *label(const char *name) const;
    QTreeView *logList() const { return m_listView; }
    QLabel *statusText() const { return m_statusText; }
    QAction *logSaveAsAction() const { return m_logSaveAs; }
    QAction *logDeleteAction() const { return m_logDelete; }

protected:
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;

Q_SIGNALS:
    // The window was minimized or restored.
    void minimizedChanged(bool minimized);
    // The log commands of the menu were chosen.
    void logSaveAsRequested();
    void logDeleteRequested();

private:
    void buildMenus();
    void buildConnectionPanel(QWidget *central);
    void buildTotalsPanel(QWidget *central);
    void buildMeter(QWidget *central);
    void buildLogList(QWidget *central);
    void meterTick();
    void exitCommand();

    std::function<bool()> m_exitHandler;
    std::function<void()> m_usageHandler;
    std::function<void()> m_rateHandler;
    std::function<void()> m_aboutHandler;
    bool m_leaving = false;

    QList<QWidget *> m_figureWidgets;
    std::array<QLabel *, 11> m_meterPictures {};
    QTimer *m_timer2 = nullptr;
    int m_meterFrame = 0;

    QTreeView *m_listView = nullptr;
    QLabel *m_statusText = nullptr;
    QPushButton *m_commandExit = nullptr;
    QAction *m_exit = nullptr;
    QAction *m_usage = nullptr;
    QAction *m_logSaveAs = nullptr;
    QAction *m_logDelete = nullptr;
    QAction *m_rate = nullptr;
    QAction *m_about = nullptr;
};
