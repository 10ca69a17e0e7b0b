/*
 * Draws the meter pictures and the program's square icons with QPainter, and reports which areas
 * change between two meter pictures. A meter picture is a shaded body, then a coin whose width
 * follows the frame, then ten lamps stacked from the bottom up, lit up to the frame number. The
 * icon reuses the body drawing and the lamp colours on a 64-unit canvas, scaled to each pixel
 * size. MeterChangedCells builds its region from CoinFace and lampRect, the same geometry the
 * drawing uses, so the repainted areas track what is drawn.
 */
#include "meter_pictures.h"

#include "drawn_picture.h"

#include <QLinearGradient>
#include <QPainter>
#include <QtMath>

namespace {

constexpr int LampCount = 10;

const QColor LampOff(0x3A, 0x42, 0x4A);

// The highest threshold is tested first: lamps 9 and 10 take the last colour, 7 and 8 the middle
// one, and 1 to 6 the first, so the column goes green, then yellow, then the top colour as the
// frames rise.
QColor lampColour(int lamp)
{
    if (lamp >= 9)
        return QColor(0xE5, 0x39, 0x35);
    if (lamp >= 7)
        return QColor(0xFD, 0xD8, 0x35);
    return QColor(0x43, 0xC0, 0x4A);
}

// Shared by the meter and the icon: the gradient runs left to right, darker at both edges than in
// the middle, and a one-pixel dark pen outlines the rounded shape.
void drawBody(QPainter &painter, const QRectF &body, qreal radius)
{
    QLinearGradient shade(body.left(), 0, body.right(), 0);
    shade.setColorAt(0, QColor(0x26, 0x2E, 0x36));
    shade.setColorAt(0.5, QColor(0x37, 0x41, 0x4B));
    shade.setColorAt(1, QColor(0x22, 0x29, 0x30));
    painter.setPen(QPen(QColor(0x14, 0x18, 0x1C), 1));
    painter.setBrush(shade);
    painter.drawRoundedRect(body, radius, radius);
}

const QRect CoinFace(4, 5, 24, 24);

// Lamp 1 is the lowest and lamp 10 the highest, each 7 pixels tall with a 1-pixel gap: lamp 10's
// top is 36 + 0 * 8 = 36, and lamp 1's top is 36 + 9 * 8 = 108, so its bottom lands at 115, inside
// the 122-pixel height.
QRect lampRect(int lamp)
{
    const int top = 36;
    const int lampHeight = 7;
    const int gap = 1;
    return QRect(7, top + (LampCount - lamp) * (lampHeight + gap), 18, lampHeight);
}

void drawCoin(QPainter &painter, int frame)
{
    const QRectF face(CoinFace);
    // The coin turns half a revolution per picture; at rest it faces the viewer, dimmed.
    const qreal squeeze = frame == 0 ? 1.0 : qMax(0.15, qAbs(qCos(frame * M_PI / 5.0)));
    // The width shrinks about the face's centre. For example, frame 2 gives a squeeze of
    // |cos(2π/5)|, about 0.31, so the coin is about 7.4 of its 24 pixels wide. Frames 5 and 10
    // give a squeeze of 1, a full face.
    const qreal width = face.width() * squeeze;
    const QRectF coin(face.center().x() - width / 2, face.top(), width, face.height());
    const QColor gold = frame == 0 ? QColor(0xB0, 0xA0, 0x70) : QColor(0xF5, 0xC2, 0x2A);
    QLinearGradient shine(coin.topLeft(), coin.bottomRight());
    shine.setColorAt(0, gold.lighter(140));
    shine.setColorAt(1, gold.darker(130));
    painter.setPen(QPen(gold.darker(170), 1.2));
    painter.setBrush(shine);
    painter.drawEllipse(coin);
    // The symbol is drawn only on a wide enough coin. Frames 0, 1, 4, 5, 6, 9 and 10 show it;
    // frames 2, 3, 7 and 8, with a squeeze near 0.31, leave it off.
    if (squeeze > 0.6) {
        QFont font = painter.font();
        font.setBold(true);
        font.setPixelSize(15);
        painter.setFont(font);
        painter.setPen(gold.darker(220));
        painter.drawText(coin, Qt::AlignCenter, QStringLiteral("¥"));
    }
}

// A lamp is lit when its number is at most the frame, so frame 0 lights none and frame 10 lights
// all ten. Lit lamps get an outline lighter than their fill.
void drawLamps(QPainter &painter, int frame)
{
    for (int lamp = 1; lamp <= LampCount; ++lamp) {
        const QRect rect = lampRect(lamp);
        const bool lit = lamp <= frame;
        const QColor colour = lit ? lampColour(lamp) : LampOff;
        painter.setPen(lit ? colour.lighter(130) : QColor(0x2A, 0x30, 0x36));
        painter.setBrush(colour);
        painter.drawRoundedRect(rect, 1.5, 1.5);
    }
}

void drawMeter(QPainter &painter, int frame)
{
    // The body is inset by half a pixel, so that its one-pixel pen falls on whole pixels at the
    // picture's edges.
    drawBody(painter, QRectF(0.5, 0.5, MeterPictureWidth - 1, MeterPictureHeight - 1), 4);
    drawCoin(painter, frame);
    drawLamps(painter, frame);
}

// kavelin.svg drawn on its own 64 x 64 canvas, so the desktop's icon and the program's agree.
constexpr int IconCanvas = 64;

// Drawn in fixed coordinates on the 64-unit canvas. Only Idle dims the coin and puts the lamps
// out; Program and Connected draw them alike, and Connected adds the corner mark.
void drawSquareMeter(QPainter &painter, MeterIconLook look)
{
    const bool lit = look != MeterIconLook::Idle;
    drawBody(painter, QRectF(16, 2, 32, 60), 5);

    const QRectF coin(22, 5, 20, 20);
    QLinearGradient shine(coin.topLeft(), coin.bottomRight());
    shine.setColorAt(0, lit ? QColor(0xFB, 0xE0, 0x8A) : QColor(0xC8, 0xC0, 0xA4));
    shine.setColorAt(1, lit ? QColor(0xC8, 0x96, 0x1C) : QColor(0x8C, 0x80, 0x5C));
    painter.setPen(QPen(QColor(0x8A, 0x6A, 0x10), 1.2));
    painter.setBrush(shine);
    painter.drawEllipse(coin);
    QFont font = painter.font();
    font.setBold(true);
    font.setPixelSize(14);
    painter.setFont(font);
    painter.setPen(QColor(0x6B, 0x52, 0x08));
    painter.drawText(coin, Qt::AlignCenter, QStringLiteral("¥"));

    // Three of its four lamps lit, green to yellow, as the meter's lamps 1, 2 and 7.
    const QColor lamps[] = {lampColour(1), lampColour(2), lampColour(7), LampOff};
    painter.setPen(Qt::NoPen);
    for (int lamp = 0; lamp < 4; ++lamp) {
        painter.setBrush(lit ? lamps[lamp] : LampOff);
        // Lamp 0 sits lowest at y 52, and each following lamp is 7 units higher, up to y 31. The
        // fourth lamp's colour is LampOff, so it stays out even when lit.
        painter.drawRoundedRect(QRectF(22, 52 - 7 * lamp, 20, 5), 1, 1);
    }

    if (look == MeterIconLook::Connected) {
        // A lit lamp on the corner: the lamps above are a pixel tall in a 16-pixel tray.
        painter.setPen(QPen(Qt::white, 3));
        painter.setBrush(lampColour(1));
        painter.drawEllipse(QPointF(50, 50), 12, 12);
    }
}

} // namespace

QIcon MeterIcon(MeterIconLook look)
{
    // Drawn at each size a tray or a title bar asks for, so small ones stay sharp.
    QIcon icon;
    for (int side : {16, 22, 24, 32, 44, 48, 64}) {
        icon.addPixmap(DrawnPicture(QSize(side, side), 1, [side, look](QPainter &painter) {
            // Each size scales the whole canvas. At 16 pixels the factor is 16/64 = 0.25, so the
            // 20-unit coin becomes 5 pixels wide.
            painter.scale(qreal(side) / IconCanvas, qreal(side) / IconCanvas);
            drawSquareMeter(painter, look);
        }));
    }
    return icon;
}

QPixmap MeterPicture(int frame, qreal ratio)
{
    return DrawnPicture(QSize(MeterPictureWidth, MeterPictureHeight), ratio,
                        [frame](QPainter &painter) { drawMeter(painter, frame); });
}

QRegion MeterChangedCells(int from, int to)
{
    // Identical pictures need no repaint, so the region is empty.
    if (from == to)
        return {};
    // Pens and antialiasing reach a pixel or two past each shape.
    QRegion cells(CoinFace.adjusted(-2, -2, 2, 2));
    // The coin is always included. Only the lamps between the two frames change. For example,
    // going from 3 to 6, or from 6 to 3, adds lamps 4, 5 and 6, each widened by a pixel on every
    // side.
    for (int lamp = qMin(from, to) + 1; lamp <= qMax(from, to); ++lamp)
        cells += lampRect(lamp).adjusted(-1, -1, 1, 1);
    return cells;
}
