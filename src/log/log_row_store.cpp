#include "log_row_store.h"

#include <limits>

namespace {

constexpr qsizetype MaxArenaBytes = std::numeric_limits<quint32>::max();

// Drops an incomplete UTF-8 sequence left at the end of a value cut at MaxValueBytes.
qsizetype completeUtf8Length(const char *value, qsizetype length)
{
    qsizetype start = length;
    while (start > 0 && (uchar(value[start - 1]) & 0xC0) == 0x80 && length - start < 3)
        --start;
    if (start == 0)
        return length;
    const uchar lead = uchar(value[start - 1]);
    const qsizetype need = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    return length - start + 1 < need ? start - 1 : length;
}

} // namespace

LogRow LogRowStore::row(qsizetype index) const
{
    return {rows[index].icon, value(index, 0), value(index, 1), value(index, 2), value(index, 3),
            value(index, 4)};
}

QString LogRowStore::value(qsizetype index, int column) const
{
    const PackedRow &packed = rows[index];
    qsizetype offset = packed.offset;
    for (int c = 0; c < column; ++c)
        offset += packed.length[c];
    return QString::fromUtf8(arena.constData() + offset, packed.length[column]);
}

void LogRowStore::append(const LogRow &row)
{
    beginRow();
    for (const QString *value : {&row.c1, &row.c2, &row.c3, &row.c4, &row.c5}) {
        addToValue(value->toUtf8());
        endValue();
    }
    const qsizetype before = rows.size();
    endRow();
    if (rows.size() > before)
        rows.last().icon = row.icon;
}

void LogRowStore::removeLast()
{
    arena.truncate(rows.last().offset);
    rows.removeLast();
}

void LogRowStore::clear()
{
    arena.clear();
    rows.clear();
}

void LogRowStore::take(LogRowStore &&other)
{
    if (rows.isEmpty()) {
        arena.swap(other.arena);
        rows.swap(other.rows);
    } else {
        const qsizetype base = arena.size();
        if (base + other.arena.size() > MaxArenaBytes)
            return;
        arena.append(other.arena);
        rows.reserve(rows.size() + other.rows.size());
        for (PackedRow packed : std::as_const(other.rows)) {
            packed.offset += quint32(base);
            rows.append(packed);
        }
    }
    arena.squeeze();
    rows.squeeze();
    other.clear();
}

void LogRowStore::reserve(qsizetype rowCount, qsizetype textBytes)
{
    rows.reserve(rowCount);
    arena.reserve(qMin(textBytes, MaxArenaBytes));
}

void LogRowStore::beginRow()
{
    building = {};
    building.offset = quint32(qMin(arena.size(), MaxArenaBytes));
    buildingColumn = 0;
    valueStart = arena.size();
}

void LogRowStore::addToValue(QByteArrayView bytes)
{
    if (buildingColumn >= 5)
        return;
    const qsizetype room =
        qMin(MaxValueBytes - (arena.size() - valueStart), MaxArenaBytes - arena.size());
    arena.append(bytes.first(qBound(qsizetype(0), bytes.size(), room)));
}

void LogRowStore::endValue()
{
    if (buildingColumn >= 5)
        return;
    qsizetype length = arena.size() - valueStart;
    if (length == MaxValueBytes || arena.size() == MaxArenaBytes) {
        length = completeUtf8Length(arena.constData() + valueStart, length);
        arena.truncate(valueStart + length);
    }
    building.length[buildingColumn++] = quint16(length);
    valueStart = arena.size();
}

void LogRowStore::endRow()
{
    if (building.offset == MaxArenaBytes) {
        arena.truncate(building.offset);
        return;
    }
    building.icon = building.length[0] == 0 ? LogIcon::Null : LogIcon::Used;
    rows.append(building);
}
