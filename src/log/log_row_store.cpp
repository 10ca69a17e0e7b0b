#include "log_row_store.h"

#include <QStringDecoder>

#include <cstring>
#include <string_view>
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

// Values of a fixed form, kept as their digits: 'd' is a digit, anything else itself.
constexpr std::string_view DigitForms[5] = {"dddd/dd/dd dd:dd:dd", {}, "ddd:dd:dd", {}, {}};
// The yen sign that begins a charge, in UTF-8.
constexpr std::string_view YenSign = "\xEF\xBF\xA5";
constexpr int ChargeColumn = 3;

bool hasForm(const char *value, qsizetype length, std::string_view form)
{
    if (form.empty() || length != qsizetype(form.size()))
        return false;
    for (size_t i = 0; i < form.size(); ++i) {
        const bool digit = value[i] >= '0' && value[i] <= '9';
        if (form[i] == 'd' ? !digit : value[i] != form[i])
            return false;
    }
    return true;
}

// The digits of a value of the form, two to a byte, over the value itself; their length.
qsizetype packDigits(char *value, std::string_view form)
{
    uchar nibbles[32] {};
    int count = 0;
    for (size_t i = 0; i < form.size(); ++i) {
        if (form[i] == 'd')
            nibbles[count++] = uchar(value[i] - '0');
    }
    const qsizetype bytes = (count + 1) / 2;
    for (qsizetype b = 0; b < bytes; ++b)
        value[b] = char(nibbles[2 * b] << 4 | nibbles[2 * b + 1]);
    return bytes;
}

QString unpackDigits(const char *packed, std::string_view form)
{
    QString text(qsizetype(form.size()), Qt::Uninitialized);
    int digit = 0;
    for (size_t i = 0; i < form.size(); ++i) {
        if (form[i] != 'd') {
            text[qsizetype(i)] = QLatin1Char(form[i]);
            continue;
        }
        const uchar byte = uchar(packed[digit / 2]);
        text[qsizetype(i)] = QLatin1Char(char('0' + (digit % 2 ? byte & 0x0F : byte >> 4)));
        ++digit;
    }
    return text;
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
    const bool packedForm = packed.packed & (1u << column);
    if (packedForm && column != ChargeColumn)
        return unpackDigits(arena.get() + offset, DigitForms[column]);
    // A byte order mark that begins a value is part of it (fromUtf8 would drop it).
    QStringDecoder utf8(QStringDecoder::Utf8,
                        QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    const QString text = utf8.decode(QByteArrayView(arena.get() + offset, packed.length[column]));
    return packedForm ? QChar(u'￥') + text : text;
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
    length = packValue(buildingColumn, length);
    arenaSize = valueStart + length;
    building.length[buildingColumn++] = quint16(length);
    valueStart = arenaSize;
}

qsizetype LogRowStore::packValue(int column, qsizetype length)
{
    char *value = arena.get() + valueStart;
    if (hasForm(value, length, DigitForms[column])) {
        building.packed |= quint8(1u << column);
        return packDigits(value, DigitForms[column]);
    }
    if (column == ChargeColumn && QByteArrayView(value, length).startsWith(QByteArrayView(YenSign))) {
        building.packed |= quint8(1u << column);
        memmove(value, value + YenSign.size(), size_t(length) - YenSign.size());
        return length - qsizetype(YenSign.size());
    }
    return length;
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
