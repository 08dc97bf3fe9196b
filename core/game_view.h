#pragma once

#include <string>

namespace tavelune {

// What the engine needs of the game window. Everything the player sees of the game passes
// through here: the engine keeps no copy of the board, the counters or the tick interval.
class GameView {
public:
    virtual ~GameView() = default;

    // Square k (1..9) at rest, lit, or showing digit d (1..9).
    virtual void showRest(int k) = 0;
    virtual void showLit(int k) = 0;
    virtual void showDigit(int k, int d) = 0;

    // The counters live only as the texts of the score and ERREUR displays.
    virtual std::string scoreText() const = 0;
    virtual void setScoreText(const std::string& text) = 0;
    virtual std::string erreurText() const = 0;
    virtual void setErreurText(const std::string& text) = 0;

    // Interval of the game timer in whole ms; 0 means stopped. Setting it restarts the count.
    virtual int tickInterval() const = 0;
    virtual void setTickInterval(int ms) = 0;

    virtual void sizeAndCentre() = 0;

    // The rules box ("LE JEU"); modal; returns once the player has closed it.
    virtual void showRules() = 0;
    // The game-over question ("FIN"); modal; true for Yes.
    virtual bool askPlayAgain() = 0;
    // Whether one of the program's modal boxes is open.
    virtual bool boxOpen() const = 0;

    // Ends the program. The engine does nothing more once it has called this.
    virtual void endProgram() = 0;

    // A point was scored; path names the sound file that goes with it.
    virtual void pointSound(const std::string& path) = 0;
};

} // namespace tavelune
