#include "meter_view.h"

#include "drawn_picture.h"

#include <QPainter>
#include <QPaintEvent>

MeterView::MeterView(QWidget *parent) : QWidget(parent)
{
    // The pictures' rounded corners show the background, which paintEvent fills itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFixedSize(MeterPictureWidth, MeterPictureHeight);
    for (int i = 0; i < MeterPictureCount; ++i)
        m_pictures[i] = MeterPicture(i, ScreenPixelRatio());
}

void MeterView::setPicture(int picture)
{
    if (picture < 0 || picture >= MeterPictureCount || picture == m_picture)
        return;
    const QRegion changed = MeterChangedCells(m_picture, picture);
    m_picture = picture;
    update(changed);
}

void MeterView::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.setClipRegion(event->region());
    painter.fillRect(rect(), palette().window());
    painter.drawPixmap(0, 0, m_pictures[m_picture]);
}
