#include "log_row_store.h"

#include <QStringDecoder>

#include <cstring>
#include <limits>
#include <new>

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
    return {icon(index), value(index, 0), value(index, 1), value(index, 2), value(index, 3),
            value(index, 4)};
}

QString LogRowStore::value(qsizetype index, int column) const
{
    const PackedRow &packed = rows[size_t(index)];
    qsizetype offset = packed.offset;
    for (int c = 0; c < column; ++c)
        offset += packed.length[c];
    // A byte order mark that begins a value is part of it (fromUtf8 would drop it).
    QStringDecoder utf8(QStringDecoder::Utf8,
                        QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    return utf8.decode(QByteArrayView(arena.get() + offset, packed.length[column]));
}

void LogRowStore::append(const LogRow &row)
{
    beginRow();
    for (const QString *value : {&row.c1, &row.c2, &row.c3, &row.c4, &row.c5}) {
        addToValue(value->toUtf8());
        endValue();
    }
    const size_t before = rows.size();
    endRow();
    if (rows.size() > before)
        rows.back().icon = row.icon;
}

void LogRowStore::removeLast()
{
    arenaSize = rows.back().offset;
    rows.pop_back();
}

void LogRowStore::clear()
{
    arena.reset();
    arenaSize = arenaCapacity = 0;
    std::vector<PackedRow>().swap(rows);
}

void LogRowStore::take(LogRowStore &&other)
{
    if (rows.empty()) {
        std::swap(arena, other.arena);
        std::swap(arenaSize, other.arenaSize);
        std::swap(arenaCapacity, other.arenaCapacity);
        rows.swap(other.rows);
    } else if (arenaSize + other.arenaSize <= MaxArenaBytes) {
        const qsizetype base = arenaSize;
        growArena(other.arenaSize);
        if (other.arenaSize > 0)
            memcpy(arena.get() + base, other.arena.get(), size_t(other.arenaSize));
        arenaSize += other.arenaSize;
        rows.reserve(rows.size() + other.rows.size());
        for (PackedRow packed : other.rows) {
            packed.offset += quint32(base);
            rows.push_back(packed);
        }
    }
    other.clear();
}

void LogRowStore::reserve(qsizetype rowCount, qsizetype textBytes)
{
    rows.reserve(size_t(rowCount));
    growArena(qMin(textBytes, MaxArenaBytes) - arenaSize);
}

void LogRowStore::growArena(qsizetype needed)
{
    if (arenaSize + needed <= arenaCapacity)
        return;
    const qsizetype capacity = qMax(arenaSize + needed, arenaCapacity + arenaCapacity / 2 + 256);
    char *grown = static_cast<char *>(std::realloc(arena.get(), size_t(capacity)));
    if (!grown)
        throw std::bad_alloc();
    arena.release();
    arena.reset(grown);
    arenaCapacity = capacity;
}

void LogRowStore::beginRow()
{
    building = {};
    building.offset = quint32(qMin(arenaSize, MaxArenaBytes));
    buildingColumn = 0;
    valueStart = arenaSize;
}

void LogRowStore::addToValue(QByteArrayView bytes)
{
    if (buildingColumn >= 5)
        return;
    const qsizetype room = qMin(MaxValueBytes - (arenaSize - valueStart), MaxArenaBytes - arenaSize);
    const qsizetype count = qBound(qsizetype(0), bytes.size(), room);
    if (count == 0)
        return;
    growArena(count);
    memcpy(arena.get() + arenaSize, bytes.data(), size_t(count));
    arenaSize += count;
}

void LogRowStore::endValue()
{
    if (buildingColumn >= 5)
        return;
    qsizetype length = arenaSize - valueStart;
    if (length == MaxValueBytes || arenaSize == MaxArenaBytes) {
        length = completeUtf8Length(arena.get() + valueStart, length);
        arenaSize = valueStart + length;
    }
    building.length[buildingColumn++] = quint16(length);
    valueStart = arenaSize;
}

void LogRowStore::endRow()
{
    if (building.offset == MaxArenaBytes) {
        arenaSize = building.offset;
        return;
    }
    building.icon = building.length[0] == 0 ? LogIcon::Null : LogIcon::Used;
    rows.push_back(building);
}
