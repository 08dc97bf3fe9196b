#pragma once

#include <string>

namespace tavelune {

class Engine;

// A modal input box with OK and Cancel; Cancel gives an empty text.
class InputBox {
public:
    virtual ~InputBox() = default;
    virtual std::string ask(const std::string& prompt, const std::string& title,
                            const std::string& defaultText) = 0;
};

// The Option menu. Each command stops the game and asks until the reply is in range:
// "Vitesse" sets the starting interval (100..4000 ms, unrounded), "Nombre d'erreurs" the error
// limit (1..50 after rounding half to even).
void vitesse(Engine& engine, InputBox& box);
void erreurs(Engine& engine, InputBox& box);

} // namespace tavelune
