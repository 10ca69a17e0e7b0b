#pragma once

#include "usage_figures.h"

#include <QPointer>
#include <QWidget>

#include <array>

class FormMDINow;
class QFrame;
class QGroupBox;
class QMdiArea;
class QPushButton;

// The usage window: this month's and last month's time and charges of every entry in use,
// a snapshot taken when it is made, and a tiled area holding one chart window per entry.
class MDIFormViewMoney : public QWidget
{
    Q_OBJECT

public:
    // Made as a window of its own, owned by and centred on mainWindow, filled from table; the
    // month-end estimates are taken on the day today.
    MDIFormViewMoney(const ConnectionTable &table, const QDate &today, QWidget *mainWindow);

    // Makes (and so fills) the chart window of every slot 0 .. EntryCount - 1 that has none.
    void loadChartWindows(const ConnectionTable &table);
    // Shows the chart windows in slot order.
    void showChartWindows();
    // Lays the chart windows side by side across the area, none narrower than its captions
    // need nor lower than 120 pixels; the area scrolls when they do not fit. Also run
    // whenever the area changes its size.
    void tileChartWindows();

    FormMDINow *chartWindow(int slot) const;
    QMdiArea *mdiArea() const;

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QWidget *newZoneLegend();
    QWidget *newMainInfo(const ConnectionTable &table, const QDate &today);
    QGroupBox *newMonthLegend();
    QFrame *newList(const QString &caption, const QString &name, const QList<ListColumn> &columns, const QList<QStringList> &rows);
    void centreOn(QWidget *mainWindow);

    QMdiArea *area_ = nullptr;
    QPushButton *CommandOk = nullptr;
    std::array<QPointer<FormMDINow>, SlotCount> chartWindows_;
    bool tiling_ = false;
};
