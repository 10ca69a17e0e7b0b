#include "figure_label.h"

#include <QEvent>
#include <QFontMetricsF>

#include <cmath>

namespace {

// Pixels either side of the changed glyphs' advances: bearings, the bold face's widening,
// antialiasing and the rounding of the aligned text's start.
constexpr int Slack = 3;

} // namespace

FigureLabel::FigureLabel(QWidget *parent) : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
}

void FigureLabel::showText(const QString &text)
{
    const std::optional<QRect> changed = changedGlyphs(this->text(), text);
    if (!changed || !updatesEnabled()) {
        setText(text);
        return;
    }
    // QLabel repaints all of itself for a new text; only the changed glyphs need it.
    setAttribute(Qt::WA_UpdatesDisabled);
    setText(text);
    setAttribute(Qt::WA_UpdatesDisabled, false);
    update(*changed);
}

void FigureLabel::changeEvent(QEvent *event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        m_advances.clear();
}

qreal FigureLabel::advance(QStringView text) const
{
    qreal sum = 0;
    for (QChar c : text) {
        auto known = m_advances.constFind(c.unicode());
        if (known == m_advances.cend())
            known = m_advances.insert(c.unicode(), QFontMetricsF(font()).horizontalAdvance(c));
        sum += *known;
    }
    return sum;
}

std::optional<QRect> FigureLabel::changedGlyphs(const QString &from, const QString &to) const
{
    if (from.size() != to.size() || from == to)
        return std::nullopt;
    qsizetype first = 0;
    while (from[first] == to[first])
        ++first;
    qsizetype last = from.size() - 1;
    while (from[last] == to[last])
        --last;
    // Prefix and suffix are the same in both texts: the widths differ where the spans do.
    const qreal span = advance(QStringView(from).sliced(first, last - first + 1));
    if (advance(QStringView(to).sliced(first, last - first + 1)) != span)
        return std::nullopt;
    const qreal prefix = advance(QStringView(from).first(first));
    const qreal width = prefix + span + advance(QStringView(from).sliced(last + 1));
    const QRect room = contentsRect();
    qreal start = room.left();
    if (alignment() & Qt::AlignRight)
        start += room.width() - width;
    else if (alignment() & Qt::AlignHCenter)
        start += (room.width() - width) / 2;
    const qreal left = start + prefix;
    const qreal right = left + span;
    return QRect(QPoint(int(std::floor(left)) - Slack, room.top()),
                 QPoint(int(std::ceil(right)) + Slack, room.bottom()))
        .intersected(rect());
}
