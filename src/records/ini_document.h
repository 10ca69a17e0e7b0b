#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

struct IniEntry
{
    QString key;
    QString value;
};

struct IniSection
{
    QString name;
    QList<IniEntry> entries;
};

struct IniParseResult
{
    QList<IniSection> sections;
    // Some bytes were not well-formed INI text in UTF-8 and were left out.
    bool damaged = false;
};

// Reads the lines that are well formed; sections and keys that differ only in letter case
// are merged, the later value winning.
IniParseResult ParseIni(const QByteArray &bytes);

// UTF-8 INI text. A name or value with blanks at either end, control characters or any of
// " \ [ ] = ; # is written in double quotes with the escapes \" \\ \n \r \t \uXXXX, so no
// name can form a key or a section of its own; every other one is written bare.
QByteArray IniText(const QList<IniSection> &sections);
