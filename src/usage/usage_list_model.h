#pragma once

#include "usage_figures.h"

#include <QAbstractTableModel>

// A read-only report list: fixed columns with their headers and alignments, rows of text.
class UsageListModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    UsageListModel(const QList<ListColumn> &columns, const QList<QStringList> &rows, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // Width in pixels at 96 dots per inch (15 units of 1/1440 inch to a pixel).
    int columnWidthPixels(int column) const;
    // True for a column whose long texts may be cut (ListColumn::elides).
    bool columnElides(int column) const;
    // The row that is selected after filling: the last one added, or -1 when empty.
    int selectedRow() const;

private:
    QList<ListColumn> columns_;
    QList<QStringList> rows_;
};
