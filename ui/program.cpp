#include "program.h"

#include "game_window.h"
#include "splash_window.h"
#include "toolkit.h"

#include <QApplication>
#include <QEvent>
#include <QWindow>

namespace tavelune {

namespace {

// Opens the sound once the splash is on screen, so that connecting to the sound server never
// holds up the first window.
class OpenSoundWhenShown final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Expose && static_cast<QWindow*>(watched)->isExposed()) {
            watched->removeEventFilter(this);
            toolkit::openSound();
            deleteLater();
        }
        return false;
    }
};

} // namespace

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
    // The window system may have shown the window already, or may do it later.
    QWindow* window = splash_->windowHandle();
    if (window->isExposed()) {
        toolkit::openSound();
    } else {
        window->installEventFilter(new OpenSoundWhenShown(window));
    }
}

} // namespace tavelune
