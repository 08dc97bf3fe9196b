#pragma once

#include <cstdio>
#include <sys/mman.h>

namespace tavelune::bench {

// Keeps every page of this process in memory for the whole run. A machine that pages out idle
// memory behind the processes' backs (as some virtual machines do) would otherwise stall the
// program now and then for tens of milliseconds while a page comes back, in the middle of a
// measure; the game and what it is measured against share this process, so they are shielded
// alike. Without the right to lock memory the run goes on, unshielded.
inline void lockMemory() {
    if (mlockall(MCL_CURRENT | MCL_FUTURE) != 0)
        std::fprintf(stderr, "note: memory not locked; the machine may page this process out\n");
}

} // namespace tavelune::bench
