#pragma once

#include "core/settings.h"

#include <deque>
#include <string>
#include <vector>

namespace tavelune {

// An input box that gives the replies it holds, in turn, and keeps each question it was asked
// as "title|prompt|default text". With no reply left it throws ScriptError.
class ScriptedBox : public InputBox {
public:
    std::string ask(const std::string& prompt, const std::string& title,
                    const std::string& defaultText) override;

    std::deque<std::string> replies;
    std::vector<std::string> asked;
};

} // namespace tavelune
