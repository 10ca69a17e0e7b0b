#pragma once

#include <QList>
#include <QRect>

// Vertical tiling of a multiple-document area: columns side by side, each as tall as the
// area; from four windows on, the columns are split into rows (rows = floor(sqrt(count)),
// the last column takes the windows left over). One rectangle per window, in order.
QList<QRect> TileSideBySide(int count, const QRect &area);
