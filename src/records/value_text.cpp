#include "value_text.h"

#include <QRegularExpression>

#include <cmath>
#include <optional>

namespace {

// Shortest of printf's %g form at the given precision, exponent as "E+20".
QString significantText(double value, int digits)
{
    // %g drops trailing zeros and uses an exponent for very large or small values; 1e20 at 15
    // digits prints "1e+20", kept as "1E+20".
    QString text = QString::asprintf("%.*g", digits, value);
    text.replace(QLatin1Char('e'), QLatin1Char('E'));
    return text;
}

bool isBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

bool isDigit(const QString &text, qsizetype at)
{
    return at < text.size() && text.at(at) >= QLatin1Char('0') && text.at(at) <= QLatin1Char('9');
}

qsizetype skipDigits(const QString &text, qsizetype at)
{
    while (isDigit(text, at))
        ++at;
    return at;
}

// The longest leading number, or nothing when there is none or it is too large for a double.
std::optional<double> leadingNumber(const QString &text)
{
    qsizetype at = 0;
    while (at < text.size() && isBlank(text.at(at)))
        ++at;
    // The slice starts at the sign, so "-.5" converts whole and reads as -0.5.
    const qsizetype start = at;
    if (at < text.size() && (text.at(at) == QLatin1Char('-') || text.at(at) == QLatin1Char('+')))
        ++at;
    const qsizetype integerEnd = skipDigits(text, at);
    bool anyDigit = integerEnd > at;
    at = integerEnd;
    if (at < text.size() && text.at(at) == QLatin1Char('.')) {
        const qsizetype fractionEnd = skipDigits(text, at + 1);
        anyDigit = anyDigit || fractionEnd > at + 1;
        at = fractionEnd;
    }
    if (!anyDigit)
        return std::nullopt;
    // An exponent is taken only when a digit follows its optional sign, so "12E" and "3e+x" read
    // as 12 and 3.
    if (at < text.size() && (text.at(at) == QLatin1Char('E') || text.at(at) == QLatin1Char('e'))) {
        qsizetype exponent = at + 1;
        if (exponent < text.size()
            && (text.at(exponent) == QLatin1Char('-') || text.at(exponent) == QLatin1Char('+')))
            ++exponent;
        if (isDigit(text, exponent))
            at = skipDigits(text, exponent);
    }
    QString number = text.mid(start, at - start);
    if (number.endsWith(QLatin1Char('.')))
        number.chop(1);
    bool ok = false;
    const double value = number.toDouble(&ok);
    // A value beyond a double, such as "1E999", gives nothing here, so ReadNumber reads 0 and
    // ReadWholeNumber its fallback.
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

} // namespace

QString NumberText(double value)
{
    // Zero and non-finite values are both written as " 0".
    if (!std::isfinite(value) || value == 0)
        return QStringLiteral(" 0");
    QString text = significantText(value, 15);
    const bool negative = text.startsWith(QLatin1Char('-'));
    if (negative)
        text.remove(0, 1);
    // Example: 0.5 prints "0.5", becomes ".5" and is written " .5"; -0.25 is written "-.25".
    if (text.startsWith(QLatin1String("0.")))
        text.remove(0, 1);
    return (negative ? QStringLiteral("-") : QStringLiteral(" ")) + text;
}

double ReadNumber(const QString &text)
{
    return leadingNumber(text).value_or(0);
}

int ReadWholeNumber(const QString &text, int minimum, int maximum, int fallback)
{
    const std::optional<double> value = leadingNumber(text);
    // "2abc" with range 0 to 3 gives 2; "2.5" gives fallback through the floor test.
    if (!value || *value < minimum || *value > maximum || *value != std::floor(*value))
        return fallback;
    return static_cast<int>(*value);
}

QString BooleanText(bool value)
{
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

bool ReadBoolean(const QString &text, bool fallback)
{
    // Surrounding blanks are allowed, so " true " reads as true.
    const QString word = text.trimmed();
    if (word.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        return true;
    if (word.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
        return false;
    return fallback;
}

QString GeneralDateTimeText(const QDateTime &dateTime)
{
    return dateTime.toString(QStringLiteral("yyyy/MM/dd H:mm:ss"));
}

QDateTime ReadStoredDateTime(const QString &text)
{
    // Hours and minutes come together or not at all; absent seconds capture empty text, which
    // toInt reads as 0.
    static const QRegularExpression form(QStringLiteral(
        R"(^\s*([0-9]{4})/([0-9]{1,2})/([0-9]{1,2})(?:\s+([0-9]{1,2}):([0-9]{1,2})(?::([0-9]{1,2}))?)?\s*$)"));
    const QRegularExpressionMatch match = form.match(text);
    if (!match.hasMatch())
        return {};
    const QDate date(match.captured(1).toInt(), match.captured(2).toInt(),
                     match.captured(3).toInt());
    const QTime time = match.captured(4).isEmpty()
        ? QTime(0, 0)
        : QTime(match.captured(4).toInt(), match.captured(5).toInt(), match.captured(6).toInt());
    // A date such as "2000/13/40" matches the pattern but is invalid, so it reads as no date.
    if (!date.isValid() || !time.isValid())
        return {};
    return QDateTime(date, time);
}

bool EarlierMonth(const QDate &a, const QDate &b)
{
    return a.year() < b.year() || (a.year() == b.year() && a.month() < b.month());
}

bool StampedInLaterMonth(const QString &stamp, const QDateTime &time)
{
    const QDateTime stamped = ReadStoredDateTime(stamp);
    // An unreadable stamp never counts as later.
    return stamped.isValid() && EarlierMonth(time.date(), stamped.date());
}

QString SingleText(float value)
{
    if (!std::isfinite(value))
        return QStringLiteral("0");
    // Negative zero becomes 0.0 so that "-0" is never written; 7 digits suit single precision.
    return significantText(value == 0 ? 0.0 : static_cast<double>(value), 7);
}
