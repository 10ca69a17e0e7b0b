#include "text_forms.h"

#include <QLocale>

#include <cmath>

QString FormatDuration(qint64 seconds)
{
    const bool negative = seconds < 0;
    const qint64 magnitude = negative ? -seconds : seconds;
    return QStringLiteral("%1%2:%3:%4")
        .arg(negative ? QStringLiteral("-") : QString())
        .arg(magnitude / 3600, 3, 10, QLatin1Char('0'))
        .arg(magnitude / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(magnitude % 60, 2, 10, QLatin1Char('0'));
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
