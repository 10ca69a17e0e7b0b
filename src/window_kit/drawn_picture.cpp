/*
 * Draws pictures and icons through the caller's painting function at a chosen device pixel ratio,
 * so the caller always paints in device-independent units.
 */
#include "drawn_picture.h"

#include <QGuiApplication>
#include <QPainter>

QPixmap DrawnPicture(const QSize &size, qreal ratio, const std::function<void(QPainter &)> &draw)
{
    // A 16-by-16 picture at ratio 2 is a 32-by-32 pixmap painted on as 16 by 16.
    QPixmap picture(size * ratio);
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    draw(painter);
    return picture;
}

qreal ScreenPixelRatio()
{
    // With no GUI application, ratio 1 is used.
    return qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
}

QIcon DrawnIcon(const QSize &size, const std::function<void(QPainter &)> &draw)
{
    QIcon icon;
    QList<qreal> ratios {1.0, 2.0};
    // A screen at 1.5 adds a third pixmap; 1 or 2 would only repeat one.
    if (!ratios.contains(ScreenPixelRatio()))
        ratios << ScreenPixelRatio();
    for (qreal ratio : ratios)
        icon.addPixmap(DrawnPicture(size, ratio, draw));
    return icon;
}
