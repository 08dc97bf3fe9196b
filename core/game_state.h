#pragma once

#include <cstdint>

namespace tavelune {

// The game's program-wide state, alive for the whole run. The engine owns it; the two settings
// commands write delai and maxerreurs through the engine.
struct GameState {
    std::int16_t touche = 0;     // square that lit up last, 1..9 (0 before the first one)
    std::int16_t numero = 0;     // digit shown in square touche, 1..9, never equal to touche
    std::int16_t etat = 0;       // 0 no turn pending; 1 touche lit; 2 touche shows numero
    double delai = 0;            // ms GO starts the timer with; 0 until the first reset
    std::int16_t maxerreurs = 0; // error limit; 0 until the first reset
};

} // namespace tavelune
