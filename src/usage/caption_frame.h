#pragma once

#include <QString>

class QFrame;
class QWidget;

// A frame with its caption above its content. The caption wraps instead of being cut off
// when the window is narrow (the chart windows are tiled side by side).
QFrame *NewCaptionFrame(const QString &caption, QWidget *content, QWidget *parent);
