/*
 * Builds a sunken panel that shows a caption label above its content.
 */
#include "caption_frame.h"

#include <QFrame>
#include <QLabel>
#include <QVBoxLayout>

QFrame *NewCaptionFrame(const QString &caption, QWidget *content, QWidget *parent)
{
    auto *frame = new QFrame(parent);
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setFrameShadow(QFrame::Sunken);
    auto *layout = new QVBoxLayout(frame);
    layout->setContentsMargins(3, 2, 3, 3);
    layout->setSpacing(1);
    auto *label = new QLabel(caption, frame);
    label->setObjectName(QStringLiteral("Caption"));
    layout->addWidget(label);
    // The frame takes over the content; stretch 1 gives it all the height the label leaves.
    content->setParent(frame);
    layout->addWidget(content, 1);
    return frame;
}
