/*
 * Turns voices into 16-bit samples. `render` has `addVoice` sum them into one shared buffer of
 * doubles, and scales that buffer only once it is complete, so overlapping voices keep their
 * relative levels.
 */
#include "synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

int samplesIn(double ms) {
    return static_cast<int>(std::lround(ms * sampleRate / 1000.0));
}

// 0 at x <= 0 to 1 at x >= 1 along a half cosine: no step in level or in slope at either end.
double rise(double x) {
    x = std::clamp(x, 0.0, 1.0);
    const double s = std::sin(std::numbers::pi / 2 * x);
    return s * s;
}

void addVoice(std::vector<double>& mix, const Voice& v) {
    const int start = samplesIn(v.startMs);
    const int length = samplesIn(v.lengthMs);
    const double attack = v.attackMs * sampleRate / 1000.0;
    const double release = v.releaseMs * sampleRate / 1000.0;
    const double decay = v.decayMs * sampleRate / 1000.0;
    const double glide = v.glideMs * sampleRate / 1000.0;
    // The higher end of a glide sets the limit for the whole voice, so no partial drops out
    // midway. At 1760 Hz the seventh harmonic (12320) stays and the eighth (14080) goes.
    const double highest = std::max(v.fromHz, v.toHz);
    if (mix.size() < static_cast<std::size_t>(start + length))
        mix.resize(start + length, 0.0);

    double phase = 0; // in cycles of the fundamental, kept below 1
    for (int n = 0; n < length; ++n) {
        const double along = glide > 0 ? std::min(n / glide, 1.0) : 1.0;
        // Interpolates by ratio, so equal times cover equal musical intervals: halfway from 659 to
        // 1319 Hz is about 932, not 989.
        const double hz = v.fromHz * std::pow(v.toHz / v.fromHz, along);
        // The last sample is the release's zero, the first the attack's.
        double level = attack > 0 ? rise(n / attack) : 1.0;
        if (decay > 0 && n > attack)
            level *= std::exp(-(n - attack) / decay);
        if (release > 0)
            level *= rise((length - 1 - n) / release);
        double sample = 0;
        for (std::size_t k = 0; k < v.harmonics.size(); ++k) {
            const double order = static_cast<double>(k + 1);
            if (order * highest >= partialCeilingHz)
                break;
            sample += v.harmonics[k] * std::sin(2 * std::numbers::pi * order * phase);
        }
        mix[start + n] += v.gain * level * sample;
        // Accumulating phase keeps the wave continuous while the pitch moves. Dropping whole
        // cycles changes nothing, as harmonic orders are whole numbers.
        phase += hz / sampleRate;
        phase -= std::floor(phase);
    }
}

} // namespace

std::vector<std::int16_t> render(const std::vector<Voice>& voices, double peakDbfs) {
    std::vector<double> mix;
    for (const Voice& v : voices)
        addVoice(mix, v);
    double peak = 0;
    for (double x : mix)
        peak = std::max(peak, std::abs(x));
    // Silence has no peak to divide by and stays zero. At -6 dBFS the peak lands near 16422.
    const double scale = peak > 0 ? std::pow(10.0, peakDbfs / 20.0) * 32767.0 / peak : 0.0;
    std::vector<std::int16_t> samples(mix.size());
    std::transform(mix.begin(), mix.end(), samples.begin(), [scale](double x) {
        return static_cast<std::int16_t>(std::clamp(std::lround(x * scale), -32767L, 32767L));
    });
    return samples;
}
