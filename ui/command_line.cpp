/*
 * Sorts the words of the command line in one pass, before the game starts. A word it cannot accept
 * is refused at once, while help and version are only noted until the pass ends. Words meant for
 * Qt are checked by name and skipped, not removed.
 */
#include "command_line.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>
#include <string_view>

namespace tavelune {

namespace {

using namespace std::string_view_literals;

// The options that Qt reads for every application, as its documentation lists them. Qt reads
// several of them with two dashes as well, so either form is let through.
constexpr std::array kQtOptionsWithValue{
    "platform"sv,        "platformpluginpath"sv, "platformtheme"sv, "plugin"sv,
    "qwindowgeometry"sv, "qwindowicon"sv,        "qwindowtitle"sv,  "session"sv,
    "display"sv,         "geometry"sv,           "style"sv,         "stylesheet"sv,
};
constexpr std::array kQtFlags{"reverse"sv, "widgetcount"sv};
// Written -name=value, in one word.
constexpr std::array kQtOptionsJoined{"style="sv, "stylesheet="sv, "qmljsdebugger="sv};

constexpr char kHelp[] =
    "Utilisation : tavelune [OPTION]\n"
    "Jeu de réflexes : neuf cases disposées comme le pavé numérique s'allument\n"
    "une à une ; tapez le chiffre de la case allumée, puis celui qui y apparaît.\n"
    "Sans option, le jeu s'ouvre ; il se règle dans ses menus.\n"
    "\n"
    "  -h, --help     affiche cette aide et quitte\n"
    "      --version  affiche la version et quitte\n"
    "\n"
    "Les options communes aux programmes Qt (-platform, -display, -style,\n"
    "-reverse...) sont transmises à Qt.\n"
    "Voir aussi : man 6 tavelune\n";

template <std::size_t N>
bool among(const std::array<std::string_view, N>& names, std::string_view name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// Matches by prefix, since the value is part of the word: style=Fusion passes through style=.
bool joinedQtOption(std::string_view name) {
    return std::any_of(kQtOptionsJoined.begin(), kQtOptionsJoined.end(),
                       [name](std::string_view start) { return name.starts_with(start); });
}

int refuse(const std::string& reason) {
    std::fprintf(stderr, "tavelune : %s\nEssayez « tavelune --help » pour en savoir plus.\n",
                 reason.c_str());
    return 2;
}

} // namespace

std::optional<int> answerCommandLine(int argc, const char* const* argv) {
    bool help = false;
    bool version = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view word = argv[i];
        if (word == "-h" || word == "--help") {
            help = true;
            continue;
        }
        if (word == "--version") {
            version = true;
            continue;
        }
        // Every word must be an option, or the value of the one before it; a bare dash or double
        // dash names none.
        if (!word.starts_with('-') || word == "-" || word == "--") {
            return refuse("argument inattendu « " + std::string(word) + " »");
        }
        // Strips one dash or two, so -platform and --platform are looked up alike.
        const std::string_view name = word.substr(word.starts_with("--") ? 2 : 1);
        if (among(kQtFlags, name) || joinedQtOption(name)) {
            continue;
        }
        if (among(kQtOptionsWithValue, name)) {
            // Steps over the value unread, so it may itself start with a dash: in "-style --help",
            // --help is the style's value and prints no help.
            if (++i == argc) {
                return refuse("l'option « " + std::string(word) + " » demande une valeur");
            }
            continue;
        }
        return refuse("option inconnue « " + std::string(word) + " »");
    }
    // Reached only when every word was accepted: "--help foo" is refused with status 2. Given
    // both, help wins over version.
    if (help) {
        std::fputs(kHelp, stdout);
        return 0;
    }
    if (version) {
        std::fputs("Tavelune " TAVELUNE_VERSION "\n", stdout);
        return 0;
    }
    return std::nullopt;
}

} // namespace tavelune
