#pragma once

#include "core/random_source.h"

#include <deque>
#include <stdexcept>

namespace tavelune::test {

// Gives the draws a test asks for, in order.
class ScriptedRandom : public RandomSource {
public:
    double next() override {
        if (draws.empty()) {
            throw std::logic_error("no draw left");
        }
        const double r = draws.front();
        draws.pop_front();
        ++taken;
        return r;
    }

    // The draw that lands on k (1..9): 10 r is then exactly k.
    static double landingOn(int k) { return k / 10.0; }

    std::deque<double> draws;
    int taken = 0;
};

} // namespace tavelune::test
