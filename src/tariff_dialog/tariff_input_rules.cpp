#include "tariff_input_rules.h"

#include <QRegularExpression>

bool IsNumberText(const QString &text)
{
    static const QRegularExpression number(
        QStringLiteral(R"(^\s*[+-]?\s*(\d+(\.\d*)?|\.\d+)\s*$)"));
    return number.match(text).hasMatch();
}

bool ZoneChargeNeedsSelection(const QString &text)
{
    if (text.endsWith(QLatin1Char('.')))
        return text.left(text.size() - 1).contains(QLatin1Char('.'));
    return !IsNumberText(text);
}

bool IsWholeNumberUpTo(const QString &text, int maximum)
{
    static const QRegularExpression whole(QStringLiteral(R"(^\s*(\d{1,9})\s*$)"));
    const QRegularExpressionMatch match = whole.match(text);
    return match.hasMatch() && match.captured(1).toInt() <= maximum;
}

QString AmountText(double value)
{
    if (!(value > 0))
        return QString();
    return QString::number(value, 'g', 15);
}
