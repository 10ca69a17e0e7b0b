#include "log_icons.h"

#include "connection_log_model.h"
#include "drawn_picture.h"
#include "log_row.h"

#include <QPainter>
#include <QPainterPath>

namespace {

constexpr QSize IconSize(16, 16);

// The row icons share one look: a coloured disc with a white mark on it.
QIcon discIcon(const QColor &edge, const QColor &fill, const QPainterPath &mark,
               const QPen &markPen, const QBrush &markBrush)
{
    return DrawnIcon(IconSize, [=](QPainter &painter) {
        painter.setPen(QPen(edge, 1));
        painter.setBrush(fill);
        painter.drawEllipse(QRectF(1.5, 1.5, 13, 13));
        painter.setPen(markPen);
        painter.setBrush(markBrush);
        painter.drawPath(mark);
    });
}

// A finished connection: a blue disc with a tick.
QIcon usedIcon()
{
    QPainterPath tick;
    tick.moveTo(4.5, 8.2);
    tick.lineTo(7, 10.8);
    tick.lineTo(11.6, 5.2);
    return discIcon(QColor(0x1F, 0x4E, 0x8C), QColor(0x3C, 0x7D, 0xD0), tick,
                    QPen(Qt::white, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin), Qt::NoBrush);
}

// A connection in progress: a green disc with a running arrow.
QIcon inUseIcon()
{
    QPainterPath arrow;
    arrow.moveTo(6.2, 4.8);
    arrow.lineTo(11.4, 8);
    arrow.lineTo(6.2, 11.2);
    arrow.closeSubpath();
    return discIcon(QColor(0x1E, 0x7B, 0x2E), QColor(0x3D, 0xB8, 0x4F), arrow, Qt::NoPen, Qt::white);
}

} // namespace

QIcon LogRowIcon(const QString &key)
{
    static const QIcon used(usedIcon());
    static const QIcon inUse(inUseIcon());
    static const QIcon none(DrawnIcon(IconSize, [](QPainter &) {}));
    if (key == LogIconKey(LogIcon::Used))
        return used;
    if (key == LogIconKey(LogIcon::InUse))
        return inUse;
    return none;
}

QVariant LogIconProxy::data(const QModelIndex &index, int role) const
{
    if (role == Qt::DecorationRole && index.column() == 0)
        return LogRowIcon(QIdentityProxyModel::data(index, ConnectionLogModel::IconKeyRole).toString());
    return QIdentityProxyModel::data(index, role);
}
