#include "floor_window.h"

#include "floor_pictures.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>

namespace tavelune::floor {

FloorWindow::FloorWindow() {
    setWindowTitle(QStringLiteral("Floor"));

    QMenu* jeu = menuBar()->addMenu(QStringLiteral("Jeu"));
    jeu->addAction(QStringLiteral("GO"))->setShortcut(Qt::Key_F2);
    connect(jeu->addAction(QStringLiteral("Quiter")), &QAction::triggered, qApp,
            &QApplication::quit);
    QMenu* option = menuBar()->addMenu(QStringLiteral("Option"));
    option->addAction(QStringLiteral("Vitesse"));
    option->addAction(QStringLiteral("Nombre d'erreurs"));
    QMenu* aide = menuBar()->addMenu(QStringLiteral("Aide"));
    aide->addAction(QStringLiteral("Comment jouer"))->setShortcut(Qt::Key_F1);

    auto* inside = new QWidget(this);
    inside->setFixedSize(640, 480);
    auto* background = new QLabel(inside);
    background->setPixmap(QPixmap::fromImage(backgroundPicture()));
    background->setGeometry(0, 0, 640, 480);

    for (int i = 0; i < int(squarePictures_.size()); ++i)
        squarePictures_[i] = QPixmap::fromImage(squarePicture(i));
    for (int k = 1; k <= 9; ++k) {
        // Laid out like a numeric keypad: 7 8 9 on top, 1 2 3 at the bottom.
        const int column = (k - 1) % 3;
        const int row = 2 - (k - 1) / 3;
        auto* square = new QLabel(inside);
        square->setAttribute(Qt::WA_OpaquePaintEvent); // its picture covers it whole
        square->setPixmap(squarePictures_[0]);
        square->setGeometry(187 + 79 * column, 22 + 79 * row, 78, 78);
        squares_[k - 1] = square;
    }

    score_ = new QPushButton(QStringLiteral("0"), inside);
    score_->setGeometry(194, 288, 109, 37);
    errors_ = new QPushButton(QStringLiteral("0"), inside);
    errors_->setGeometry(316, 288, 102, 37);
    for (QPushButton* button : {score_, errors_})
        button->setFocusPolicy(Qt::NoFocus);

    setCentralWidget(inside);
    setFixedSize(sizeHint());
}

void FloorWindow::keyPressEvent(QKeyEvent* event) {
    const QString text = event->text();
    if (text.size() != 1 || text[0] < u'1' || text[0] > u'9') {
        QMainWindow::keyPressEvent(event);
        return;
    }
    const int k = text[0].unicode() - u'0';
    int& shown = shown_[k - 1];
    shown = shown == 0 ? 1 + k : 0;
    squares_[k - 1]->setPixmap(squarePictures_[shown]);
    score_->setText(QString::number(score_->text().toInt() + 1));
}

} // namespace tavelune::floor
