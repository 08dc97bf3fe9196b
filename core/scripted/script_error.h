#pragma once

#include <stdexcept>

namespace tavelune {

// A script that cannot go on: a box or a question with no reply left for it, or a command the
// script console cannot carry out.
class ScriptError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace tavelune
