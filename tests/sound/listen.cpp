// tavelune-listen: finds the sounds in a recording and tells which known sound each one is.
//
//   tavelune-listen RECORDING SOUND.wav...
//
// RECORDING is raw 16-bit little-endian mono at 48000 frames a second, as recorded from a sink's
// monitor. A sound starts where the signal rises out of silence after at least 10 ms of it, and
// ends with the known sound it matches best (so a known sound with a pause inside stays one
// sound). Each sound is matched against every known sound, at
// every start within 10 ms before the rise (a fade-in stays below the threshold for a while): the
// best normalised correlation names it. One line per sound: its start in seconds from the start
// of the recording, the name of the best match and the correlation (1 is the same waveform).
#include "ui/sound/wav.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using tavelune::sound::kRate;
using tavelune::sound::Samples;

constexpr int kThreshold = 200;          // about -44 dBFS: well above the null sink's zeros
constexpr int kSilence = kRate / 100;    // 10 ms
constexpr int kRiseSearch = kRate / 100; // how far before the rise the sound may start

std::vector<char> readFile(const char* path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct Known {
    std::string name;
    Samples samples;
    double energy;
};

double correlation(const Samples& recording, long start, const Known& known) {
    double dot = 0;
    double energy = 0;
    for (std::size_t i = 0; i < known.samples.size(); ++i) {
        const long at = start + static_cast<long>(i);
        const double x = at >= 0 && at < static_cast<long>(recording.size()) ? recording[at] : 0;
        dot += x * known.samples[i];
        energy += x * x;
    }
    return energy > 0 ? dot / std::sqrt(energy * known.energy) : 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: tavelune-listen RECORDING SOUND.wav...\n");
        return 2;
    }
    const std::vector<char> raw = readFile(argv[1]);
    Samples recording(raw.size() / 2);
    for (std::size_t i = 0; i < recording.size(); ++i) {
        recording[i] = static_cast<std::int16_t>(static_cast<unsigned char>(raw[2 * i]) |
                                                 static_cast<unsigned char>(raw[2 * i + 1]) << 8);
    }
    std::vector<Known> known;
    for (int a = 2; a < argc; ++a) {
        const std::vector<char> file = readFile(argv[a]);
        Samples samples = tavelune::sound::decodeWav(std::as_bytes(std::span(file)));
        if (samples.empty()) {
            std::fprintf(stderr, "tavelune-listen: %s is not a sound of the game's format\n",
                         argv[a]);
            return 2;
        }
        double energy = 0;
        for (const auto s : samples) {
            energy += double(s) * s;
        }
        known.push_back(
            {std::filesystem::path(argv[a]).filename().string(), std::move(samples), energy});
    }

    long quiet = kSilence; // the recording starts as if after silence
    bool inSound = false;
    for (long i = 0; i < static_cast<long>(recording.size()); ++i) {
        if (std::abs(int(recording[i])) < kThreshold) {
            if (++quiet >= kSilence) {
                inSound = false;
            }
            continue;
        }
        if (!inSound && quiet >= kSilence) {
            const Known* best = nullptr;
            long bestStart = i;
            double bestScore = -1;
            for (const Known& k : known) {
                for (long start = i - kRiseSearch; start <= i; ++start) {
                    const double score = correlation(recording, start, k);
                    if (score > bestScore) {
                        bestScore = score;
                        best = &k;
                        bestStart = start;
                    }
                }
            }
            std::printf("%.4f %s %.3f\n", double(std::max(0L, bestStart)) / kRate,
                        best->name.c_str(), bestScore);
            // What follows the matched sound may start at once: a sound played in turn.
            i = bestStart + static_cast<long>(best->samples.size()) - 1;
            quiet = kSilence;
            continue;
        }
        inSound = true;
        quiet = 0;
    }
    return 0;
}
