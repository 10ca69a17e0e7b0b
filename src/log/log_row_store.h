#pragma once

#include "log_row.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

// Rows held compactly: the five values of every row as UTF-8 in one arena, and per row
// its arena offset, five lengths and icon (16 bytes). A million rows fit in well under
// 100 MB, where a million LogRow values would take several times that.
class LogRowStore
{
public:
    static constexpr int MaxValueBytes = 0xFFFF;

    qsizetype size() const { return rows.size(); }
    bool isEmpty() const { return rows.isEmpty(); }
    LogRow row(qsizetype index) const;
    QString value(qsizetype index, int column) const;
    LogIcon icon(qsizetype index) const { return rows[index].icon; }

    // Past 4 GiB of text a row is no longer kept.
    void append(const LogRow &row);
    void removeLast();
    void clear();
    // Moves other's rows to the end of this store.
    void take(LogRowStore &&other);
    void reserve(qsizetype rowCount, qsizetype textBytes);

    // Building a row value by value, for the file reader: bytes are UTF-8.
    void beginRow();
    void addToValue(QByteArrayView bytes);
    void endValue();
    // A row with any value is kept; its icon follows from its first value.
    void endRow();

private:
    struct PackedRow
    {
        quint32 offset;
        quint16 length[5];
        LogIcon icon;
    };

    QByteArray arena;
    QList<PackedRow> rows;
    PackedRow building {};
    int buildingColumn = 0;
    qsizetype valueStart = 0;
    bool buildingAny = false;
};
