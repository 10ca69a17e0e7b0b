#pragma once

#include <QPoint>
#include <QRect>

// The top-left corner for a window of frame's size centred on around, moved as little as
// needed to lie within screen (its top-left corner first, when it is larger than screen).
QPoint CentredOnScreen(const QSize &frame, const QRect &around, const QRect &screen);
