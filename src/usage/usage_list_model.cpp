/*
 * Serves fixed columns and rows of text to a Qt item view as a flat, read-only table. Each count,
 * cell, header and alignment the view asks for comes straight from the two lists copied in at
 * construction. The helper methods give the view its starting column widths, the columns it may
 * cut, and the row to select.
 */
#include "usage_list_model.h"

UsageListModel::UsageListModel(const QList<ListColumn> &columns, const QList<QStringList> &rows, QObject *parent)
    : QAbstractTableModel(parent), columns_(columns), rows_(rows)
{
}

int UsageListModel::rowCount(const QModelIndex &parent) const
{
    // A valid parent asks for a row's children, and a flat list has none.
    return parent.isValid() ? 0 : int(rows_.size());
}

int UsageListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(columns_.size());
}

QVariant UsageListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rows_.size() || index.column() >= columns_.size())
        return {};
    if (role == Qt::DisplayRole)
        return rows_[index.row()].value(index.column());
    if (role == Qt::ToolTipRole && columns_[index.column()].elides)
        return rows_[index.row()].value(index.column());
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(columns_[index.column()].alignment | Qt::AlignVCenter);
    return {};
}

bool UsageListModel::columnElides(int column) const
{
    return columns_.value(column).elides;
}

QVariant UsageListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= columns_.size())
        return {};
    if (role == Qt::DisplayRole)
        return columns_[section].header;
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(columns_[section].alignment | Qt::AlignVCenter);
    return {};
}

int UsageListModel::columnWidthPixels(int column) const
{
    // 1440 units give 96 pixels.
    return columns_.value(column).widthTwips / 15;
}

int UsageListModel::selectedRow() const
{
    return int(rows_.size()) - 1;
}
