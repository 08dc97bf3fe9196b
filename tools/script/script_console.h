#pragma once

#include "core/engine.h"
#include "core/random_source.h"
#include "core/settings.h"

#include <deque>
#include <iosfwd>
#include <stdexcept>
#include <string>
#include <vector>

namespace tavelune {

// A command line the console cannot carry out: bad syntax, a box with no reply left, a game-over
// question with no answer queued.
class ScriptError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The game window's part, played in text: every display operation and box becomes a line.
class ScriptConsole final : public GameView, public InputBox {
public:
    ScriptConsole(std::ostream& out, std::string programFolder);

    // Performs the window's Load and prints the first state line.
    void start();
    // Runs one command line; returns false once the program has ended.
    bool run(const std::string& line);

    // GameView
    void showRest(int k) override { board_[k - 1] = '.'; }
    void showLit(int k) override { board_[k - 1] = '*'; }
    void showDigit(int k, int d) override { board_[k - 1] = static_cast<char>('0' + d); }
    std::string scoreText() const override { return score_; }
    void setScoreText(const std::string& text) override { score_ = text; }
    std::string erreurText() const override { return erreur_; }
    void setErreurText(const std::string& text) override { erreur_ = text; }
    int tickInterval() const override { return interval_; }
    void setTickInterval(int ms) override { interval_ = ms; }
    void sizeAndCentre() override {}
    bool askPlayAgain() override;
    void endProgram() override;
    void pointSound(const std::string& path) override;

    // InputBox
    std::string ask(const std::string& prompt, const std::string& title,
                    const std::string& defaultText) override;

private:
    void messageBox(const std::string& title, const std::string& text, int style);
    void printState();

    std::ostream& out_;
    SplitMix64 random_;
    Engine engine_;
    std::string board_ = ".........";
    std::string score_;
    std::string erreur_;
    int interval_ = 0;
    bool ended_ = false;
    std::deque<bool> answers_;        // queued replies to the game-over question
    std::deque<std::string> replies_; // replies the input box gives, in turn
};

// Quotes a text for a transcript: \ as \\, " as \", carriage return as \r.
std::string quoted(const std::string& text);

} // namespace tavelune
