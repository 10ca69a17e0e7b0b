#pragma once

#include <QLabel>

// A one-line label that shows as much of its text as fits, ending in "…" when cut, with the
// whole text as its tooltip then. text() is what is shown; fullText() the whole.
class ElidedLabel : public QLabel
{
    Q_OBJECT

public:
    explicit ElidedLabel(QWidget *parent = nullptr);

    void setFullText(const QString &text);
    QString fullText() const { return fullText_; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void elide();

    QString fullText_;
};
