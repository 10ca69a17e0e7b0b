#include "usage_window_opener.h"

#include "usage_window.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScopedValueRollback>

namespace {

// Busy cursor for the length of a scope.
class BusyCursor
{
public:
    BusyCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QGuiApplication::restoreOverrideCursor(); }
    BusyCursor(const BusyCursor &) = delete;
    BusyCursor &operator=(const BusyCursor &) = delete;
};

} // namespace

UsageWindowOpener::UsageWindowOpener(QWidget *mainWindow) : mainWindow_(mainWindow)
{
}

void UsageWindowOpener::ShowUsageWindow(const ConnectionTable &table, const QDate &today)
{
    // Pending events run while the window opens; a second command then is not a second opening.
    if (opening_)
        return;
    const QScopedValueRollback guard(opening_, true);
    const BusyCursor busy;
    // A window closed a moment ago is hidden and waits for deletion: make a fresh one.
    if (window_ && window_->isHidden())
        delete window_.data();
    if (!window_)
        window_ = new MDIFormViewMoney(table, today, mainWindow_);
    window_->loadChartWindows(table);
    window_->tileChartWindows();
    window_->hide();
    QCoreApplication::processEvents();
    if (!window_)
        return;
    window_->show();
    window_->raise();
    window_->activateWindow();
    window_->tileChartWindows();
    window_->showChartWindows();
    window_->tileChartWindows();
}

void UsageWindowOpener::closeUsageWindow()
{
    if (window_)
        window_->close();
}

MDIFormViewMoney *UsageWindowOpener::window() const
{
    return window_ && !window_->isHidden() ? window_.data() : nullptr;
}
