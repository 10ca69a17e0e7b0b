#pragma once

#include <QList>
#include <QRect>
#include <QSize>

// Vertical tiling of a multiple-document area: columns side by side, each as tall as the
// area; from four windows on, the columns are split into rows (rows = floor(sqrt(count)),
// the last column takes the windows left over). No tile is narrower or lower than minimum:
// a narrow area takes fewer columns, and tiles that do not fit reach beyond the area, which
// then scrolls. One rectangle per window, in order.
QList<QRect> TileSideBySide(int count, const QRect &area, const QSize &minimum = {});
// How far below the area's top the tiles reach.
int TiledHeight(const QList<QRect> &tiles);
