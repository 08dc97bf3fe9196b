#pragma once

#include <QImage>
#include <QRgb>
#include <vector>

// The grounds of the digit pictures, each drawn full size in true colour before the numeral is
// set on it. None uses the colour of its own numeral, so the numeral stays the only thing of that
// colour in its picture.
QImage whirlpoolGround(int size);  // 1: blue, cyan and white swirl
QImage crackedGround(int size);    // 2: dark green, grey and pale yellow mottling, black cracks
QImage mandelbrotGround(int size); // 3: the Mandelbrot set on dark blue
QImage branchingGround(int size);  // 4: red-orange to yellow with violet, purple, green branches
QImage borderedGround(int size);   // 5: black symmetric fractal, gold edge, violet glow, borders
QImage mossGround(int size);       // 6: dark green speckled moss
QImage tiledGround(int size);      // 7: terracotta tiles, cream joints in a diamond
QImage fantasyGround(int size);    // 8: orange sky, sun, rock arch, firs, path
QImage gardenGround(int size);     // 9: garden photograph with a little water

// The grounds' own named colours, which must come out of the quantiser exactly.
constexpr QRgb kMandelbrotGround = qRgb(0, 0, 170);
constexpr QRgb kBorderedGround = qRgb(82, 24, 82);
constexpr QRgb kBorderLight = qRgb(165, 82, 189); // top and left edges of the 5
constexpr QRgb kBorderDark = qRgb(46, 10, 46);    // right edge of the 5
constexpr QRgb kBorderBottom = qRgb(0, 0, 0);     // two bottom rows of the 5, and its figure
