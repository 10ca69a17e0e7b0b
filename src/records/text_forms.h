#pragma once

#include <QDateTime>
#include <QString>

// "000:00:00": hours with at least three digits, then minutes and seconds with two.
QString FormatDuration(qint64 seconds);
// Yen as a Japanese system shows it: "￥1,234", no decimals, "-￥1,234" when negative.
QString FormatYen(double yen);
// "yyyy/mm/dd hh:nn:ss", the form of log rows and of the full save.
QString FormatLogDateTime(const QDateTime &dateTime);
