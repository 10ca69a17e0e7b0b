#pragma once

#include "log_row.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>

#include <cstdlib>
#include <memory>
#include <vector>

// Rows held compactly in one arena of bytes, with the arena offset of each row (4 bytes a
// row). A row is a byte for its icon and which values are packed, then its five values in
// order. The date and time and the connection time are kept as their digits, two to a byte,
// and a charge without its yen sign. Every other value is a number: an entry name, charge or
// remark seen before is the number of its one stored copy (the log repeats a few names and
// sums a million times), any other value its length before its UTF-8 bytes. A million rows
// take about 20 MB.
class LogRowStore
{
public:
    static constexpr int MaxValueBytes = 0xFFFF;

    qsizetype size() const { return qsizetype(starts.size()); }
    bool isEmpty() const { return starts.empty(); }
    LogRow row(qsizetype index) const;
    QString value(qsizetype index, int column) const;
    LogIcon icon(qsizetype index) const;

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
    struct Free
    {
        void operator()(char *bytes) const { std::free(bytes); }
    };

    void growArena(qsizetype needed);
    // Packs the value just ended in place; its length after.
    qsizetype packValue(int column, qsizetype length);
    // The number of the value's stored copy, storing it while there is room; -1 when none.
    qsizetype internedNumber(int column, QByteArrayView value);
    void setIcon(qsizetype index, LogIcon icon);

    // malloc'd so that growing a large arena is a realloc, which remaps instead of copying.
    std::unique_ptr<char, Free> arena;
    qsizetype arenaSize = 0;
    qsizetype arenaCapacity = 0;
    std::vector<quint32> starts;
    // Stored copies of repeated values, by number.
    std::vector<QByteArray> interned;
    QHash<QByteArray, qsizetype> internedNumbers;
    qsizetype rowStart = 0;
    quint8 head = 0;
    bool firstValueEmpty = false;
    bool rowTooLarge = false;
    int buildingColumn = 0;
    qsizetype valueStart = 0;
};
