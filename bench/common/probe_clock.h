#pragma once

#include <chrono>

namespace tavelune::bench {

// Monotonic time in milliseconds, as a real, for the in-process benchmarks.
inline double nowMs() {
    return std::chrono::duration<double, std::milli>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace tavelune::bench
