// Tavelune: the splash, then the game window.
#include "program.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tavelune"));
    QApplication::setDesktopFileName(QStringLiteral(TAVELUNE_APP_ID));
    tavelune::Program program;
    program.start();
    return QApplication::exec();
}
