#pragma once

#include "clock.h"

#include <QObject>
#include <QString>

class DialUp;
class Prompts;
class QMenu;
class QSystemTrayIcon;
class QWidget;
class StatusModel;
struct AppState;

// The tooltip: the followed entry, the segment's time and charge, the entry's month total and
// its month-end estimate, and the budget's progress where it has one; while idle, the month's
// total and estimate over all entries.
QString TrayToolTip(const AppState &state, const StatusModel &status, const QDate &today,
                    const QString &budgetProgress = QString());

// The meter in the desktop's tray: idle or connected, the tooltip above, and a menu to show
// the window, hang up (asked as at exit) and exit. It is shown in whatever tray the desktop
// has, from when the tray starts until it ends.
class MeterTrayIcon : public QObject
{
    Q_OBJECT

public:
    MeterTrayIcon(const AppState &state, const StatusModel &status, const Clock &clock,
                  DialUp &dialUp, Prompts &prompts, QWidget &window, QObject *parent = nullptr);

    QSystemTrayIcon *icon() const { return m_icon; }
    QMenu *menu() const { return m_menu; }
    // Asks the exit's question and hangs the line up on はい.
    void hangUp();
    // The budget guard's progress text, a line of the tooltip while connected.
    void setBudgetProgress(const QString &text);

Q_SIGNALS:
    void showWindowRequested();
    void hangUpRequested();
    void exitRequested();

private:
    void refresh();

    const AppState &m_state;
    const StatusModel &m_status;
    const Clock &m_clock;
    DialUp &m_dialUp;
    Prompts &m_prompts;
    QSystemTrayIcon *m_icon = nullptr;
    QMenu *m_menu = nullptr;
    bool m_connected = false;
    QString m_budgetProgress;
};
