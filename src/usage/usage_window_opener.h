#pragma once

#include <QDate>
#include <QPointer>

class QWidget;
class MDIFormViewMoney;
struct ConnectionTable;

// The main window's handle on its usage window: opens it on the menu command, shows the
// same window again while it is open, and closes it when the program exits.
class UsageWindowOpener
{
public:
    explicit UsageWindowOpener(QWidget *mainWindow);

    // The command "使用料金(&U)": loads and fills the window when it is not open, loads the
    // missing chart windows for slots 0 to EntryCount - 1, tiles and shows them; the month-end
    // estimates are taken on the day today.
    void ShowUsageWindow(const ConnectionTable &table, const QDate &today);
    // Closes the window and its chart windows, if open.
    void closeUsageWindow();
    // The open window, or null.
    MDIFormViewMoney *window() const;

private:
    QWidget *mainWindow_;
    QPointer<MDIFormViewMoney> window_;
    bool opening_ = false;
};
