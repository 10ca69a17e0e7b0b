/*
 * Keeps the shown text cut to the label's width: each new full text, resize and font change elides
 * again from fullText_, never from the text already shown.
 */
#include "elided_label.h"

#include <QEvent>

ElidedLabel::ElidedLabel(QWidget *parent) : QLabel(parent)
{
    // Plain text, so the cut string is measured and shown exactly as typed.
    setTextFormat(Qt::PlainText);
}

void ElidedLabel::setFullText(const QString &text)
{
    fullText_ = text;
    elide();
}

void ElidedLabel::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    elide();
}

void ElidedLabel::changeEvent(QEvent *event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        elide();
}

void ElidedLabel::elide()
{
    // The width inside the frame, less the margin on both sides, floored at zero for elidedText.
    const int room = contentsRect().width() - 2 * margin();
    const QString shown = fontMetrics().elidedText(fullText_, Qt::ElideRight, qMax(0, room));
    setText(shown);
    // An empty tooltip when everything fits, so none shows.
    setToolTip(shown == fullText_ ? QString() : fullText_);
}
