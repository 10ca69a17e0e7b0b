#pragma once

#include <QFont>

// The Japanese proportional Gothic face of every window.
inline const QString JapaneseUiFamily = QStringLiteral("IPAPGothic");

QFont JapaneseUiFont(int pointSize, bool bold = false);
// Makes the face the application's font, 9 points.
void UseJapaneseApplicationFont();
