#pragma once

#include <array>
#include <string_view>

namespace tavelune {

// Where a control of the game window stands, in twips, inside the window under its menu bar.
struct TwipsPlace {
    std::string_view name; // the control's object name
    int left;
    int top;
    int width;
    int height;
};

// Every control of the game window, in the order the window creates them, bottom of the drawing
// order first. The window places its controls from here, and its layout test reads it too.
inline constexpr std::array<TwipsPlace, 25> kGameLayout{{
    {"Image1", 0, 0, 9600, 7200},
    {"Label1", 2808, 3888, 1848, 1092},
    {"Label2", 4644, 3888, 1740, 1092},
    {"Picture1", 7776, 0, 1224, 1224},
    {"Picture2", 7776, 1296, 1224, 1224},
    // The digits' pictures, hidden, each a little lower; nb(3) one size larger, as its picture is.
    {"nb(1)", 7884, 2592, 1224, 1224},
    {"nb(2)", 7884, 2808, 1224, 1224},
    {"nb(3)", 7884, 3024, 1245, 1245},
    {"nb(4)", 7884, 3240, 1224, 1224},
    {"nb(5)", 7884, 3456, 1224, 1224},
    {"nb(6)", 7884, 3672, 1224, 1224},
    {"nb(7)", 7884, 3888, 1224, 1224},
    {"nb(8)", 7884, 4104, 1224, 1224},
    {"nb(9)", 7884, 4320, 1224, 1224},
    // The board, where the digits sit on a numeric keypad.
    {"bt(1)", 2808, 2700, 1224, 1224},
    {"bt(2)", 3996, 2700, 1224, 1224},
    {"bt(3)", 5184, 2700, 1224, 1224},
    {"bt(4)", 2808, 1512, 1224, 1224},
    {"bt(5)", 3996, 1512, 1224, 1224},
    {"bt(6)", 5184, 1512, 1224, 1224},
    {"bt(7)", 2808, 324, 1224, 1224},
    {"bt(8)", 3996, 324, 1224, 1224},
    {"bt(9)", 5184, 324, 1224, 1224},
    {"score", 2916, 4320, 1632, 552},
    {"ERREUR", 4752, 4320, 1524, 552},
}};

} // namespace tavelune
