#pragma once

#include "connection_record.h"

#include <QMdiSubWindow>

// FormMDINow1 .. FormMDINow10: the chart window of one slot (slot k is window k + 1),
// showing the month's time and charges of its entry per tariff zone, filled once.
class FormMDINow : public QMdiSubWindow
{
    Q_OBJECT

public:
    FormMDINow(int slot, const ConnectionRecord &record, QWidget *parent = nullptr);

    int slot() const;

Q_SIGNALS:
    // The window was closed and is about to go away.
    void closed(int slot);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    int slot_;
};
