#pragma once

#include <cstdint>

namespace tavelune {

// Where the turn stands, as kept in etat.
enum class Etat : std::int16_t {
    NoTurn = 0,     // no turn pending
    SquareLit = 1,  // square touche is lit
    DigitShown = 2, // square touche shows numero
};

// The game's program-wide state, alive for the whole run. The engine owns it; the two settings
// commands write delai and maxerreurs through the engine.
struct GameState {
    std::int16_t touche = 0; // square that lit up last, 1..9 (0 before the first one)
    std::int16_t numero = 0; // digit shown in square touche, 1..9, never equal to touche
    Etat etat = Etat::NoTurn;
    double delai = 0;            // ms GO starts the timer with; 0 until the first reset
    std::int16_t maxerreurs = 0; // error limit; 0 until the first reset
};

} // namespace tavelune
