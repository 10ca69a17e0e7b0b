#include "figure_label.h"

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
QRect FigureLabel::changedCells(const QString &from, const QString &to) const
{
    const QFontMetricsF metrics(font(), this);
    const qreal width = metrics.horizontalAdvance(to);
    if (from.size() != to.size() || metrics.horizontalAdvance(from) != width)
        return rect();
    qsizetype first = 0;
    while (from[first] == to[first])
        ++first;
    qsizetype end = to.size();
    while (end > first + 1 && from[end - 1] == to[end - 1])
        --end;
    qreal start = 0;
    if (alignment() & Qt::AlignHCenter)
        start = (this->width() - width) / 2;
    else if (alignment() & Qt::AlignRight)
        start = this->width() - width;
    qreal left = this->width();
    qreal right = 0;
    for (const QString &figure : {from, to}) {
        for (qsizetype i = first; i < end; ++i) {
            const qreal cell = start + metrics.horizontalAdvance(figure.left(i));
            const qreal next = start + metrics.horizontalAdvance(figure.left(i + 1));
            left = qMin(left, cell + qMin<qreal>(0, metrics.leftBearing(figure[i])));
            right = qMax(right, next - qMin<qreal>(0, metrics.rightBearing(figure[i])));
        }
    }
    const int x = int(std::floor(left)) - 1;
    return QRect(x, 0, int(std::ceil(right)) + 1 - x, height()) & rect();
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

// QLabel repaints its contents rectangle on every new text; kept empty, so that setFigure
// alone chooses what to repaint.
void FigureLabel::resizeEvent(QResizeEvent *event)
{
    setContentsMargins(0, 0, 0, height());
    QLabel::resizeEvent(event);
}
