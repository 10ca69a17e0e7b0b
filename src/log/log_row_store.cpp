/*
 * Keeps log rows packed in one growable malloc'd arena, with each row's offset in starts. Rows are
 * built value by value: beginRow reserves the head byte, addToValue copies bytes in, endValue
 * packs each value in place, and endRow writes the head byte and records the row. append encodes a
 * LogRow through that same path. Reading walks a row from its head byte, stepping over earlier
 * values by their packed size or length prefix. Short repeated values point into the interned
 * table, so a store's rows only make sense alongside its own table.
 */
#include "log_row_store.h"

#include <QStringDecoder>

#include <cstring>
#include <string_view>
#include <limits>
#include <new>

namespace {

// Row offsets are kept as quint32 in starts, so no row may begin past this bound.
constexpr qsizetype MaxArenaBytes = std::numeric_limits<quint32>::max();

// Drops an incomplete UTF-8 sequence left at the end of a value cut at MaxValueBytes.
qsizetype completeUtf8Length(const char *value, qsizetype length)
{
    // Steps back over at most three continuation bytes (10xxxxxx) to reach the last sequence's
    // lead byte. Example: a value ending E3 81 stops with E3 as lead, needs 3 bytes, has 2, so
    // both are cut.
    qsizetype start = length;
    while (start > 0 && (uchar(value[start - 1]) & 0xC0) == 0x80 && length - start < 3)
        --start;
    // Continuation bytes all the way back to the start leave no lead byte to judge by, so nothing
    // is cut.
    if (start == 0)
        return length;
    const uchar lead = uchar(value[start - 1]);
    // An ASCII lead gives 1, so the value is always kept whole.
    const qsizetype need = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    return length - start + 1 < need ? start - 1 : length;
}

// Values of a fixed form, kept as their digits: 'd' is a digit, anything else itself.
constexpr std::string_view DigitForms[5] = {"dddd/dd/dd dd:dd:dd", {}, "ddd:dd:dd", {}, {}};
// The yen sign that begins a charge, in UTF-8.
constexpr std::string_view YenSign = "\xEF\xBF\xA5";
// Column 3 has no digit form, so its packed bit means only that the yen sign was taken off.
constexpr int ChargeColumn = 3;
// Entry names, charges and remarks repeat; a stored copy each, for as many as fit in a
// number of two bytes, and only short ones.
constexpr bool Repeats[5] = {false, true, false, true, true};
// An interned number n is written as 2n+1; n below 8192 keeps that under 16384, which is two 7-bit
// bytes.
constexpr qsizetype MaxInterned = 1 << 13;
constexpr qsizetype MaxInternedBytes = 64;
// The row's first byte: its icon in the low bits, then a bit per column kept packed.
constexpr quint8 IconBits = 0x03;
// Columns 0 to 4 use bits 0x04 to 0x40, above the icon bits.
constexpr quint8 packedBit(int column) { return quint8(4u << column); }

constexpr qsizetype packedBytes(std::string_view form)
{
    qsizetype digits = 0;
    for (char c : form)
        digits += c == 'd';
    // Digits are halved and rounded up: the date form's 14 digits take 7 bytes, the connection
    // time's 7 digits take 4.
    return (digits + 1) / 2;
}

bool hasForm(const char *value, qsizetype length, std::string_view form)
{
    // An empty form (columns 1, 3 and 4) never matches, so those columns are never digit-packed.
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
    // The zero start means an odd digit count leaves the last byte's low nibble as 0.
    uchar nibbles[32] {};
    int count = 0;
    for (size_t i = 0; i < form.size(); ++i) {
        if (form[i] == 'd')
            nibbles[count++] = uchar(value[i] - '0');
    }
    const qsizetype bytes = (count + 1) / 2;
    // All digits are read into nibbles before any write, so packing over the value's own first
    // bytes reads nothing already overwritten.
    for (qsizetype b = 0; b < bytes; ++b)
        value[b] = char(nibbles[2 * b] << 4 | nibbles[2 * b + 1]);
    return bytes;
}

QString unpackDigits(const char *packed, std::string_view form)
{
    // The text has the form's length; literal characters come from the form, and digits come from
    // the nibbles with the high one first.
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

// Numbers seven bits to a byte, low bits first, the top bit saying another byte follows.
qsizetype numberBytes(quint64 number)
{
    // Example: 300 is 128 or more once (300 >> 7 is 2), so it takes 2 bytes.
    qsizetype bytes = 1;
    while (number >= 0x80) {
        number >>= 7;
        ++bytes;
    }
    return bytes;
}

// Example: 300 is written as 0xAC (its low seven bits 0x2C with the top bit set), then 0x02.
qsizetype writeNumber(char *at, quint64 number)
{
    qsizetype bytes = 0;
    while (number >= 0x80) {
        at[bytes++] = char((number & 0x7F) | 0x80);
        number >>= 7;
    }
    at[bytes++] = char(number);
    return bytes;
}

// Moves the caller's pointer past the number, so the next read starts at the value's bytes; it
// trusts the bytes to have been written by writeNumber.
quint64 readNumber(const char *&at)
{
    quint64 number = 0;
    for (int shift = 0;; shift += 7) {
        const uchar byte = uchar(*at++);
        number |= quint64(byte & 0x7F) << shift;
        if (!(byte & 0x80))
            return number;
    }
}

} // namespace

LogRow LogRowStore::row(qsizetype index) const
{
    // Each value call walks the row again from its head byte.
    return {icon(index), value(index, 0), value(index, 1), value(index, 2), value(index, 3),
            value(index, 4)};
}

LogIcon LogRowStore::icon(qsizetype index) const
{
    // The icon is the low two bits of the head byte; the bits above it are the packed flags.
    return LogIcon(arena.get()[starts[size_t(index)]] & IconBits);
}

QString LogRowStore::value(qsizetype index, int column) const
{
    const char *at = arena.get() + starts[size_t(index)];
    const quint8 rowHead = quint8(*at++);
    for (int c = 0;; ++c) {
        const bool packedForm = rowHead & packedBit(c);
        // A packed charge still carries a number after its sign was removed, so only the digit
        // columns have a fixed byte size.
        if (packedForm && c != ChargeColumn) {
            if (c == column)
                return unpackDigits(at, DigitForms[c]);
            at += packedBytes(DigitForms[c]);
            continue;
        }
        const quint64 number = readNumber(at);
        // An odd number points into interned, and no bytes follow it in the row; an even one is
        // twice the length of the bytes that follow.
        const bool isInterned = number & 1;
        const qsizetype length = isInterned ? 0 : qsizetype(number >> 1);
        if (c != column) {
            at += length;
            continue;
        }
        const QByteArrayView bytes = isInterned ? QByteArrayView(interned[size_t(number >> 1)])
                                                : QByteArrayView(at, length);
        // A byte order mark that begins a value is part of it (fromUtf8 would drop it).
        QStringDecoder utf8(QStringDecoder::Utf8,
                            QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
        const QString text = utf8.decode(bytes);
        // The packed bit on the charge restores the yen sign that packValue removed.
        return packedForm ? QChar(u'￥') + text : text;
    }
}

void LogRowStore::append(const LogRow &row)
{
    // Built through the reader's own path, so the icon endRow derives is then replaced with
    // row.icon, but only if endRow kept the row.
    beginRow();
    for (const QString *value : {&row.c1, &row.c2, &row.c3, &row.c4, &row.c5}) {
        addToValue(value->toUtf8());
        endValue();
    }
    const size_t before = starts.size();
    endRow();
    if (starts.size() > before)
        setIcon(size() - 1, row.icon);
}

void LogRowStore::setIcon(qsizetype index, LogIcon icon)
{
    // Only the icon bits change; the packed flags in the same byte are kept.
    char &rowHead = arena.get()[starts[size_t(index)]];
    rowHead = char((quint8(rowHead) & ~IconBits) | quint8(icon));
}

void LogRowStore::removeLast()
{
    // Needs at least one row. The arena shrinks back to that row's start, while interned copies
    // stay.
    arenaSize = starts.back();
    starts.pop_back();
}

void LogRowStore::clear()
{
    // Swapping with empty vectors releases their capacity, which clear() alone would keep.
    arena.reset();
    arenaSize = arenaCapacity = 0;
    std::vector<quint32>().swap(starts);
    std::vector<QByteArray>().swap(interned);
    internedNumbers = {};
}

void LogRowStore::take(LogRowStore &&other)
{
    // With no rows here, whole tables can be swapped, because other's rows keep pointing into the
    // interned table that moves with them.
    if (starts.empty()) {
        std::swap(arena, other.arena);
        std::swap(arenaSize, other.arenaSize);
        std::swap(arenaCapacity, other.arenaCapacity);
        starts.swap(other.starts);
        interned.swap(other.interned);
        internedNumbers.swap(other.internedNumbers);
    } else {
        // The other store numbers its stored copies its own way: its rows are written anew.
        starts.reserve(starts.size() + other.starts.size());
        for (qsizetype index = 0; index < other.size(); ++index)
            append(other.row(index));
    }
    // After the swap, other holds this store's former empty arena, and clear frees it.
    other.clear();
}

void LogRowStore::reserve(qsizetype rowCount, qsizetype textBytes)
{
    starts.reserve(size_t(rowCount));
    // The text size is capped at the offset limit; when the cap is at or below arenaSize the
    // shortfall is zero or negative, and growArena does nothing.
    growArena(qMin(textBytes, MaxArenaBytes) - arenaSize);
}

void LogRowStore::growArena(qsizetype needed)
{
    if (arenaSize + needed <= arenaCapacity)
        return;
    // Example: capacity 1000, size 990, need 20 gives max(1010, 1756), which is 1756, so repeated
    // growth costs amortised constant time.
    const qsizetype capacity = qMax(arenaSize + needed, arenaCapacity + arenaCapacity / 2 + 256);
    char *grown = static_cast<char *>(std::realloc(arena.get(), size_t(capacity)));
    if (!grown)
        throw std::bad_alloc();
    // realloc has taken over or freed the old block, so it is released without a free before the
    // new pointer is owned. On failure, arena still owns the old block.
    arena.release();
    arena.reset(grown);
    arenaCapacity = capacity;
}

void LogRowStore::beginRow()
{
    rowStart = arenaSize;
    // A row that would begin past the offset limit is built as usual, then thrown away by endRow.
    rowTooLarge = rowStart > MaxArenaBytes;
    head = 0;
    firstValueEmpty = false;
    buildingColumn = 0;
    // This is the head byte, filled in by endRow once every value's packed flag is known.
    growArena(1);
    ++arenaSize;
    valueStart = arenaSize;
}

void LogRowStore::addToValue(QByteArrayView bytes)
{
    // Values after the fifth are ignored here and in endValue.
    if (buildingColumn >= 5)
        return;
    // The whole row is dropped at endRow, not just this value.
    if (arenaSize + bytes.size() > MaxArenaBytes) {
        rowTooLarge = true;
        return;
    }
    // Bytes past MaxValueBytes in one value are dropped. Example: a value already holding 65535
    // bytes gives a count of 0.
    const qsizetype count = qMin(bytes.size(), MaxValueBytes - (arenaSize - valueStart));
    if (count <= 0)
        return;
    growArena(count);
    memcpy(arena.get() + arenaSize, bytes.data(), size_t(count));
    arenaSize += count;
}

void LogRowStore::endValue()
{
    if (buildingColumn >= 5)
        return;
    const int column = buildingColumn++;
    qsizetype length = arenaSize - valueStart;
    // Only a value cut at exactly the limit can end inside a UTF-8 sequence.
    if (length == MaxValueBytes)
        length = completeUtf8Length(arena.get() + valueStart, length);
    // An empty first value gives the row the Null icon at endRow.
    if (column == 0)
        firstValueEmpty = length == 0;
    length = packValue(column, length);
    // Packing can shrink a value (digits, an interned number) or lengthen it by its prefix, so the
    // arena end moves to the packed end.
    arenaSize = valueStart + length;
    valueStart = arenaSize;
}

qsizetype LogRowStore::packValue(int column, qsizetype length)
{
    char *value = arena.get() + valueStart;
    // Digits are packed over the value's own bytes.
    if (hasForm(value, length, DigitForms[column])) {
        head |= packedBit(column);
        return packDigits(value, DigitForms[column]);
    }
    // A charge that begins with the yen sign loses it here and is then stored like any other text.
    if (column == ChargeColumn && QByteArrayView(value, length).startsWith(QByteArrayView(YenSign))) {
        head |= packedBit(column);
        length -= qsizetype(YenSign.size());
        memmove(value, value + YenSign.size(), size_t(length));
    }
    // The interned number is written over the value's start; the bytes after it are dropped when
    // endValue resets the arena end.
    const qsizetype number = internedNumber(column, QByteArrayView(value, length));
    if (number >= 0)
        return writeNumber(value, quint64(number) * 2 + 1);
    // Example: 100 bytes gives a number of 200, which needs a 2-byte prefix. arenaSize is set
    // first so that growArena counts from the value's end, and value is fetched again because the
    // arena may move.
    const qsizetype prefix = numberBytes(quint64(length) * 2);
    arenaSize = valueStart + length;
    growArena(prefix);
    value = arena.get() + valueStart;
    memmove(value + prefix, value, size_t(length));
    writeNumber(value, quint64(length) * 2);
    return prefix + length;
}

qsizetype LogRowStore::internedNumber(int column, QByteArrayView value)
{
    // Only entry names, charges and remarks that are non-empty and at most 64 bytes are stored as
    // copies.
    if (!Repeats[column] || value.isEmpty() || value.size() > MaxInternedBytes)
        return -1;
    // fromRawData lets the lookup run on the arena bytes without copying them.
    const auto found = internedNumbers.constFind(QByteArray::fromRawData(value.data(), value.size()));
    if (found != internedNumbers.constEnd())
        return found.value();
    // Once the table is full, new values are stored inline, but values already in it are still
    // found.
    if (qsizetype(interned.size()) >= MaxInterned)
        return -1;
    const QByteArray key = value.toByteArray();
    interned.push_back(key);
    // The number is the copy's index in interned.
    return internedNumbers.insert(key, qsizetype(interned.size()) - 1).value();
}

void LogRowStore::endRow()
{
    // Values a short line lacks are empty.
    while (buildingColumn < 5)
        endValue();
    // Too large: the arena end returns to rowStart and starts is left as it was, so the row leaves
    // no trace.
    if (rowTooLarge) {
        arenaSize = rowStart;
        return;
    }
    // The head byte is written last because packValue collected the flags in head while each value
    // ended.
    arena.get()[rowStart] = char(head | quint8(firstValueEmpty ? LogIcon::Null : LogIcon::Used));
    starts.push_back(quint32(rowStart));
}
