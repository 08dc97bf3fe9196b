#pragma once

#include "game_state.h"
#include "game_view.h"
#include "random_source.h"

#include <string>

namespace tavelune {

// The rules of the game. Each public operation is the body of one event of the game window and
// changes the board, the counters and the tick interval only through the view.
class Engine {
public:
    // programFolder: where the point sounds' file names are formed.
    Engine(GameView& view, RandomSource& random, std::string programFolder);

    void reset(); // the window's Load; also GO, the rules command and a Yes after a lost game
    void go();    // "GO" (F2)
    void rules(); // "Comment jouer" (F1): the rules box, then a reset once it is closed
    void tick();  // Timer1's tick
    // Timer1 as it fires: the tick is dropped while the timer is stopped or a box is open (the
    // rules box opens with the game running; a tick under it would change the game behind the
    // box or stack the game-over question on it). Returns whether the tick was played.
    bool timerTick();
    void key(char32_t c);

    // Stops the game for a settings command: the timer at 0, no turn pending.
    void stopForSettings();
    void setDelai(double ms) { state_.delai = ms; }
    void setMaxErreurs(std::int16_t limit) { state_.maxerreurs = limit; }

    const GameState& state() const { return state_; }

private:
    void mouvement1();
    bool verif2(); // false when the program has ended
    int drawSquareOrDigit(int excluded);
    void speedUp();
    void addPoint();
    void addErrors(int count);
    void playSound(const char* name);

    GameView& view_;
    RandomSource& random_;
    std::string programFolder_;
    GameState state_;
};

} // namespace tavelune
