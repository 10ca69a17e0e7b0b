/*
 * Computes the MDI tile rectangles column by column, and how tall the tiled area gets.
 */
#include "mdi_tiling.h"

#include <algorithm>
#include <cmath>

QList<QRect> TileSideBySide(int count, const QRect &area, const QSize &minimum)
{
    QList<QRect> tiles;
    if (count <= 0)
        return tiles;
    // For five windows, floor(sqrt(5)) is 2, so there are 5 / 2 = 2 columns. The first column
    // takes 2 rows and the last takes the 3 left over.
    int columns = count / int(std::sqrt(double(count)));
    if (minimum.width() > 0)
        columns = std::clamp(area.width() / minimum.width(), 1, columns);
    int rows = count / columns;
    const int width = std::max(area.width() / columns, minimum.width());
    for (int column = 0; column < columns; ++column) {
        if (column == columns - 1)
            rows = count - int(tiles.size());
        const int height = std::max(area.height() / rows, minimum.height());
        for (int row = 0; row < rows; ++row)
            tiles.append(QRect(area.x() + column * width, area.y() + row * height, width, height));
    }
    return tiles;
}

int TiledHeight(const QList<QRect> &tiles)
{
    int bottom = 0;
    for (const QRect &tile : tiles)
        bottom = std::max(bottom, tile.bottom() + 1);
    return tiles.isEmpty() ? 0 : bottom - tiles.first().top();
}
