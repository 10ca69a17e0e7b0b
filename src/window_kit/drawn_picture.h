#pragma once

#include <QIcon>
#include <QPixmap>

#include <functional>

class QPainter;

// A transparent picture of size (device-independent pixels) with ratio device pixels to each,
// drawn by draw in device-independent coordinates, so it is sharp on a high-density screen.
QPixmap DrawnPicture(const QSize &size, qreal ratio, const std::function<void(QPainter &)> &draw);
// The application's device pixel ratio: the picture ratio for the screens in use.
qreal ScreenPixelRatio();
// An icon drawn at ratio 1, 2 and the screens' own, so it is sharp wherever it is shown.
QIcon DrawnIcon(const QSize &size, const std::function<void(QPainter &)> &draw);
