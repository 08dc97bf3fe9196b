#include "settings.h"

#include "engine.h"
#include "numbers.h"

namespace tavelune {

void vitesse(Engine& engine, InputBox& box) {
    for (;;) {
        engine.stopForSettings();
        const double delai =
            readNumber(box.ask("Un nombre entre 100 et 4000 ms", "VITESSE", "2000"));
        if (delai >= 100 && delai <= 4000) {
            engine.setDelai(delai);
            return;
        }
    }
}

void erreurs(Engine& engine, InputBox& box) {
    for (;;) {
        engine.stopForSettings();
        // A reply beyond a 16-bit integer is asked again like any other out of range.
        const auto limit =
            roundToInt16(readNumber(box.ask("Un nombre entre 1 et 50", "ERREURS", "10")));
        if (limit && *limit >= 1 && *limit <= 50) {
            engine.setMaxErreurs(*limit);
            return;
        }
    }
}

} // namespace tavelune
