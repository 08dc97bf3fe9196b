#pragma once

#include "core/game_view.h"
#include "core/random_source.h"

#include <deque>
#include <stdexcept>
#include <string>
#include <vector>

namespace tavelune::test {

// A game window in memory. The board reads as nine characters for squares 1 to 9:
// '.' at rest, '*' lit, or the digit shown; '?' before the first picture.
class RecordingView : public GameView {
public:
    void showRest(int k) override { square(k) = '.'; }
    void showLit(int k) override { square(k) = '*'; }
    void showDigit(int k, int d) override { square(k) = static_cast<char>('0' + d); }
    std::string scoreText() const override { return score; }
    void setScoreText(const std::string& text) override { score = text; }
    std::string erreurText() const override { return erreurs; }
    void setErreurText(const std::string& text) override { erreurs = text; }
    int tickInterval() const override { return interval; }
    void setTickInterval(int ms) override { interval = ms; }
    void sizeAndCentre() override { ++sizings; }
    bool askPlayAgain() override {
        ++questions;
        if (answers.empty()) {
            throw std::logic_error("game-over question with no answer queued");
        }
        const bool yes = answers.front();
        answers.pop_front();
        return yes;
    }
    void endProgram() override { ended = true; }
    void pointSound(const std::string& path) override { sounds.push_back(path); }

    std::string board = "?????????";
    std::string score;
    std::string erreurs;
    int interval = 0;
    int sizings = 0;
    int questions = 0;
    std::deque<bool> answers;
    bool ended = false;
    std::vector<std::string> sounds;

private:
    char& square(int k) {
        if (k < 1 || k > 9) {
            throw std::out_of_range("no square " + std::to_string(k));
        }
        return board[static_cast<std::size_t>(k - 1)];
    }
};

// Gives the draws a test asks for, in order.
class ScriptedRandom : public RandomSource {
public:
    double next() override {
        if (draws.empty()) {
            throw std::logic_error("no draw left");
        }
        const double r = draws.front();
        draws.pop_front();
        ++taken;
        return r;
    }

    // The draw that lands on k (1..9): 10 r is then exactly k.
    static double landingOn(int k) { return k / 10.0; }

    std::deque<double> draws;
    int taken = 0;
};

} // namespace tavelune::test
