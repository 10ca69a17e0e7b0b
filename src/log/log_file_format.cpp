#include "log_file_format.h"

#include "regular_file.h"

#include <QFile>
#include <QStringDecoder>

#include <cstring>
#include <optional>

namespace {

constexpr qsizetype ChunkBytes = 1 << 20;
constexpr QByteArrayView Utf8Bom("\xEF\xBB\xBF");

void appendQuoted(QByteArray &line, const QString &value)
{
    line.append('"');
    QByteArray utf8 = value.toUtf8();
    line.append(utf8.replace("\"", "\"\""));
    line.append('"');
}

// Splits UTF-8 text into rows and values as it arrives, chunk by chunk.
class LogFileParser
{
public:
    explicit LogFileParser(LogRowStore &rows) : rows(rows) {}

    void feed(QByteArrayView bytes)
    {
        const char *p = bytes.data();
        const char *const end = p + bytes.size();
        while (p < end) {
            const char ch = *p;
            if (skipLineFeed) {
                skipLineFeed = false;
                if (ch == '\n') {
                    ++p;
                    continue;
                }
            }
            switch (state) {
            case State::LineStart:
                if (ch == '\r' || ch == '\n') {
                    skipLineFeed = ch == '\r';
                    bomBytes = 0;
                    ++p;
                    continue;
                }
                // A byte order mark begins each file joined into the log with cat.
                if (bomBytes < Utf8Bom.size() && ch == Utf8Bom[bomBytes]) {
                    ++bomBytes;
                    ++p;
                    continue;
                }
                beginRow();
                continue;
            case State::FieldStart:
                if (ch == ' ' || ch == '\t') {
                    ++p;
                } else if (ch == '"') {
                    state = State::Quoted;
                    ++p;
                } else {
                    state = State::Plain;
                }
                continue;
            case State::Plain:
            case State::Quoted: {
                const char *run = p;
                if (state == State::Plain) {
                    while (p < end && *p != ',' && *p != '\r' && *p != '\n')
                        ++p;
                } else {
                    while (p < end && *p != '"' && *p != '\r' && *p != '\n')
                        ++p;
                }
                rows.addToValue(QByteArrayView(run, p - run));
                if (p == end)
                    continue;
                if (*p == '"')
                    state = State::QuoteInQuoted;
                else if (*p == ',')
                    endValue();
                else
                    endLine(*p);
                ++p;
                continue;
            }
            case State::QuoteInQuoted:
                if (ch == ',') {
                    endValue();
                    ++p;
                } else if (ch == '\r' || ch == '\n') {
                    endLine(ch);
                    ++p;
                } else {
                    // A doubled quote stands for one; a lone quote inside a value, as files
                    // written without doubling hold, is kept as it stands.
                    rows.addToValue("\"");
                    state = State::Quoted;
                    if (ch == '"')
                        ++p;
                }
                continue;
            }
        }
    }

    void finish()
    {
        if (state == State::LineStart && bomBytes > 0 && bomBytes < Utf8Bom.size())
            beginRow();
        if (state != State::LineStart)
            endLine('\n');
    }

private:
    enum class State { LineStart, FieldStart, Plain, Quoted, QuoteInQuoted };

    // Bytes that began like a byte order mark but were not one start the row's first value.
    void beginRow()
    {
        rows.beginRow();
        state = State::FieldStart;
        if (bomBytes < Utf8Bom.size() && bomBytes > 0) {
            rows.addToValue(Utf8Bom.first(bomBytes));
            state = State::Plain;
        }
        bomBytes = 0;
    }

    void endValue()
    {
        rows.endValue();
        state = State::FieldStart;
    }

    void endLine(char ch)
    {
        rows.endValue();
        rows.endRow();
        state = State::LineStart;
        skipLineFeed = ch == '\r';
    }

    LogRowStore &rows;
    State state = State::LineStart;
    bool skipLineFeed = false;
    qsizetype bomBytes = 0;
};

// Counts well-formed multi-byte UTF-8 sequences and stray bytes, chunk by chunk (overlongs,
// surrogates and values past U+10FFFF are stray).
class Utf8Census
{
public:
    void feed(QByteArrayView bytes)
    {
        const char *p = bytes.data();
        const char *const end = p + bytes.size();
        while (p < end) {
            // Plain ASCII, the bulk of a log, eight bytes at a time.
            if (pending == 0) {
                quint64 word;
                while (end - p >= 8 && (memcpy(&word, p, 8), (word & 0x8080808080808080ULL) == 0))
                    p += 8;
                if (p == end)
                    break;
            }
            const uchar b = uchar(*p++);
            if (pending > 0) {
                if (b >= low && b <= high) {
                    low = 0x80, high = 0xBF;
                    if (--pending == 0)
                        ++sequences;
                    continue;
                }
                ++strays;
                pending = 0;
            }
            if (b < 0x80)
                continue;
            low = 0x80, high = 0xBF;
            if (b >= 0xC2 && b <= 0xDF) {
                pending = 1;
            } else if (b >= 0xE0 && b <= 0xEF) {
                pending = 2;
                low = b == 0xE0 ? 0xA0 : 0x80;
                high = b == 0xED ? 0x9F : 0xBF;
            } else if (b >= 0xF0 && b <= 0xF4) {
                pending = 3;
                low = b == 0xF0 ? 0x90 : 0x80;
                high = b == 0xF4 ? 0x8F : 0xBF;
            } else {
                ++strays;
            }
        }
    }

    bool isValid() const { return strays == 0 && pending == 0; }
    bool isAscii() const { return isValid() && sequences == 0; }

    // Valid UTF-8, or UTF-8 with a few damaged bytes: Shift-JIS text breaks UTF-8 rules at
    // nearly every kanji.
    bool looksUtf8() const
    {
        const qint64 allStrays = strays + (pending > 0 ? 1 : 0);
        return allStrays == 0 || sequences >= 8 * allStrays;
    }

private:
    int pending = 0;
    uchar low = 0x80;
    uchar high = 0xBF;
    qint64 sequences = 0;
    qint64 strays = 0;
};

// ASCII, kana, kanji, and the Japanese punctuation and full-width forms around them.
bool isJapaneseText(QStringView text)
{
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u >= 0x80 && !(u >= 0x3000 && u <= 0x30FF) && !(u >= 0x4E00 && u <= 0x9FFF)
            && !(u >= 0xF900 && u <= 0xFAFF) && !(u >= 0xFF00 && u <= 0xFFEF))
            return false;
    }
    return true;
}

// A Shift-JIS decoder made afresh after each error, since the error stays with a decoder, even
// through resetState(). Made in place: a decoder moved into another no longer reports errors.
class ShiftJisDecoder
{
public:
    ShiftJisDecoder() { renew(); }

    // The line's text, or nothing when it is not Shift-JIS.
    std::optional<QString> decode(QByteArrayView line)
    {
        QString text = decoder->decode(line);
        if (!decoder->hasError())
            return text;
        renew();
        return std::nullopt;
    }

private:
    void renew() { decoder.emplace("Shift_JIS", QStringDecoder::Flag::Stateless); }

    std::optional<QStringDecoder> decoder;
};

// A line of a file that is not UTF-8 throughout, as UTF-8: a log carried over from the
// Windows version holds Shift-JIS rows and the rows appended here since in UTF-8. A line
// that is UTF-8 but for a few damaged bytes stays UTF-8 (the damage shows as such), unless
// it is Shift-JIS that reads as Japanese where UTF-8 does not: half-width katakana are
// often valid UTF-8 ("ﾅｶ" is "Ŷ").
QByteArray lineAsUtf8(QByteArrayView line, ShiftJisDecoder &shiftJis)
{
    Utf8Census census;
    census.feed(line);
    const bool utf8 = census.looksUtf8();
    if (utf8 && census.isAscii())
        return line.toByteArray();
    const std::optional<QString> text = shiftJis.decode(line);
    if (text && (!utf8 || (isJapaneseText(*text) && !isJapaneseText(QString::fromUtf8(line)))))
        return text->toUtf8();
    return line.toByteArray();
}

// Hands the file's bytes to take chunk by chunk.
template <typename Take>
void readChunks(QFile &file, Take take)
{
    QByteArray chunk(ChunkBytes, Qt::Uninitialized);
    while (!file.atEnd()) {
        const qint64 got = file.read(chunk.data(), ChunkBytes);
        if (got <= 0)
            break;
        take(QByteArrayView(chunk.constData(), got));
    }
}

// Parses the whole file into rows as UTF-8; false when the bytes were not all UTF-8.
bool parseUtf8File(QFile &file, LogRowStore &rows)
{
    // The shortest row is `"","","","",""` and its line end.
    const qint64 size = file.size();
    rows.reserve(size / 16 + 1, size);
    LogFileParser parser(rows);
    Utf8Census census;
    readChunks(file, [&](QByteArrayView bytes) {
        census.feed(bytes);
        parser.feed(bytes);
    });
    parser.finish();
    return census.isValid();
}

// Parses the whole file into rows, each line in the encoding it was written in.
void parseFileByLines(QFile &file, LogRowStore &rows)
{
    // Shift-JIS grows by half in UTF-8.
    const qint64 size = file.size();
    rows.reserve(size / 16 + 1, size + size / 2);
    LogFileParser parser(rows);
    ShiftJisDecoder shiftJis;
    QByteArray partLine;
    readChunks(file, [&](QByteArrayView bytes) {
        for (qsizetype end; (end = bytes.indexOf('\n')) >= 0; bytes = bytes.sliced(end + 1)) {
            partLine.append(bytes.first(end + 1));
            parser.feed(lineAsUtf8(partLine, shiftJis));
            partLine.clear();
        }
        partLine.append(bytes);
    });
    parser.feed(lineAsUtf8(partLine, shiftJis));
    parser.finish();
}

} // namespace

QByteArray FormatLogFileLine(const LogRow &row)
{
    QByteArray line;
    for (const QString *value : {&row.c1, &row.c2, &row.c3, &row.c4, &row.c5}) {
        if (!line.isEmpty())
            line.append(',');
        appendQuoted(line, *value);
    }
    line.append("\r\n");
    return line;
}

bool ReadLogFileRows(const QString &path, LogRowStore &rows)
{
    QFile file(path);
    if (OpenRegularFile(file, QIODevice::ReadOnly) != RegularFileOpen::Opened)
        return false;
    // Taken as UTF-8 while it is read, and read again line by line when it is not all UTF-8.
    LogRowStore read;
    if (!parseUtf8File(file, read)) {
        read.clear();
        if (!file.seek(0))
            return false;
        parseFileByLines(file, read);
    }
    rows.take(std::move(read));
    return true;
}
