#pragma once

#include <QPixmap>
#include <QWidget>

namespace tavelune {

// A picture surface: shows its picture whole and unscaled at its top-left corner and takes the
// picture's size, the corner staying put. Before it holds a picture it shows its background.
// On a screen of another density the picture is scaled with its pixels kept square and sharp.
class PictureBox : public QWidget {
public:
    PictureBox(const QString& name, const QRect& placed, const QColor& background, QWidget* parent);

    const QPixmap& picture() const { return picture_; }
    void setPicture(const QPixmap& picture);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap picture_;
};

} // namespace tavelune
