#pragma once

#include "log_row.h"

#include <QByteArrayView>

#include <cstdlib>
#include <memory>
#include <vector>

// Rows held compactly: the five values of every row as UTF-8 in one arena, and per row
// its arena offset, five lengths, icon and packed forms (16 bytes). The date and time and
// the connection time are kept as their digits, two to a byte, and a charge without its
// yen sign. A million rows fit in well under 100 MB, where a million LogRow values would
// take several times that.
class LogRowStore
{
public:
    static constexpr int MaxValueBytes = 0xFFFF;

    qsizetype size() const { return qsizetype(rows.size()); }
    bool isEmpty() const { return rows.empty(); }
    LogRow row(qsizetype index) const;
    QString value(qsizetype index, int column) const;
    LogIcon icon(qsizetype index) const { return rows[size_t(index)].icon; }

    // Past 4 GiB of text a row is no longer kept.
    void append(const LogRow &row);
    void removeLast();
    void clear();
    // Moves other's rows to the end of this store.
    void take(LogRowStore &&other);
    // Room for what a file is expected to hold; pages stay unused until written.
    void reserve(qsizetype rowCount, qsizetype textBytes);

    // Building a row value by value, for the file reader: bytes are UTF-8.
    void beginRow();
    void addToValue(QByteArrayView bytes);
    void endValue();
    // Keeps the row; its icon follows from its first value.
    void endRow();

private:
    struct PackedRow
    {
        quint32 offset;
        quint16 length[5];
        LogIcon icon;
        quint8 packed; // a bit per column kept in a packed form
    };
    struct Free
    {
        void operator()(char *bytes) const { std::free(bytes); }
    };

    void growArena(qsizetype needed);
    // Packs the value just ended in place where it has a packed form; its length after.
    qsizetype packValue(int column, qsizetype length);

    // malloc'd so that growing a large arena is a realloc, which remaps instead of copying.
    std::unique_ptr<char, Free> arena;
    qsizetype arenaSize = 0;
    qsizetype arenaCapacity = 0;
    std::vector<PackedRow> rows;
    PackedRow building {};
    int buildingColumn = 0;
    qsizetype valueStart = 0;
};
