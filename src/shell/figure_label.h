#pragma once

#include <QHash>
#include <QLabel>

#include <optional>

// A time or a charge of the main window. A new text of the same width repaints only the
// glyphs that differ: of "001:05:09" turning "001:05:10", the last two digits.
class FigureLabel final : public QLabel
{
    Q_OBJECT

public:
    explicit FigureLabel(QWidget *parent = nullptr);

    void showText(const QString &text);

protected:
    void changeEvent(QEvent *event) override;

private:
    // Where `from` and `to` differ, when both lay out to the same width; nothing otherwise.
    std::optional<QRect> changedGlyphs(const QString &from, const QString &to) const;
    qreal advance(QStringView text) const;

    // The advance of each character met, in the label's font: a figure has a dozen.
    mutable QHash<char16_t, qreal> m_advances;
};
