#pragma once

#include <QString>

class QFrame;
class QWidget;

// A frame with its caption above its content, on one line: the frame is never narrower than
// its caption (the chart windows are tiled no narrower than that).
QFrame *NewCaptionFrame(const QString &caption, QWidget *content, QWidget *parent);
