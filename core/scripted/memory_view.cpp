/*
 * Keeps the squares as characters of one string and answers the game-over question from a queue.
 */
#include "memory_view.h"

#include "script_error.h"

#include <stdexcept>

namespace tavelune {

void MemoryView::showRest(int k) {
    square(k) = '.';
}

void MemoryView::showLit(int k) {
    square(k) = '*';
}

void MemoryView::showDigit(int k, int d) {
    square(k) = static_cast<char>('0' + d);
}

bool MemoryView::askPlayAgain() {
    ++questions;
    // Checked first, since front() on an empty deque is undefined; the question is already
    // counted.
    if (answers.empty()) {
        throw ScriptError("game-over question with no answer queued");
    }
    const bool yes = answers.front();
    answers.pop_front();
    return yes;
}

char& MemoryView::square(int k) {
    if (k < 1 || k > 9) {
        throw std::out_of_range("no square " + std::to_string(k));
    }
    // Square 9 is board[8].
    return board[static_cast<std::size_t>(k - 1)];
}

} // namespace tavelune
