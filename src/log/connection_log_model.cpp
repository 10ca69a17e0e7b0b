/*
 * A table model over a LogRowStore with five fixed columns, which also tracks one selected row and
 * whether the log commands are enabled. Each append or removal is wrapped in Qt's begin/end insert
 * or remove calls, and the selection is updated only after the rows exist. Both the selection and
 * the enabled flag emit their change signal only when the value really changes.
 */
#include "connection_log_model.h"

namespace {

const QString Headings[5] = {QStringLiteral(u"         接続日時"), QStringLiteral(u"接続先"),
                             QStringLiteral(u"接続時間"), QStringLiteral(u"料金   "),
                             QStringLiteral(u"　　備考")};

Qt::Alignment columnAlignment(int column)
{
    switch (column) {
    case 2:
        return Qt::AlignHCenter | Qt::AlignVCenter;
    case 3:
        return Qt::AlignRight | Qt::AlignVCenter;
    default:
        return Qt::AlignLeft | Qt::AlignVCenter;
    }
}

// Windows wrote the yen sign of an amount as byte 0x5C ("\1,500"), which a Japanese system
// shows as a yen sign; rows carried over from it show the sign of the rows written here.
QString shownCharge(QString text)
{
    const qsizetype sign = text.startsWith(u'-') ? 1 : 0;
    // For "-\1,500", sign is 1, text[1] is a backslash and text[2] is a digit, so the result is
    // "-￥1,500". A lone "\" or "-\" is left as it is.
    if (text.size() > sign + 1 && text[sign] == u'\\' && text[sign + 1].isDigit())
        text[sign] = u'￥';
    return text;
}

} // namespace

ConnectionLogModel::ConnectionLogModel(QObject *parent) : QAbstractTableModel(parent) {}

int ConnectionLogModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(store.size());
}

int ConnectionLogModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 5;
}

QVariant ConnectionLogModel::data(const QModelIndex &index, int role) const
{
    // Rejects an index that is invalid, out of range, or belongs to another model, so store is
    // never read past its end.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    switch (role) {
    case Qt::DisplayRole:
        if (index.column() == 3)
            return shownCharge(store.value(index.row(), 3));
        return store.value(index.row(), index.column());
    case Qt::ToolTipRole: {
        // A cell too narrow for its text shows it cut; the tooltip shows it whole.
        const QVariant text = data(index, Qt::DisplayRole);
        return text.toString().isEmpty() ? QVariant() : text;
    }
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(columnAlignment(index.column()));
    case IconKeyRole:
        return LogIconKey(store.icon(index.row()));
    default:
        return {};
    }
}

QVariant ConnectionLogModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= 5)
        return {};
    if (role == Qt::DisplayRole)
        return Headings[section];
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(columnAlignment(section));
    return {};
}

LogRow ConnectionLogModel::rowAt(int row) const
{
    return store.row(row);
}

void ConnectionLogModel::appendRow(const LogRow &row)
{
    const int at = int(store.size());
    beginInsertRows({}, at, at);
    store.append(row);
    endInsertRows();
    // This must come after the append, because setSelectedRow turns any row at or past
    // store.size() into -1.
    setSelectedRow(at);
}

void ConnectionLogModel::appendRows(LogRowStore &&rows)
{
    if (rows.isEmpty())
        return;
    const int at = int(store.size());
    beginInsertRows({}, at, at + int(rows.size()) - 1);
    store.take(std::move(rows));
    endInsertRows();
    setSelectedRow(int(store.size()) - 1);
}

void ConnectionLogModel::removeLastRow()
{
    if (store.isEmpty())
        return;
    const int last = int(store.size()) - 1;
    beginRemoveRows({}, last, last);
    store.removeLast();
    endRemoveRows();
    // Only the last row goes away, so any other selected index still points at the same row.
    if (selected == last)
        setSelectedRow(-1);
}

void ConnectionLogModel::clear()
{
    beginResetModel();
    store.clear();
    endResetModel();
    setSelectedRow(-1);
}

void ConnectionLogModel::setSelectedRow(int row)
{
    // An out-of-range value is taken as no selection: 5 on a three-row store becomes -1.
    if (row < -1 || row >= store.size())
        row = -1;
    if (row == selected)
        return;
    selected = row;
    Q_EMIT selectedRowChanged(selected);
}

void ConnectionLogModel::setLogCommandsEnabled(bool enabled)
{
    if (enabled == commandsEnabled)
        return;
    commandsEnabled = enabled;
    Q_EMIT logCommandsEnabledChanged(enabled);
}
