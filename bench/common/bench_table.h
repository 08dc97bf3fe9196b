#pragma once

// Statistics and the rows of the results table, shared by the benchmark programs. Each program
// prints its own rows; bench/run.sh prints the header above them.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace tavelune::bench {

// Nearest-rank percentile (p in 0..100) of a non-empty sample.
inline double percentile(std::vector<double> sample, double p) {
    std::sort(sample.begin(), sample.end());
    const auto rank = static_cast<std::size_t>(std::ceil(p / 100.0 * double(sample.size())));
    return sample[std::clamp<std::size_t>(rank, 1, sample.size()) - 1];
}

inline double median(const std::vector<double>& sample) {
    std::vector<double> sorted = sample;
    std::sort(sorted.begin(), sorted.end());
    const std::size_t n = sorted.size();
    return n % 2 == 1 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2.0;
}

inline double maximum(const std::vector<double>& sample) {
    return *std::max_element(sample.begin(), sample.end());
}

inline double minimum(const std::vector<double>& sample) {
    return *std::min_element(sample.begin(), sample.end());
}

inline std::string format(const char* pattern, double value) {
    char text[64];
    std::snprintf(text, sizeof text, pattern, value);
    return text;
}

// "median (min-max)" with the given printf pattern for each figure.
inline std::string medianWithRange(const std::vector<double>& sample, const char* pattern) {
    return format(pattern, median(sample)) + " (" + format(pattern, minimum(sample)) + "-" +
           format(pattern, maximum(sample)) + ")";
}

// One row of the table: what is measured, the program's figure, the floor's (or the reference's)
// in the same run, their ratio where one is taken, the target and whether this run meets it.
struct Row {
    std::string measure;
    std::string program;
    std::string floor;
    std::string ratio;
    std::string target;
    bool met = true;
};

inline void printRow(const Row& row) {
    std::printf("| %s | %s | %s | %s | %s | %s |\n", row.measure.c_str(), row.program.c_str(),
                row.floor.c_str(), row.ratio.empty() ? "-" : row.ratio.c_str(),
                row.target.empty() ? "-" : row.target.c_str(),
                row.target.empty() ? "-" : (row.met ? "met" : "MISSED"));
    std::fflush(stdout);
}

} // namespace tavelune::bench
