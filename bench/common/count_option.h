#pragma once

#include <cstdlib>
#include <cstring>

namespace tavelune::bench {

// The count of a program whose only option is "NAME N": N, the fallback without arguments, and
// 0 for anything else, which the program refuses with its usage.
inline int countOption(int argc, char* argv[], const char* name, int fallback) {
    if (argc == 1)
        return fallback;
    if (argc == 3 && std::strcmp(argv[1], name) == 0)
        return std::atoi(argv[2]);
    return 0;
}

} // namespace tavelune::bench
