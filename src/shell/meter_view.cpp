/*
 * Shows the eleven meter pictures as one widget. The pictures are drawn once, at the screen's
 * pixel ratio, and each is then composed over the window's background brush, so a paint event is a
 * single pixmap copy. setPicture repaints only the region that MeterChangedCells gives.
 * composeOver runs again whenever the palette's window brush differs from the one last composed
 * over.
 */
#include "meter_view.h"

#include "drawn_picture.h"

#include <QPainter>
#include <QPaintEvent>

MeterView::MeterView(QWidget *parent) : QWidget(parent)
{
    // The pictures' rounded corners show the background, which the composed pictures hold.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFixedSize(MeterPictureWidth, MeterPictureHeight);
    for (int i = 0; i < MeterPictureCount; ++i)
        m_pictures[i] = MeterPicture(i, ScreenPixelRatio());
}

void MeterView::setPicture(int picture)
{
    // An out-of-range picture, or the picture already shown, is ignored and nothing is repainted.
    if (picture < 0 || picture >= MeterPictureCount || picture == m_picture)
        return;
    // The region is taken from the old picture before m_picture is overwritten; done after, it
    // would compare the new picture with itself and come out empty.
    const QRegion changed = MeterChangedCells(m_picture, picture);
    m_picture = picture;
    update(changed);
}

void MeterView::composeOver(const QBrush &background)
{
    for (int i = 0; i < MeterPictureCount; ++i) {
        QPixmap seen(m_pictures[i].size());
        // The copy keeps the source's pixel ratio, so painting in widget coordinates covers the
        // whole pixmap at the screen's resolution.
        seen.setDevicePixelRatio(m_pictures[i].devicePixelRatio());
        QPainter painter(&seen);
        painter.fillRect(rect(), background);
        painter.drawPixmap(0, 0, m_pictures[i]);
        m_seen[i] = seen;
    }
    m_seenOn = background;
}

void MeterView::paintEvent(QPaintEvent *)
{
    // The window's brush differs with the palette and the window's state (active, disabled).
    const QBrush &background = palette().window();
    // m_seenOn starts as a default brush, so the first paint composes unless the palette's window
    // brush equals it.
    if (background != m_seenOn)
        composeOver(background);
    QPainter painter(this);
    painter.drawPixmap(0, 0, m_seen[m_picture]);
}
