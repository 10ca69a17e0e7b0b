#pragma once

#include <QMainWindow>

#include <functional>
#include <utility>
#include <vector>

class ConnectionLogModel;
class ElidedLabel;
class FigureLabel;
class MeterView;
class QAction;
class QGroupBox;
class QLabel;
class QPushButton;
class QTableView;
class StatusModel;

// Twips (1/1440 inch) to pixels at 96 dots per inch.
constexpr int TwipsPerPixel = 15;

// The main window: status panel, all-entries totals, meter, log list, exit button, menus.
// It shows what the models say and hands every command to the program.
class frmMain : public QMainWindow
{
    Q_OBJECT

public:
    explicit frmMain(QWidget *parent = nullptr);

    // Runs MeExit for all three ways out; true lets the program end, false keeps the window.
    void setExitHandler(std::function<bool()> handler);
    // The exit button and "終了(&X)": the exit handler, and on true the window closes.
    void exitCommand();
    // A command with a handler is enabled; without one it stays present and disabled.
    // "切断(&H)" is enabled only while a line is up.
    void setHangUpHandler(std::function<void()> handler);
    void setUsageHandler(std::function<void()> handler);
    void setRateHandler(std::function<void()> handler);
    void setAboutHandler(std::function<void()> handler);

    // The status panel, the meter, the status bar and the caption follow the model; the
    // window tells it when it is minimized or restored.
    void bindStatus(StatusModel &status);
    // ListView1 shows the log rows with their icons and selected row; the log commands follow
    // the model's enabled state.
    void bindLog(ConnectionLogModel &log);

    QLabel *label(const char *name) const;
    // The meter picture on show, 0 (at rest) to 10.
    int shownMeterPicture() const;
    QTableView *logList() const { return m_listView; }
    QLabel *statusText() const { return m_statusText; }
    // A lasting notice at the status bar's right, beside the monitor's own text.
    QLabel *noticeText() const { return m_noticeText; }
    void showNotice(const QString &text);
    QAction *logSaveAsAction() const { return m_logSaveAs; }
    QAction *logDeleteAction() const { return m_logDelete; }

protected:
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;

Q_SIGNALS:
    // The log commands of the menu were chosen.
    void logSaveAsRequested();
    void logDeleteRequested();

private:
    void buildMenus();
    void buildConnectionPanel(QWidget *central);
    void buildTotalsPanel(QWidget *central);
    void buildMeter(QWidget *central);
    void buildLogList(QWidget *central);
    void showTexts();
    void enableFigureFrames(bool enabled);
    void selectLogRow(int row);

    std::function<bool()> m_exitHandler;
    std::function<void()> m_usageHandler;
    std::function<void()> m_rateHandler;
    std::function<void()> m_aboutHandler;
    std::function<void()> m_hangUpHandler;
    bool m_lineUp = false;
    bool m_leaving = false;

    StatusModel *m_status = nullptr;
    QList<QWidget *> m_figureWidgets;
    // The figure labels and the texts of the model they show.
    std::vector<std::pair<FigureLabel *, QString (StatusModel::*)() const>> m_figureLabels;
    ElidedLabel *m_connectName = nullptr;
    MeterView *m_meter = nullptr;

    QTableView *m_listView = nullptr;
    QLabel *m_statusText = nullptr;
    QLabel *m_noticeText = nullptr;
    QPushButton *m_commandExit = nullptr;
    QAction *m_exit = nullptr;
    QAction *m_usage = nullptr;
    QAction *m_logSaveAs = nullptr;
    QAction *m_logDelete = nullptr;
    QAction *m_rate = nullptr;
    QAction *m_about = nullptr;
    QAction *m_hangUp = nullptr;
};
