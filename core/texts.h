#pragma once

namespace tavelune::texts {

// Lines of a message box text are joined by a carriage return.
inline constexpr char kGameOverTitle[] = "FIN";
inline constexpr char kGameOverText[] = "Vous avez perdu\rOn recommence ?";

inline constexpr char kRulesTitle[] = "LE JEU";
inline constexpr char kRulesText[] =
    "LES 9 CASES DE LA FENETRE REPRESENTENT LES 9 TOUCHES DU CLAVIER DE DROITE DE VOTRE "
    "ORDINATEUR. \r"
    "UNE PRESSION SUR LA BONNE TOUCHE AU CHANGEMENT DE COULEUR ET C'EST UN POINT DE GAGNE.\r"
    "UNE PRESSION ENSUITE SUR LE BON NUMERO  ET C'EST UN AUTRE POINT DE GAGNE.LE JEU EST FINI "
    "DES QUE LE NOMBRE D'ERREURS EST ATTEINT CHAQUE POINT DE GAGNE AUGMENTE LA VITESSE DU JEU.";

// The styles of the game's message boxes, by their numbers.
enum class BoxStyle {
    Ok = 0,             // an OK button: the rules
    YesNoQuestion = 36, // Yes and No with a question mark: the game-over question
};

} // namespace tavelune::texts
