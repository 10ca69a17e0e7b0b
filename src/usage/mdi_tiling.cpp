#include "mdi_tiling.h"

#include <cmath>

QList<QRect> TileSideBySide(int count, const QRect &area)
{
    QList<QRect> tiles;
    if (count <= 0)
        return tiles;
    int rows = int(std::sqrt(double(count)));
    const int columns = count / rows;
    const int width = area.width() / columns;
    for (int column = 0; column < columns; ++column) {
        if (column == columns - 1)
            rows = count - int(tiles.size());
        const int height = area.height() / rows;
        for (int row = 0; row < rows; ++row)
            tiles.append(QRect(area.x() + column * width, area.y() + row * height, width, height));
    }
    return tiles;
}
