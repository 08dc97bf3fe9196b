#pragma once

#include <QImage>
#include <QString>
#include <vector>

// One painter per picture or family of pictures. Each returns the finished picture as it is
// written to assets/: 8-bit indexed, its colour table chosen for it (icons: the 16-colour table
// and a transparent entry).

QImage paintBackground();           // background.png, 640 x 480
QImage paintSquareAtRest();         // square-rest.png, 78 x 78
QImage paintSquareLit();            // square-lit.png, 78 x 78
QImage paintDigit(int d);           // digit-<d>.png, 78 x 78 (the 3: 79 x 79)
QImage paintSplashFrame(int frame); // splash-<frame>.png, 188 x 188
QImage paintWindowIcon(int size);   // icon-window-<size>.png, size 32 or 16
QImage paintSplashIcon(int size);   // icon-splash-<size>.png, size 32 or 16
QImage paintPointer();              // pointer.png, 32 x 32

struct NamedPicture {
    QString file;
    QImage image;
};

// Every picture enlarged three times and labelled with its file name, for review.
QImage contactSheet(const std::vector<NamedPicture>& pictures);
