/*
 * Checks and reads the text typed into the tariff dialog's fields. Each rule first passes the text
 * through HalfWidthText, so full-width digits are matched by the same ASCII patterns.
 */
#include "tariff_input_rules.h"

#include "value_text.h"

#include <QRegularExpression>

QString HalfWidthText(const QString &text)
{
    QString ascii = text;
    for (QChar &c : ascii) {
        // The full-width block U+FF01 to U+FF5E lies 0xFEE0 above ASCII 0x21 to 0x7E, so '２'
        // (U+FF12) becomes '2' (U+0032).
        if (c.unicode() >= 0xFF01 && c.unicode() <= 0xFF5E)
            c = QChar(char16_t(c.unicode() - 0xFEE0));
        else if (c.unicode() == 0x3000)
            c = QLatin1Char(' ');
    }
    return ascii;
}

bool IsNumberText(const QString &text)
{
    static const QRegularExpression number(
        QStringLiteral(R"(^\s*\+?\s*(\d+(\.\d*)?|\.\d+)\s*$)"));
    return number.match(HalfWidthText(text)).hasMatch();
}

double ReadFieldNumber(const QString &text)
{
    const QString ascii = HalfWidthText(text).trimmed();
    if (ascii.startsWith(QLatin1Char('-')))
        return 0;
    return ReadNumber(ascii);
}

bool ZoneChargeNeedsSelection(const QString &text)
{
    const QString ascii = HalfWidthText(text);
    // "10." is accepted while the fraction is typed. "1.5." has another point before its last one,
    // so it is selected in full.
    if (ascii.endsWith(QLatin1Char('.')))
        return ascii.left(ascii.size() - 1).contains(QLatin1Char('.'));
    return !IsNumberText(ascii);
}

bool IsWholeNumberUpTo(const QString &text, int maximum)
{
    // At most nine digits, so toInt cannot overflow before the maximum is compared. With maximum
    // 59, "６０" matches the pattern but 60 > 59 refuses it.
    static const QRegularExpression whole(QStringLiteral(R"(^\s*(\d{1,9})\s*$)"));
    const QRegularExpressionMatch match = whole.match(HalfWidthText(text));
    return match.hasMatch() && match.captured(1).toInt() <= maximum;
}

QString AmountText(double value)
{
    if (value == 0)
        return QString();
    return QString::number(value, 'g', 15);
}
