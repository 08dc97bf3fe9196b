// tavelune-sound: synthesises every sound of the game and writes them, as WAVE files, into the
// folder given as argument (assets/sounds/). The same program always writes the same bytes.
#include "sounds.h"
#include "wav.h"

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: tavelune-sound SOUNDS_DIR\n");
        return 2;
    }
    const std::string folder = argv[1];
    for (const Sound& s : gameSounds()) {
        const std::vector<std::int16_t> samples = render(s.voices, s.peakDbfs);
        const std::string path = folder + "/" + s.file;
        if (!writeWav(path, samples)) {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            return 1;
        }
        std::printf("%s: %.1f ms, peak %.1f dBFS\n", path.c_str(),
                    1000.0 * double(samples.size()) / sampleRate, s.peakDbfs);
    }
    return 0;
}
