#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

// The sections and keys of an INI file, matched without regard to letter case.
// The text is UTF-8; a byte order mark at the start of a line is passed over. Values, and
// names with blanks at either end, a byte order mark at the start, control characters or any
// of " \ [ ] = ; #, are written in double quotes with the escapes \" \\ \n \r \t \uXXXX, so no
// name can form a key or a section of its own, and a file cut short anywhere inside a line
// leaves that line malformed rather than a shortened value. Other names are written bare.
class IniDocument
{
public:
    // Takes the lines that are well formed; sets damaged when some bytes were not well-formed
    // INI text in UTF-8. Names repeated in another letter case are merged, the later value
    // winning.
    static IniDocument parse(const QByteArray &bytes, bool *damaged);
    QByteArray text() const;

    std::optional<QString> value(const QString &section, const QString &key) const;
    // False when the key already held this value. A key keeps its first spelling.
    bool setValue(const QString &section, const QString &key, const QString &value);
    // False when there was no such section.
    bool removeSection(const QString &section);

private:
    struct Entry
    {
        QString key;
        QString value;
    };
    struct Section
    {
        QString name;
        QList<Entry> entries;
    };

    qsizetype indexOf(const QString &section) const;
    // Adds one line; false when the line is not well formed.
    bool readLine(const QString &line, qsizetype &current);

    QList<Section> sections_;
};
