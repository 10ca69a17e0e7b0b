#pragma once

#include <QLabel>

// A one-line label for a figure that changes often, mostly in its last digits: a new figure
// repaints only the character cells whose glyphs changed (the whole label when the figure's
// width changes). Its text must be set with setFigure: QLabel::setText alone repaints nothing.
class FigureLabel : public QLabel
{
    Q_OBJECT

public:
    explicit FigureLabel(QWidget *parent = nullptr);

    void setFigure(const QString &figure);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QRect changedCells(const QString &from, const QString &to) const;
};
