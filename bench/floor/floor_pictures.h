#pragma once

#include <QImage>

namespace tavelune::floor {

// Pictures of the floor program, painted in code at the game's sizes and depth so that the floor
// holds as many pixels as the game without decoding any file.
QImage backgroundPicture();        // 640 x 480
QImage squarePicture(int variant); // 78 x 78; a distinct look for each variant
QImage splashFrame(int index);     // 188 x 188

} // namespace tavelune::floor
