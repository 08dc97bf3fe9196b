#pragma once

#include <memory>

namespace tavelune {

class GameWindow;
class SplashWindow;

// The program's windows: the splash opens it, and its hand-over creates the game window, whose
// Load resets the game. Both live until the program ends.
class Program {
public:
    Program();
    ~Program();

    void start(); // shows the splash

    SplashWindow& splash() { return *splash_; }
    GameWindow* gameWindow() { return game_.get(); } // null until the hand-over

private:
    std::unique_ptr<GameWindow> game_;
    std::unique_ptr<SplashWindow> splash_;
};

} // namespace tavelune
