// Tavelune: the splash, then the game window; or, asked on the command line, its help or version.
#include "command_line.h"
#include "program.h"
#include "toolkit.h"

#include <QApplication>

int main(int argc, char** argv) {
    if (const auto status = tavelune::answerCommandLine(argc, argv)) {
        return *status;
    }
    tavelune::toolkit::quietToolkitNoise();
    tavelune::toolkit::paintWithoutFrameCallbackLimit();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tavelune"));
    QApplication::setDesktopFileName(QStringLiteral(TAVELUNE_APP_ID));
    tavelune::Program program;
    program.start();
    const int status = QApplication::exec();
    tavelune::toolkit::settleWindowSystem();
    return status;
}
