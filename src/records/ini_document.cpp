/*
 * Reads and writes the INI text that IniDocument holds as an ordered list of sections, each an
 * ordered list of key and value entries. parse() cuts the bytes into lines, decodes each one as
 * UTF-8 and hands it to readLine(). readLine() uses LineReader to take a section header or a key
 * line and files it through indexOf() and setValue(); current carries the section of the last
 * header from line to line. text() writes the list back, quoting through nameText() and
 * quotedText() so that the reader gets back the same names and values.
 */
#include "ini_document.h"

#include <QStringDecoder>

#include <optional>

namespace {

bool isControl(QChar c)
{
    // C0 controls and DEL; tab, CR and LF fall in this range, so a name holding them is quoted.
    return c.unicode() < 0x20 || c.unicode() == 0x7f;
}

bool isLoneSurrogate(const QString &text, qsizetype at)
{
    const QChar c = text.at(at);
    if (c.isHighSurrogate())
        return at + 1 >= text.size() || !text.at(at + 1).isLowSurrogate();
    if (c.isLowSurrogate())
        return at == 0 || !text.at(at - 1).isHighSurrogate();
    return false;
}

bool needsQuotes(const QString &text)
{
    // An empty name is written bare, as "[]" or "=value", and the reader takes it back as an empty
    // token.
    if (text.isEmpty())
        return false;
    // The reader drops a byte order mark at the start of a line.
    if (text.front().isSpace() || text.back().isSpace() || text.front() == QChar(0xFEFF))
        return true;
    for (qsizetype at = 0; at < text.size(); ++at) {
        const QChar c = text.at(at);
        // Any of these could end a bare token early or start a comment or a section: a key "a=b"
        // written bare would read back as key a.
        if (isControl(c) || isLoneSurrogate(text, at) || QStringView(u"\"\\[]=;#").contains(c))
            return true;
    }
    return false;
}

// Every value passes through here, so even a plain value such as 42 is written as "42".
QString quotedText(const QString &text)
{
    QString quoted = QStringLiteral("\"");
    for (qsizetype at = 0; at < text.size(); ++at) {
        const QChar c = text.at(at);
        if (c == QLatin1Char('"') || c == QLatin1Char('\\'))
            quoted += QLatin1Char('\\') + c;
        else if (c == QLatin1Char('\n'))
            quoted += QLatin1String("\\n");
        else if (c == QLatin1Char('\r'))
            quoted += QLatin1String("\\r");
        else if (c == QLatin1Char('\t'))
            quoted += QLatin1String("\\t");
        else if (isControl(c) || isLoneSurrogate(text, at))
            quoted += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
        else
            quoted += c;
    }
    return quoted + QLatin1Char('"');
}

QString nameText(const QString &text)
{
    return needsQuotes(text) ? quotedText(text) : text;
}

// Reads the tokens of one line; std::nullopt marks a malformed one.
class LineReader
{
public:
    explicit LineReader(const QString &line) : line_(line) {}

    bool atEnd() { skipBlanks(); return at_ >= line_.size(); }
    bool take(QChar c)
    {
        skipBlanks();
        if (at_ < line_.size() && line_.at(at_) == c) {
            ++at_;
            return true;
        }
        return false;
    }
    // A quoted token, or bare text up to stop (or the end of the line), blanks trimmed.
    std::optional<QString> token(QChar stop)
    {
        skipBlanks();
        if (at_ < line_.size() && line_.at(at_) == QLatin1Char('"'))
            return quoted();
        // With a null stop, the bare token runs to the end of the line; when the stop is absent
        // from the rest of the line, the token is malformed.
        const qsizetype end = stop.isNull() ? line_.size() : line_.indexOf(stop, at_);
        if (end < 0)
            return std::nullopt;
        const QString bare = line_.mid(at_, end - at_).trimmed();
        // at_ is left on the stop, so the caller checks it with take().
        at_ = end;
        return bare;
    }

private:
    void skipBlanks()
    {
        while (at_ < line_.size() && line_.at(at_).isSpace())
            ++at_;
    }
    std::optional<QString> quoted()
    {
        QString text;
        // Starts just past the opening quote; reaching the end of the line before a closing quote
        // means the line was cut short, which returns std::nullopt.
        for (++at_; at_ < line_.size(); ++at_) {
            const QChar c = line_.at(at_);
            if (c == QLatin1Char('"')) {
                ++at_;
                return text;
            }
            if (c != QLatin1Char('\\')) {
                text += c;
                continue;
            }
            if (++at_ >= line_.size())
                return std::nullopt;
            switch (line_.at(at_).unicode()) {
            case '"': text += QLatin1Char('"'); break;
            case '\\': text += QLatin1Char('\\'); break;
            case 'n': text += QLatin1Char('\n'); break;
            case 'r': text += QLatin1Char('\r'); break;
            case 't': text += QLatin1Char('\t'); break;
            case 'u': {
                bool ok = false;
                // The four digits follow the 'u', and the second check fails when the fourth digit
                // is missing; at_ += 4 leaves at_ on the last digit, and the loop's ++at_ steps
                // past it.
                const ushort code = line_.mid(at_ + 1, 4).toUShort(&ok, 16);
                if (!ok || at_ + 4 >= line_.size())
                    return std::nullopt;
                text += QChar(code);
                at_ += 4;
                break;
            }
            default:
                return std::nullopt;
            }
        }
        return std::nullopt;
    }

    const QString &line_;
    qsizetype at_ = 0;
};

} // namespace

IniDocument IniDocument::parse(const QByteArray &bytes, bool *damaged)
{
    IniDocument document;
    *damaged = false;
    QByteArrayView rest(bytes);
    if (rest.startsWith("\xEF\xBB\xBF"))
        rest = rest.sliced(3);
    qsizetype current = -1;
    while (!rest.isEmpty()) {
        const qsizetype end = rest.indexOf('\n');
        QByteArrayView raw = end < 0 ? rest : rest.first(end);
        rest = end < 0 ? QByteArrayView() : rest.sliced(end + 1);
        if (raw.endsWith('\r'))
            raw.chop(1);
        // Stateless, so a byte order mark at the start of a line is dropped, as one at the start
        // of each file joined into this one.
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString line = decoder.decode(raw);
        // Short-circuits: a line that is not valid UTF-8, or that holds a NUL byte, is never read
        // and only marks the document damaged; the other lines still load.
        if (decoder.hasError() || raw.contains('\0') || !document.readLine(line, current))
            *damaged = true;
    }
    return document;
}

QByteArray IniDocument::text() const
{
    QString text;
    for (const Section &section : sections_) {
        // A blank line separates sections, e.g. "[A]\nk=\"1\"\n\n[B]\n".
        if (!text.isEmpty())
            text += QLatin1Char('\n');
        text += QLatin1Char('[') + nameText(section.name) + QLatin1String("]\n");
        for (const Entry &entry : section.entries)
            text += nameText(entry.key) + QLatin1Char('=') + quotedText(entry.value) + QLatin1Char('\n');
    }
    return text.toUtf8();
}

std::optional<QString> IniDocument::value(const QString &section, const QString &key) const
{
    const qsizetype index = indexOf(section);
    if (index < 0)
        return std::nullopt;
    for (const Entry &entry : sections_.at(index).entries) {
        if (entry.key.compare(key, Qt::CaseInsensitive) == 0)
            return entry.value;
    }
    return std::nullopt;
}

bool IniDocument::setValue(const QString &section, const QString &key, const QString &value)
{
    qsizetype index = indexOf(section);
    if (index < 0) {
        // A new section or key is appended at the end, so text() keeps the order in which they
        // were first seen.
        sections_.append({section, {}});
        index = sections_.size() - 1;
    }
    for (Entry &entry : sections_[index].entries) {
        if (entry.key.compare(key, Qt::CaseInsensitive) == 0) {
            // An equal value reports no change, which lets the store skip a save.
            if (entry.value == value)
                return false;
            entry.value = value;
            return true;
        }
    }
    sections_[index].entries.append({key, value});
    return true;
}

bool IniDocument::removeSection(const QString &section)
{
    const qsizetype index = indexOf(section);
    if (index < 0)
        return false;
    sections_.removeAt(index);
    return true;
}

qsizetype IniDocument::indexOf(const QString &section) const
{
    for (qsizetype index = 0; index < sections_.size(); ++index) {
        if (sections_.at(index).name.compare(section, Qt::CaseInsensitive) == 0)
            return index;
    }
    return -1;
}

bool IniDocument::readLine(const QString &line, qsizetype &current)
{
    const QString trimmed = line.trimmed();
    // Blank lines and lines starting with ; or # are comments; a name starting with one of these
    // is written quoted, so its line begins with a quote instead.
    if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char(';'))
        || trimmed.startsWith(QLatin1Char('#')))
        return true;
    LineReader reader(line);
    if (reader.take(QLatin1Char('['))) {
        const std::optional<QString> name = reader.token(QLatin1Char(']'));
        if (!name || !reader.take(QLatin1Char(']')) || !reader.atEnd())
            return false;
        // A header repeated in any letter case reopens the earlier section, so its keys merge
        // there.
        current = indexOf(*name);
        if (current < 0) {
            sections_.append({*name, {}});
            current = sections_.size() - 1;
        }
        return true;
    }
    const std::optional<QString> key = reader.token(QLatin1Char('='));
    // A key line before any section header is malformed.
    if (current < 0 || !key || !reader.take(QLatin1Char('=')))
        return false;
    const std::optional<QString> value = reader.token(QChar());
    if (!value || !reader.atEnd())
        return false;
    // Through setValue(), a key repeated within the section overwrites the earlier value.
    setValue(sections_.at(current).name, *key, *value);
    return true;
}
