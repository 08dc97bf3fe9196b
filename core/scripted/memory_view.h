#pragma once

#include "core/game_view.h"

#include <deque>
#include <string>
#include <vector>

namespace tavelune {

// The game window held in memory, for the tests, the fuzzer and the script console. The board
// reads as nine characters for squares 1 to 9: '.' at rest, '*' lit, or the digit shown; '?'
// before the first picture. Its boxes close as soon as they open: the rules box is counted, and
// the game-over question takes the answers queued, in turn.
class MemoryView : public GameView {
public:
    void showRest(int k) override;
    void showLit(int k) override;
    void showDigit(int k, int d) override;
    std::string scoreText() const override { return score; }
    void setScoreText(const std::string& text) override { score = text; }
    std::string erreurText() const override { return erreurs; }
    void setErreurText(const std::string& text) override { erreurs = text; }
    int tickInterval() const override { return interval; }
    void setTickInterval(int ms) override { interval = ms; }
    void sizeAndCentre() override { ++sizings; }
    void showRules() override { ++rulesShown; }
    // Throws ScriptError when no answer is queued.
    bool askPlayAgain() override;
    bool boxOpen() const override { return boxLeftOpen; }
    void endProgram() override { ended = true; }
    void pointSound(const std::string& path) override { sounds.push_back(path); }

    std::string board = "?????????";
    std::string score;
    std::string erreurs;
    int interval = 0;
    int sizings = 0;
    int rulesShown = 0;
    int questions = 0;
    std::deque<bool> answers;
    bool boxLeftOpen = false; // stands for a box the player has not closed yet
    bool ended = false;
    std::vector<std::string> sounds;

private:
    char& square(int k);
};

} // namespace tavelune
