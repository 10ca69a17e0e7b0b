#pragma once

#include <QDateTime>
#include <QString>

// Text forms of stored values.

// " 1234", "-12.5", " .5": one leading blank unless negative, no zero before the point, no
// trailing zeros, up to 15 significant digits, " 1E+20" where an exponent is needed.
QString NumberText(double value);
// The longest leading number after blanks (sign, digits, point, exponent); text without one,
// and a number too large for a double, read as 0.
double ReadNumber(const QString &text);
// A whole number from minimum to maximum; fallback for text without a number, fractions and
// numbers out of range.
int ReadWholeNumber(const QString &text, int minimum, int maximum, int fallback);

// "True" or "False".
QString BooleanText(bool value);
// "True" and "False" in any letter case; any other text gives fallback.
bool ReadBoolean(const QString &text, bool fallback);

// The system's general date-and-time form, year/month/day and the hour without a leading
// zero: "2000/05/01 9:05:03". Used for times set during a run.
QString GeneralDateTimeText(const QDateTime &dateTime);
// Reads "2000/05/01 09:05:03", "2000/05/01 9:05:03" and a date alone as local time;
// anything else gives an invalid QDateTime.
QDateTime ReadStoredDateTime(const QString &text);

// Whether a's month (year and month) comes before b's.
bool EarlierMonth(const QDate &a, const QDate &b);
// Whether `stamp`, a LastAccessDateAndTime, lies in a month after `time`'s: a clock that ran
// ahead opened that month, and was set back since.
bool StampedInLaterMonth(const QString &stamp, const QDateTime &time);

// A window coordinate: single precision, no leading blank ("120", "-15.5").
QString SingleText(float value);
