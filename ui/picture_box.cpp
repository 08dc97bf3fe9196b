#include "picture_box.h"

#include <QPainter>

namespace tavelune {

PictureBox::PictureBox(const QString& name, const QRect& placed, const QColor& background,
                       QWidget* parent)
    : QWidget(parent) {
    setObjectName(name);
    setGeometry(placed);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, background);
    setPalette(colours);
    setAutoFillBackground(true);
}

void PictureBox::setPicture(const QPixmap& picture) {
    picture_ = picture;
    resize(picture_.deviceIndependentSize().toSize());
    update();
}

void PictureBox::paintEvent(QPaintEvent*) {
    // No smooth transform: at a whole scale factor each picture pixel becomes a sharp block.
    QPainter(this).drawPixmap(0, 0, picture_);
}

} // namespace tavelune
