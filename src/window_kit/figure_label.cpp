#include "figure_label.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>

#include <cmath>

FigureLabel::FigureLabel(QWidget *parent) : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
}

void FigureLabel::setFigure(const QString &figure)
{
    if (figure == text())
        return;
    const QRect cells = changedCells(text(), figure);
    setText(figure);
    update(cells);
}

// The cells that differ keep their places when the two figures are as wide: those before
// them and after them do not move. What repaints is where the old and the new glyphs of
// those cells reach, their overhangs included, and a pixel of antialiasing on either side.
// Digits, separators and the yen sign are laid out without shaping, glyph after glyph.
QRect FigureLabel::changedCells(const QString &from, const QString &to)
{
    const qreal width = advance(to);
    if (from.size() != to.size() || advance(from) != width)
        return rect();
    qsizetype first = 0;
    while (from[first] == to[first])
        ++first;
    qsizetype end = to.size();
    while (end > first + 1 && from[end - 1] == to[end - 1])
        --end;
    qreal cell = 0;
    if (alignment() & Qt::AlignHCenter)
        cell = (this->width() - width) / 2;
    else if (alignment() & Qt::AlignRight)
        cell = this->width() - width;
    cell += advance(to.left(first));
    qreal left = cell;
    qreal right = cell;
    for (const QString &figure : {from, to}) {
        qreal x = cell;
        for (qsizetype i = first; i < end; ++i) {
            const Glyph &shape = glyph(figure[i]);
            left = qMin(left, x + qMin<qreal>(0, shape.leftBearing));
            x += shape.advance;
            right = qMax(right, x - qMin<qreal>(0, shape.rightBearing));
        }
    }
    const int x = int(std::floor(left)) - 1;
    return QRect(x, 0, int(std::ceil(right)) + 1 - x, height()) & rect();
}

const FigureLabel::Glyph &FigureLabel::glyph(QChar character)
{
    const auto found = m_glyphs.constFind(character.unicode());
    if (found != m_glyphs.constEnd())
        return *found;
    const QFontMetricsF metrics(font(), this);
    return *m_glyphs.insert(character.unicode(),
                            {metrics.horizontalAdvance(character), metrics.leftBearing(character),
                             metrics.rightBearing(character)});
}

qreal FigureLabel::advance(const QString &text)
{
    qreal width = 0;
    for (QChar character : text)
        width += glyph(character).advance;
    return width;
}

// Drawn over the whole label as QLabel draws a plain text; the paint event's region clips it.
void FigureLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    QStyleOption option;
    option.initFrom(this);
    const Qt::LayoutDirection direction = text().isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight;
    const int flags = QStyle::visualAlignment(direction, alignment())
                      | (direction == Qt::LeftToRight ? Qt::TextForceLeftToRight : Qt::TextForceRightToLeft);
    style()->drawItemText(&painter, rect(), flags, option.palette, isEnabled(), text(), foregroundRole());
}

void FigureLabel::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange || event->type() == QEvent::ApplicationFontChange)
        m_glyphs.clear();
    QLabel::changeEvent(event);
}

// QLabel repaints its contents rectangle on every new text; kept empty, so that setFigure
// alone chooses what to repaint.
void FigureLabel::resizeEvent(QResizeEvent *event)
{
    setContentsMargins(0, 0, 0, height());
    QLabel::resizeEvent(event);
}
