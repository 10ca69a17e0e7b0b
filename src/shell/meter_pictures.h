#pragma once

#include <QIcon>
#include <QPixmap>
#include <QRegion>

// The meter's eleven pictures, Image1(0) to Image1(10), 32 x 122 pixels (480 x 1830 twips).
constexpr int MeterPictureCount = 11;
constexpr int MeterPictureWidth = 32;
constexpr int MeterPictureHeight = 122;

// Picture 0 is the meter at rest; pictures 1 to 10 light one more lamp each while a coin turns.
// ratio is the screen's device pixels per pixel, so the picture stays sharp.
QPixmap MeterPicture(int frame, qreal ratio);

// The cells (the coin, the lamps) in which picture `from` differs from picture `to`.
QRegion MeterChangedCells(int from, int to);

// The square icon of kavelin.svg: the program's own as drawn there; in the tray, idle with its
// lamps out, or connected with a green mark that still shows at 16 pixels.
enum class MeterIconLook { Program, Idle, Connected };
QIcon MeterIcon(MeterIconLook look);
