/*
 * Turns BudgetGuard's signals into what the user sees. The constructor adds a status-bar label
 * that follows progressChanged and wires thresholdReached to tell. For a notice that hangs up,
 * tell opens a non-modal countdown window; otherwise it sends a passing notice. A passing notice
 * goes to the desktop service when it is available, and otherwise, like a notice the service
 * refuses, to a tray balloon or a non-blocking message box. The countdown window, and a lasting
 * desktop notice when the service was there at its start, both follow countdownChanged and close
 * on countdownEnded. Cancelling either one reaches keepLine.
 */
#include "budget_warnings.h"

#include "budget_guard.h"
#include "desktop_notifications.h"
#include "text_forms.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QStatusBar>
#include <QSystemTrayIcon>
#include <QVBoxLayout>

namespace {
const QString Title = QStringLiteral("Kavelin");
const QString KeepConnectionText = QStringLiteral("接続を続ける");
constexpr int NotificationMs = 10000;
}

QString BudgetNoticeText(const BudgetNotice &notice)
{
    // At or above BudgetGuard::LimitPercent the text says the budget is reached; below it the
    // percent is named, so 80 gives the wording with 80%.
    const QString reached = notice.percent >= BudgetGuard::LimitPercent
        ? QStringLiteral("予算に達しました")
        : QStringLiteral("予算の%1%に達しました").arg(notice.percent);
    return QStringLiteral("%1 の今月の料金が%2（%3 / 予算 %4）。")
        .arg(notice.entryName, reached, FormatYen(notice.total), FormatYen(notice.budget));
}

QString BudgetCountdownText(int secondsLeft)
{
    return QStringLiteral("あと %1 秒で切断します。").arg(secondsLeft);
}

BudgetWarnings::BudgetWarnings(BudgetGuard &guard, QMainWindow &window, QObject *parent)
    : QObject(parent), guard(guard), window(window)
{
    note = new QLabel(&window);
    note->setObjectName(QStringLiteral("sbBudgetNote"));
    window.statusBar()->addPermanentWidget(note);
    // Each change reads the text from guard.progressText(); the lambda takes nothing from the
    // signal.
    connect(&guard, &BudgetGuard::progressChanged, note,
            [this] { note->setText(this->guard.progressText()); });
    connect(&guard, &BudgetGuard::thresholdReached, this, &BudgetWarnings::tell);
    connect(&guard, &BudgetGuard::countdownChanged, this, &BudgetWarnings::showSecondsLeft);
    // The window is closed only if it still exists, and the lasting notice is closed only if this
    // countdown put one up.
    connect(&guard, &BudgetGuard::countdownEnded, this, [this] {
        if (countdown)
            countdown->close();
        if (countdownNotified)
            desktop->closeLasting();
        countdownNotified = false;
    });
    desktop = new DesktopNotifications(this);
    // A notice the service rejects falls back to the tray or a message box under this object's own
    // Title; the summary passed back is not used.
    connect(desktop, &DesktopNotifications::refused, this,
            [this](const QString &, const QString &body) { notifyHere(body); });
    connect(desktop, &DesktopNotifications::lastingActionChosen, this, &BudgetWarnings::keepLine);
}

void BudgetWarnings::setTrayIcon(QSystemTrayIcon *icon)
{
    // The QPointer turns a deleted icon into null, so trayCarriesMessages then reports false.
    tray = icon;
}

void BudgetWarnings::tell(const BudgetNotice &notice)
{
    const QString text = BudgetNoticeText(notice);
    // Only a hang-up notice gets the countdown, which builds its own headline, so the text made
    // above serves just the passing notice.
    if (notice.hangsUp)
        showCountdown(notice);
    else
        notify(text);
}

bool BudgetWarnings::trayCarriesMessages() const
{
    // The icon waits while no tray runs: its balloons would reach nobody then.
    return tray && tray->isVisible() && QSystemTrayIcon::isSystemTrayAvailable()
        && QSystemTrayIcon::supportsMessages();
}

void BudgetWarnings::notify(const QString &text)
{
    // available() asks the session bus on every call, so a service that starts or stops later is
    // noticed.
    if (DesktopNotifications::available())
        desktop->notify(Title, text, DesktopNotifications::Urgency::Normal, NotificationMs);
    else
        notifyHere(text);
}

void BudgetWarnings::notifyHere(const QString &text)
{
    if (trayCarriesMessages()) {
        tray->showMessage(Title, text, QSystemTrayIcon::Warning, NotificationMs);
        return;
    }
    // Last resort: a non-modal box owned by the main window that deletes itself on close, so it
    // never blocks and several can stand at once.
    auto *box = new QMessageBox(QMessageBox::Warning, Title, text, QMessageBox::Ok, &window);
    box->setObjectName(QStringLiteral("BudgetNotice"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::NonModal);
    box->show();
}

void BudgetWarnings::keepLine()
{
    // Guarded by countingDown(), so a rejected window or a late action outside a countdown calls
    // nothing on the guard.
    if (guard.countingDown())
        guard.keepConnection();
}

void BudgetWarnings::showCountdown(const BudgetNotice &notice)
{
    if (countdown) {
        // Closed for the new countdown, not by the user.
        countdown->disconnect(this);
        // Closing a visible QDialog emits rejected; without the disconnect above, that would reach
        // keepLine and cancel the countdown just starting.
        countdown->close();
    }
    auto *dialog = new QDialog(&window);
    dialog->setObjectName(QStringLiteral("BudgetCountdown"));
    dialog->setWindowTitle(Title + QStringLiteral(" - 予算"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::NonModal);
    // Stored because every tick in showSecondsLeft rebuilds the text from this headline plus the
    // seconds left.
    countdownHeadline = BudgetNoticeText(notice);
    auto *text = new QLabel(dialog);
    text->setObjectName(QStringLiteral("LabelCountdown"));
    auto *buttons = new QDialogButtonBox(dialog);
    // Rejecting the dialog is the one path that keeps the line: Esc and the close box reject it,
    // and the keep button is connected to reject below.
    QPushButton *keep = buttons->addButton(KeepConnectionText, QDialogButtonBox::RejectRole);
    keep->setObjectName(QStringLiteral("CommandKeepConnection"));
    keep->setDefault(true);
    // Space and Enter on the window as it opens keep the line; nothing hangs up by surprise.
    keep->setFocus();
    QPushButton *hangUp = buttons->addButton(QStringLiteral("今すぐ切断"), QDialogButtonBox::DestructiveRole);
    hangUp->setObjectName(QStringLiteral("CommandHangUpNow"));
    // Without auto-default, Enter still goes to the keep button even while this button has focus.
    hangUp->setAutoDefault(false);
    // The click goes straight to the guard; it neither accepts nor rejects the dialog, so keepLine
    // is not reached.
    connect(hangUp, &QPushButton::clicked, &guard, &BudgetGuard::hangUpNow);
    // The keep button, Esc and the close box all cancel the hang-up. The window closes
    // by itself when the countdown is over, which keeps nothing.
    connect(keep, &QPushButton::clicked, dialog, &QDialog::reject);
    connect(dialog, &QDialog::rejected, this, &BudgetWarnings::keepLine);
    auto *layout = new QVBoxLayout(dialog);
    layout->addWidget(text);
    layout->addWidget(buttons);
    countdown = dialog;
    countdownText = text;
    // Decided once per countdown: if the service is there now, each tick also updates a lasting
    // desktop notice, and no tray balloon is shown.
    countdownNotified = DesktopNotifications::available();
    // Fills the label with the current seconds before the window appears.
    showSecondsLeft(guard.secondsLeft());
    dialog->show();
    dialog->raise();
    // A balloon cannot change while it stands, so it leaves the seconds to the window.
    if (!countdownNotified && trayCarriesMessages())
        tray->showMessage(Title, countdownHeadline, QSystemTrayIcon::Critical, NotificationMs);
}

void BudgetWarnings::showSecondsLeft(int seconds)
{
    // For 30 seconds left: the headline, a newline and the countdown sentence with 30; the lasting
    // notice gets a timeout of 30 × 1000 = 30000 ms.
    const QString text = countdownHeadline + u'\n' + BudgetCountdownText(seconds);
    if (countdownText)
        countdownText->setText(text);
    // It goes by itself when the countdown would have ended.
    if (countdownNotified)
        desktop->showLasting(Title, text, seconds * 1000, KeepConnectionText);
}
