#pragma once

#include <QColor>
#include <QImage>

// The numerals of the digit pictures: a heavy sans-serif figure (Roboto Bold, bundled with the
// painter) in one flat colour, without anti-aliasing, outline or shadow, 35 pixels tall,
// 16 pixels wide for the 1 and 22 to 25 for the others, centred on the picture.
void loadNumeralFont(); // once, after the QGuiApplication exists
void drawNumeral(QImage& picture, int digit, QColor colour);
