#include "program.h"

#include "game_window.h"
#include "splash_window.h"
#include "toolkit.h"

#include <QApplication>

namespace tavelune {

Program::Program()
    : splash_(std::make_unique<SplashWindow>(
          [this] {
              game_ = std::make_unique<GameWindow>(QCoreApplication::applicationDirPath());
              game_->show();
          },
          toolkit::beep)) {
    QApplication::setWindowIcon(GameWindow::programIcon());
    toolkit::repaintWindowsOnFrameChange();
}

Program::~Program() = default;

void Program::start() {
    splash_->show();
}

} // namespace tavelune
