#pragma once

#include <QDateTime>
#include <QString>

// "000:00:00": hours with at least three digits, then minutes and seconds with two.
QString FormatDuration(qint64 seconds);
// The nearest whole yen, halves to the even one. Every amount shown and every whole-yen
// charge rounds this way, so a row shows what it adds to a total.
double RoundYen(double yen);
// Yen as a Japanese system shows it: "￥1,234", no decimals, "-￥1,234" when negative;
// rounded by RoundYen.
QString FormatYen(double yen);
// "yyyy/mm/dd hh:nn:ss", the form of log rows and of the full save.
QString FormatLogDateTime(const QDateTime &dateTime);
