/*
 * Plays the game from script lines: `run` splits a line into command and argument, checks the
 * argument and makes the matching engine call. The engine answers through this same object, its
 * view, whose overrides write a line of transcript and leave the outcome to the in-memory base
 * classes. A command that leaves the program running ends with a state line, so its box and sound
 * lines come before that state. `start` goes first, as it resets the engine and prints the opening
 * state. Bad syntax throws ScriptError and prints no state line.
 */
#include "script_console.h"

#include "core/numbers.h"

#include <ostream>
#include <utility>

namespace tavelune {

namespace {

bool isBlank(const std::string& line) {
    return line.find_first_not_of(" \t") == std::string::npos;
}

// Decodes text that must be exactly one UTF-8 character.
char32_t singleCharacter(const std::string& text) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    if (text.empty()) {
        throw ScriptError("key needs a character");
    }
    const unsigned char lead = byte(0);
    std::size_t length = 0;
    char32_t code = 0;
    // Smallest code that needs this many bytes. It exposes overlong forms: C0 80 has a valid shape
    // but decodes to 0, below 0x80.
    char32_t least = 0;
    if (lead < 0x80) {
        length = 1;
        code = lead;
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2;
        code = lead & 0x1F;
        least = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        code = lead & 0x0F;
        least = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        code = lead & 0x07;
        least = 0x10000;
    } else {
        throw ScriptError("key: not UTF-8");
    }
    // Must come before the loop, which reads up to `length` bytes without checking the end of the
    // text. A cut-off sequence and a second character both stop here.
    if (text.size() != length) {
        throw ScriptError("key takes one character");
    }
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80) {
            throw ScriptError("key: not UTF-8");
        }
        // Each continuation byte adds six bits. For C3 A9 the lead gives 3, then 3 * 64 + 0x29 =
        // 233, which is é.
        code = (code << 6) | (byte(i) & 0x3F);
    }
    // Refuses overlong forms, codes past the end of Unicode, and the surrogates, which are not
    // characters in UTF-8.
    if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
        throw ScriptError("key: not UTF-8");
    }
    return code;
}

// Takes either the character itself or # and its decimal code, which lets a script send characters
// that are awkward to type: #13 is a carriage return. A lone # is the character #.
char32_t keyArgument(const std::string& argument) {
    if (argument.size() > 1 && argument[0] == '#') {
        const std::string digits = argument.substr(1);
        // Seven digits at most, so `stoul` cannot overflow; the size test above ensures there is
        // at least one.
        if (digits.size() > 7 || digits.find_first_not_of("0123456789") != std::string::npos) {
            throw ScriptError("key #N needs a decimal character code");
        }
        const unsigned long code = std::stoul(digits);
        if (code > 0x10FFFF) {
            throw ScriptError("key #N: no such character");
        }
        return static_cast<char32_t>(code);
    }
    return singleCharacter(argument);
}

// "R1" "R2" ...: quoted texts separated by spaces, with \" and \\ as escapes.
std::deque<std::string> quotedReplies(const std::string& arguments) {
    std::deque<std::string> replies;
    std::size_t i = 0;
    // Each pass reads one reply and stops just after its closing quote. An argument that is empty
    // or all spaces gives an empty queue.
    for (;;) {
        while (i < arguments.size() && arguments[i] == ' ') {
            ++i;
        }
        if (i == arguments.size()) {
            return replies;
        }
        if (arguments[i] != '"') {
            throw ScriptError("replies must be quoted");
        }
        std::string reply;
        for (++i;; ++i) {
            if (i == arguments.size()) {
                throw ScriptError("unterminated reply");
            }
            if (arguments[i] == '"') {
                ++i;
                break;
            }
            // Drops the backslash and lets the character after it fall through to the append, so
            // an escaped quote does not reach the test that ends the reply.
            if (arguments[i] == '\\') {
                ++i;
                if (i == arguments.size() || (arguments[i] != '"' && arguments[i] != '\\')) {
                    throw ScriptError("only \\\" and \\\\ escape in a reply");
                }
            }
            reply += arguments[i];
        }
        // Refuses "a""b", where the second quote follows the first reply directly.
        if (i < arguments.size() && arguments[i] != ' ') {
            throw ScriptError("replies must be separated by spaces");
        }
        replies.push_back(std::move(reply));
    }
}

} // namespace

std::string quoted(const std::string& text) {
    std::string result = "\"";
    for (const char c : text) {
        switch (c) {
        case '\\':
            result += "\\\\";
            break;
        case '"':
            result += "\\\"";
            break;
        case '\r':
            result += "\\r";
            break;
        default:
            result += c;
        }
    }
    return result + '"';
}

// `random_` is declared before `engine_`, so it is already constructed when the engine receives
// it. Keep that order in the class.
ScriptConsole::ScriptConsole(std::ostream& out, std::string programFolder)
    : out_(out), engine_(*this, random_, std::move(programFolder)) {}

void ScriptConsole::start() {
    engine_.reset();
    printState();
}

bool ScriptConsole::run(const std::string& line) {
    // The blank test comes first, so `line[0]` exists. Blank and comment lines print no state.
    if (isBlank(line) || line[0] == '#') {
        return true;
    }
    // Splits at the first space alone and keeps the rest untouched: "key" followed by two spaces
    // has one space as its argument, and so types a space.
    const std::size_t space = line.find(' ');
    const std::string command = line.substr(0, space);
    const std::string argument = space == std::string::npos ? "" : line.substr(space + 1);
    const auto noArgument = [&] {
        if (!isBlank(argument)) {
            throw ScriptError(command + " takes no argument");
        }
    };

    if (command == "reset") {
        noArgument();
        engine_.reset();
    } else if (command == "go") {
        noArgument();
        engine_.go();
    } else if (command == "quit") {
        noArgument();
        endProgram();
    } else if (command == "tick") {
        noArgument();
        if (!engine_.timerTick()) {
            out_ << "tick ignored: timer stopped\n";
        }
    } else if (command == "key") {
        engine_.key(keyArgument(argument));
    } else if (command == "answer") {
        if (argument != "oui" && argument != "non") {
            throw ScriptError("answer takes oui or non");
        }
        // Queued for a later game-over question, so the answer must stand in the script before the
        // command that ends the game.
        answers.push_back(argument == "oui");
    } else if (command == "vitesse" || command == "erreurs") {
        replies = quotedReplies(argument);
        if (command == "vitesse") {
            tavelune::vitesse(engine_, *this);
        } else {
            // Qualified because the view's own counter `erreurs`, printed in `printState`, would
            // hide the function of that name.
            tavelune::erreurs(engine_, *this);
        }
        // Replies the dialog left unused must not answer the next one.
        replies.clear();
        asked.clear();
    } else if (command == "rules") {
        noArgument();
        engine_.rules();
    } else {
        throw ScriptError("unknown command: " + command);
    }

    // No state line follows the end, so the flush that `printState` would have done happens here.
    if (ended) {
        out_.flush();
        return false;
    }
    printState();
    return true;
}

void ScriptConsole::showRules() {
    messageBox(texts::kRulesTitle, texts::kRulesText, texts::BoxStyle::Ok);
    MemoryView::showRules();
}

bool ScriptConsole::askPlayAgain() {
    // Written before the base class looks for an answer: if none is queued and it throws, the
    // transcript still shows which box was waiting.
    messageBox(texts::kGameOverTitle, texts::kGameOverText, texts::BoxStyle::YesNoQuestion);
    return MemoryView::askPlayAgain();
}

void ScriptConsole::endProgram() {
    out_ << "end\n";
    MemoryView::endProgram();
}

void ScriptConsole::pointSound(const std::string& path) {
    out_ << "sound " << path << '\n';
}

std::string ScriptConsole::ask(const std::string& prompt, const std::string& title,
                               const std::string& defaultText) {
    out_ << "input " << quoted(title) << ' ' << quoted(prompt) << ' ' << quoted(defaultText)
         << '\n';
    return ScriptedBox::ask(prompt, title, defaultText);
}

void ScriptConsole::messageBox(const std::string& title, const std::string& text,
                               texts::BoxStyle style) {
    out_ << "msgbox " << quoted(title) << ' ' << quoted(text) << ' ' << static_cast<int>(style)
         << '\n';
}

void ScriptConsole::printState() {
    const GameState& s = engine_.state();
    out_ << "state score=" << score << " erreurs=" << erreurs << " interval=" << interval
         << " etat=" << static_cast<int>(s.etat) << " touche=" << s.touche << " numero=" << s.numero
         << " delai=" << shortestDecimal(s.delai) << " maxerreurs=" << s.maxerreurs
         << " board=" << board << '\n';
    // Flushed after each command, so a program driving this one through a pipe can read the state
    // before sending its next line.
    out_.flush();
}

} // namespace tavelune
