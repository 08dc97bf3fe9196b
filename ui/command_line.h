#pragma once

#include <optional>

namespace tavelune {

// Reads the words that follow the program's name, before Qt or a display is touched. With none,
// or only Qt's own options (-platform wayland, -display :1, -style Fusion, -reverse...), which
// are left for Qt to read, the game starts: returns nothing. Otherwise prints in French the help
// or the version on standard output (status 0), or why the command line is refused on standard
// error (status 2), and returns that exit status.
std::optional<int> answerCommandLine(int argc, const char* const* argv);

} // namespace tavelune
