#include "ui/sound/mixer.h"
#include "ui/sound/wav.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace tavelune::sound {
namespace {

// A WAV file built field by field, so that each case changes one thing.
struct WavFields {
    std::uint16_t format = 1; // PCM
    std::uint16_t channels = 1;
    std::uint32_t rate = kRate;
    std::uint16_t bits = 16;
    std::string before; // chunks between "fmt " and "data", already encoded
    std::vector<std::int16_t> samples{1, -2, 32767, -32768};
    int dataSizeExtra = 0; // declared data size minus the true one
    bool dataFirst = false;
};

void put32(std::string& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        out += static_cast<char>(v >> (8 * i) & 0xff);
    }
}
void put16(std::string& out, std::uint16_t v) {
    out += static_cast<char>(v & 0xff);
    out += static_cast<char>(v >> 8);
}

std::string chunk(const char* tag, const std::string& body) {
    std::string out(tag, 4);
    put32(out, static_cast<std::uint32_t>(body.size()));
    out += body;
    if (body.size() % 2 != 0) {
        out += '\0';
    }
    return out;
}

std::string wav(const WavFields& f) {
    std::string fmt;
    put16(fmt, f.format);
    put16(fmt, f.channels);
    put32(fmt, f.rate);
    put32(fmt, f.rate * f.channels * f.bits / 8);
    put16(fmt, static_cast<std::uint16_t>(f.channels * f.bits / 8));
    put16(fmt, f.bits);
    std::string data;
    for (const auto s : f.samples) {
        put16(data, static_cast<std::uint16_t>(s));
    }
    std::string dataChunk = "data";
    put32(dataChunk, static_cast<std::uint32_t>(static_cast<int>(data.size()) + f.dataSizeExtra));
    dataChunk += data;
    const std::string body =
        f.dataFirst ? dataChunk + chunk("fmt ", fmt) : chunk("fmt ", fmt) + f.before + dataChunk;
    std::string out = "RIFF";
    put32(out, static_cast<std::uint32_t>(4 + body.size()));
    return out + "WAVE" + body;
}

Samples decode(const std::string& file) {
    return decodeWav(std::as_bytes(std::span(file.data(), file.size())));
}

// The game's own format decodes sample for sample, whatever chunks come between; any other
// format, or a file that lies about its size, decodes to nothing rather than to noise.
TEST(DecodeWav, TakesOnlyTheGamesFormat) {
    const Samples expected{1, -2, 32767, -32768};
    struct Case {
        const char* what;
        void (*change)(WavFields&);
        bool plays;
    };
    const Case cases[] = {
        {"the game's format", [](WavFields&) {}, true},
        {"a list chunk of odd length before the data",
         [](WavFields& f) { f.before = chunk("LIST", "abc"); }, true},
        {"stereo", [](WavFields& f) { f.channels = 2; }, false},
        {"44100 Hz", [](WavFields& f) { f.rate = 44100; }, false},
        {"8-bit", [](WavFields& f) { f.bits = 8; }, false},
        {"floating point", [](WavFields& f) { f.format = 3; }, false},
        {"data longer than the file", [](WavFields& f) { f.dataSizeExtra = 2; }, false},
        {"data before its format", [](WavFields& f) { f.dataFirst = true; }, false},
    };
    for (const Case& c : cases) {
        WavFields fields;
        c.change(fields);
        EXPECT_EQ(decode(wav(fields)), c.plays ? expected : Samples{}) << c.what;
    }
    for (const std::string& bad :
         {std::string(), std::string("RIFF"), wav({}).substr(0, 30), "RIFX" + wav({}).substr(4)}) {
        EXPECT_TRUE(decode(bad).empty()) << bad.size() << " bytes";
    }
}

std::vector<std::int16_t> mixed(Mixer& mixer, std::size_t frames) {
    std::vector<std::int16_t> out(frames, 99);
    mixer.mix(out);
    return out;
}

// A sound comes out whole and in order however the frames are asked for, then silence.
TEST(Mixer, PlaysASoundAcrossMixesThenSilence) {
    const Samples sound{1, 2, 3, 4, 5};
    Mixer mixer;
    mixer.play(sound);
    EXPECT_EQ(mixed(mixer, 2), (std::vector<std::int16_t>{1, 2}));
    EXPECT_FALSE(mixer.idle());
    EXPECT_EQ(mixer.framesUntilIdle(), 3);
    EXPECT_EQ(mixed(mixer, 4), (std::vector<std::int16_t>{3, 4, 5, 0}));
    EXPECT_TRUE(mixer.idle());
    EXPECT_EQ(mixed(mixer, 3), (std::vector<std::int16_t>{0, 0, 0}));
}

// Sounds that overlap are summed, held within 16 bits rather than wrapping round.
TEST(Mixer, SumsOverlappingSoundsWithoutWrapping) {
    const Samples loud{30000, -30000, 30000, 100};
    const Samples late{5000, -5000, 7};
    Mixer mixer;
    mixer.play(loud);
    mixed(mixer, 1);
    mixer.play(late);
    EXPECT_EQ(mixed(mixer, 4), (std::vector<std::int16_t>{-25000, 25000, 107, 0}));
}

// Sounds played in turn are heard apart: each starts a gap after the last one's end, however
// soon it is asked for; once the last one has ended and the gap passed, or once the output has
// rested, the next starts at once.
TEST(Mixer, PlaysInTurnAfterTheLastWithAGap) {
    const Samples beep{7, 7};
    Mixer mixer;
    mixer.playInTurn(beep, 3);
    mixer.playInTurn(beep, 3);
    EXPECT_EQ(mixed(mixer, 8), (std::vector<std::int16_t>{7, 7, 0, 0, 0, 7, 7, 0}));
    mixed(mixer, 10);
    mixer.playInTurn(beep, 3);
    EXPECT_EQ(mixed(mixer, 3), (std::vector<std::int16_t>{7, 7, 0}));
    // Mixed to its end and no further, then the output ran dry while time passed: the gap is
    // over, the next one starts at once.
    mixed(mixer, 10);
    mixer.playInTurn(beep, 3);
    EXPECT_EQ(mixed(mixer, 2), (std::vector<std::int16_t>{7, 7}));
    mixer.rest();
    mixer.playInTurn(beep, 3);
    EXPECT_EQ(mixed(mixer, 3), (std::vector<std::int16_t>{7, 7, 0}));
}

// A flood of requests is bounded: beyond the voices the mixer holds, sounds are dropped.
TEST(Mixer, DropsSoundsBeyondItsVoices) {
    const Samples one{1};
    Mixer mixer;
    for (std::size_t i = 0; i < Mixer::kMaxVoices + 10; ++i) {
        mixer.play(one);
    }
    EXPECT_EQ(mixed(mixer, 1), (std::vector<std::int16_t>{Mixer::kMaxVoices}));
}

} // namespace
} // namespace tavelune::sound
