#pragma once

#include <QHash>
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
    void changeEvent(QEvent *event) override;

private:
    struct Glyph {
        qreal advance = 0;
        qreal leftBearing = 0;
        qreal rightBearing = 0;
    };

    QRect changedCells(const QString &from, const QString &to);
    const Glyph &glyph(QChar character);
    qreal advance(const QString &text);

    // Measured once a character and font: a figure has a dozen characters at most, and
    // measuring a string lays it out.
    QHash<char16_t, Glyph> m_glyphs;
};
