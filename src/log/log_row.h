#pragma once

#include <QString>
#include <QStringList>

// The small icon of a log row; the widget layer maps the key to a picture.
enum class LogIcon : quint8 { Null, Used, InUse };

// "NULL", "使用済" or "使用中", the image-list keys of the list.
QString LogIconKey(LogIcon icon);

// One row of the connection log: its icon and five text columns, in list order.
struct LogRow
{
    LogIcon icon = LogIcon::Used;
    QString c1; // date and time "yyyy/mm/dd hh:nn:ss"
    QString c2; // entry name
    QString c3; // connection time
    QString c4; // charge
    QString c5; // remark

    QStringList values() const { return {c1, c2, c3, c4, c5}; }

    friend bool operator==(const LogRow &, const LogRow &) = default;
};
