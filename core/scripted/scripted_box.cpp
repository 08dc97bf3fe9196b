/*
 * Answers each input box with the next queued reply, logging the question first.
 */
#include "scripted_box.h"

#include "script_error.h"

#include <utility>

namespace tavelune {

std::string ScriptedBox::ask(const std::string& prompt, const std::string& title,
                             const std::string& defaultText) {
    asked.push_back(title + "|" + prompt + "|" + defaultText);
    // The question that finds no reply is already in asked when this throws.
    if (replies.empty()) {
        throw ScriptError(title + " asks again with no reply left");
    }
    std::string reply = std::move(replies.front());
    replies.pop_front();
    return reply;
}

} // namespace tavelune
