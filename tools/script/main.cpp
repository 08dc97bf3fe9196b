// tavelune-script: plays the game from commands on standard input and prints what the window
// would show. See README.md for the commands and the transcript format.
#include "script_console.h"

#include <filesystem>
#include <iostream>
#include <string>

namespace {

std::string programFolder(const char* argv0) {
    std::error_code error;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", error);
    const std::filesystem::path program = error ? std::filesystem::absolute(argv0) : self;
    return program.parent_path().string();
}

} // namespace

int main(int, char** argv) {
    tavelune::ScriptConsole console(std::cout, programFolder(argv[0]));
    std::string line;
    long lineNumber = 0;
    try {
        console.start();
        while (std::getline(std::cin, line)) {
            ++lineNumber;
            if (!console.run(line)) {
                return 0;
            }
        }
    } catch (const tavelune::ScriptError& error) {
        std::cout.flush();
        std::cerr << "tavelune-script: line " << lineNumber << ": " << error.what() << '\n';
        return 2;
    }
    return 0;
}
