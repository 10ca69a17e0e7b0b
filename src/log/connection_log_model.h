#pragma once

#include "log_row.h"
#include "log_row_store.h"

#include <QAbstractTableModel>

// Column widths of the list in 1/1440 inch, in column order.
inline constexpr int LogColumnWidthsTwips[5] = {2100, 2800, 1100, 900, 1100};

// The rows of the log list ListView1, the row the program selected last, and whether the
// two log commands (save as, delete) are enabled.
class ConnectionLogModel : public QAbstractTableModel
{
    Q_OBJECT
    Q_PROPERTY(int selectedRow READ selectedRow WRITE setSelectedRow NOTIFY selectedRowChanged)
    Q_PROPERTY(bool logCommandsEnabled READ logCommandsEnabled WRITE setLogCommandsEnabled
                   NOTIFY logCommandsEnabledChanged)

public:
    // data(IconKeyRole) gives the row's icon key ("NULL", "使用済", "使用中") in every column.
    enum Role { IconKeyRole = Qt::UserRole + 1 };

    explicit ConnectionLogModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    LogRow rowAt(int row) const;
    // Adds a row at the end and selects it.
    void appendRow(const LogRow &row);
    // Adds many rows with one insertion and selects the last.
    void appendRows(LogRowStore &&rows);
    // Removes the last row when there is one.
    void removeLastRow();
    void clear();

    // -1 when no row is selected.
    int selectedRow() const { return selected; }
    void setSelectedRow(int row);
    bool logCommandsEnabled() const { return commandsEnabled; }
    void setLogCommandsEnabled(bool enabled);

Q_SIGNALS:
    void selectedRowChanged(int row);
    void logCommandsEnabledChanged(bool enabled);

private:
    LogRowStore store;
    int selected = -1;
    bool commandsEnabled = false;
};
