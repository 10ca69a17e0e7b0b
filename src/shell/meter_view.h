#pragma once

#include "meter_pictures.h"

#include <QBrush>
#include <QWidget>

#include <array>

// The meter Image1(0) to Image1(10) as one opaque widget: showing another picture repaints
// only the cells that differ, and nothing is shown or hidden.
class MeterView final : public QWidget
{
public:
    explicit MeterView(QWidget *parent = nullptr);

    int picture() const { return m_picture; }
    void setPicture(int picture);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void composeOver(const QBrush &background);

    std::array<QPixmap, MeterPictureCount> m_pictures;
    // The pictures over the background they were last seen on: a repaint is a plain copy.
    std::array<QPixmap, MeterPictureCount> m_seen;
    QBrush m_seenOn;
    int m_picture = 0;
};
