#pragma once

#include <QObject>
#include <QPointer>

class BudgetGuard;
class DesktopNotifications;
class QDialog;
class QLabel;
class QMainWindow;
class QSystemTrayIcon;
struct BudgetNotice;

// What the budget guard finds, told to the user without stopping anything: the budget's
// progress in the status bar, a notification through the desktop's notification service where it runs
// (otherwise through the tray icon where there is one, otherwise a window that does not
// block), and at the limit with hang-up a countdown window whose "接続を続ける" button, Esc
// and close box keep the line up and whose "今すぐ切断" hangs it up at once; its notification
// counts down with it and offers "接続を続ける" where the service shows actions.
class BudgetWarnings : public QObject
{
    Q_OBJECT

public:
    BudgetWarnings(BudgetGuard &guard, QMainWindow &window, QObject *parent = nullptr);

    // The tray icon that carries notifications while it is shown; null for none.
    void setTrayIcon(QSystemTrayIcon *tray);

    QDialog *countdownWindow() const { return countdown; }
    QLabel *statusNote() const { return note; }

private:
    void tell(const BudgetNotice &notice);
    bool trayCarriesMessages() const;
    void notify(const QString &text);
    void notifyHere(const QString &text);
    void keepLine();
    void showCountdown(const BudgetNotice &notice);
    void showSecondsLeft(int seconds);

    BudgetGuard &guard;
    QMainWindow &window;
    QPointer<QSystemTrayIcon> tray;
    QLabel *note = nullptr;
    QPointer<QDialog> countdown;
    QPointer<QLabel> countdownText;
    QString countdownHeadline;
    DesktopNotifications *desktop = nullptr;
    // The countdown is shown by the notification service too.
    bool countdownNotified = false;
};

// The texts the user reads.
QString BudgetNoticeText(const BudgetNotice &notice);
QString BudgetCountdownText(int secondsLeft);
