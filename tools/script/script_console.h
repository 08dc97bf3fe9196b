#pragma once

#include "core/engine.h"
#include "core/random_source.h"
#include "core/scripted/memory_view.h"
#include "core/scripted/script_error.h"
#include "core/scripted/scripted_box.h"
#include "core/texts.h"

#include <iosfwd>
#include <string>

namespace tavelune {

// The game window's part, played in text: the view and input box held in memory, with every box
// and sound written as a line. A command line that cannot be carried out (bad syntax, a box with
// no reply left, a game-over question with no answer queued) throws ScriptError.
class ScriptConsole final : public MemoryView, public ScriptedBox {
public:
    ScriptConsole(std::ostream& out, std::string programFolder);

    // Performs the window's Load and prints the first state line.
    void start();
    // Runs one command line; returns false once the program has ended.
    bool run(const std::string& line);

    // GameView
    void showRules() override;
    bool askPlayAgain() override;
    void endProgram() override;
    void pointSound(const std::string& path) override;

    // InputBox
    std::string ask(const std::string& prompt, const std::string& title,
                    const std::string& defaultText) override;

private:
    void messageBox(const std::string& title, const std::string& text, texts::BoxStyle style);
    void printState();

    std::ostream& out_;
    SplitMix64 random_;
    Engine engine_;
};

// Quotes a text for a transcript: \ as \\, " as \", carriage return as \r.
std::string quoted(const std::string& text);

} // namespace tavelune
