#include "text_forms.h"

#include <QLocale>

#include <cmath>
#include <cstdio>

// Each second of a connection formats its times: one pass, no intermediate strings.
QString FormatDuration(qint64 seconds)
{
    const bool negative = seconds < 0;
    const quint64 magnitude = negative ? 0 - quint64(seconds) : quint64(seconds);
    char text[32];
    const int length = std::snprintf(text, sizeof text, "%s%03llu:%02llu:%02llu", negative ? "-" : "",
                                     magnitude / 3600, magnitude / 60 % 60, magnitude % 60);
    return QString::fromLatin1(text, length);
}

double RoundYen(double yen)
{
    const double floor = std::floor(yen);
    const double fraction = yen - floor;
    if (fraction > 0.5 || (fraction == 0.5 && std::fmod(floor, 2) != 0))
        return floor + 1;
    return floor;
}

QString FormatYen(double yen)
{
    static const QLocale japanese(QLocale::Japanese, QLocale::Japan);
    const double rounded = RoundYen(yen);
    // Formatted as a double: a total from a hand-edited file may be beyond any integer type.
    const QString digits = japanese.toString(std::fabs(rounded), 'f', 0);
    return (rounded < 0 ? QStringLiteral("-￥") : QStringLiteral("￥")) + digits;
}

QString FormatLogDateTime(const QDateTime &dateTime)
{
    return dateTime.toString(QStringLiteral("yyyy/MM/dd HH:mm:ss"));
}
