/*
 * Builds the Japanese UI font with a sans-serif fallback hint and makes it the application's font.
 */
#include "fonts.h"

#include <QApplication>

QFont JapaneseUiFont(int pointSize, bool bold)
{
    QFont font(JapaneseUiFamily, pointSize);
    font.setBold(bold);
    font.setStyleHint(QFont::SansSerif);
    return font;
}

void UseJapaneseApplicationFont()
{
    QApplication::setFont(JapaneseUiFont(9));
}
