// Synth.cpp — oscillators, envelopes, the one-pole filter, the mix and its level.
#include "tools/sfxgen/Synth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace tools::sfx {

namespace {

constexpr double kMinStage = 0.001; // seconds: the shortest attack or release that does not click

// SplitMix64: a small generator whose output depends on nothing but its seed.
class Noise {
public:
    explicit Noise(std::uint64_t seed) : state_(seed) {}
    double next() { // −1…1
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        z ^= z >> 31;
        // The top 53 bits of z, divided by 2^52, span 0 up to just under 2, so the result can
        // reach −1 but stops just short of 1.
        return double(z >> 11) / double(1ull << 52) - 1.0;
    }

private:
    std::uint64_t state_;
};

// Gives the level at t seconds into a voice. The release starts from whatever level the voice had
// reached at `hold`, so a short note does not jump: with an attack of 0.1 and a hold of 0.05 it
// peaks at 0.5 and falls in a straight line from there.
double envelope(const Envelope& e, double hold, double t) {
    const double attack = std::max(e.attack, kMinStage);
    const double release = std::max(e.release, kMinStage);
    auto held = [&](double u) {
        if (u < attack)
            return u / attack;
        // With a decay of 0 this test fails once the attack is over, so the division by e.decay
        // below is not reached.
        if (u < attack + e.decay)
            return 1.0 - (1.0 - e.sustain) * (u - attack) / e.decay;
        return e.sustain;
    };
    if (t < hold)
        return held(t);
    return std::max(0.0, held(hold) * (1.0 - (t - hold) / release));
}

double oscillator(Wave wave, double phase, double duty) {
    switch (wave) {
    case Wave::Sine:
        return std::sin(2 * std::numbers::pi * phase);
    case Wave::Square:
        return phase < duty ? 1.0 : -1.0;
    case Wave::Triangle:
        // Starts at 0 and rises to 1 at a quarter cycle, then falls to −1 at three quarters. Like
        // the sine and the saw it begins at zero, so a voice starting at phase 0 has no step.
        return phase < 0.25 ? 4 * phase : phase < 0.75 ? 2 - 4 * phase : 4 * phase - 4;
    case Wave::Saw:
        return phase < 0.5 ? 2 * phase : 2 * phase - 2;
    case Wave::Noise:
        break;
    }
    return 0;
}

// Adds one voice into `mix`.
void renderVoice(const Voice& v, std::uint64_t seed, std::vector<double>& mix) {
    const double rate = kSampleRate;
    const auto first = std::size_t(std::lround(v.start * rate));
    const double release = std::max(v.envelope.release, kMinStage);
    const auto frames = std::size_t(std::ceil((v.hold + release) * rate));
    // Share of the gap to the input that the filter closes per frame. Without a cutoff it is 1,
    // and the input passes unchanged.
    const double smoothing = v.lowpass > 0 ? 1 - std::exp(-2 * std::numbers::pi * v.lowpass / rate) : 1;
    Noise noise(seed);
    double phase = 0, held = noise.next(), filtered = 0;
    for (std::size_t i = 0; i < frames && first + i < mix.size(); ++i) {
        const double t = double(i) / rate;
        double frequency = v.pitch;
        // The glide moves by equal ratios in equal times, then stays at sweepTo: from 400 to 100,
        // the halfway pitch is 200.
        if (v.sweepTo > 0 && v.pitch > 0) // white noise has no pitch to glide from
            frequency *= std::pow(v.sweepTo / v.pitch, std::min(t / v.sweepTime, 1.0));
        double x;
        if (v.wave == Wave::Noise) {
            // Unpitched noise draws a new value every frame; pitched noise keeps one until the
            // phase wraps, so its pitch sets how often the value changes.
            if (frequency <= 0)
                held = noise.next();
            x = held;
        } else {
            x = oscillator(v.wave, phase, v.duty);
        }
        // Adding up the phase frame by frame keeps the wave continuous while the frequency glides.
        phase += frequency / rate;
        if (phase >= 1) {
            phase -= std::floor(phase);
            if (v.wave == Wave::Noise)
                held = noise.next();
        }
        // The envelope is applied before the filter, so the low-pass also rounds off the
        // envelope's corners.
        filtered += smoothing * (x * envelope(v.envelope, v.hold, t) - filtered);
        mix[first + i] += v.gain * filtered;
    }
}

} // namespace

double peak(std::span<const float> samples) {
    double p = 0;
    for (float s : samples)
        p = std::max(p, double(std::fabs(s)));
    return p;
}

// RMS level of the loudest window. Dividing by the full window makes short clips read lower: a
// constant 0.5 lasting half a window gives about 0.35.
double loudness(std::span<const float> samples) {
    const auto window = std::size_t(kLoudnessWindow * kSampleRate);
    if (samples.empty())
        return 0;
    // A running sum of squares over a sliding window; a short clip counts as one window (its rest silent).
    double sum = 0, loudest = 0;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        sum += double(samples[i]) * samples[i];
        if (i >= window)
            sum -= double(samples[i - window]) * samples[i - window];
        if (i + 1 >= window || i + 1 == samples.size())
            loudest = std::max(loudest, sum);
    }
    return std::sqrt(std::max(loudest, 0.0) / double(window));
}

std::vector<float> synthesise(const Recipe& recipe) {
    const auto frames = std::size_t(std::lround(recipe.duration() * kSampleRate));
    std::vector<double> mix(frames, 0.0);
    // Mixing in the index gives each voice its own noise sequence, while the same recipe still
    // renders the same samples.
    for (std::size_t i = 0; i < recipe.voices.size(); ++i)
        renderVoice(recipe.voices[i], (std::uint64_t(recipe.seed) << 32) ^ (i * 0xD1B54A32D192ED03ull), mix);
    // Faded first, so the level is measured on what plays; the edges stay 0 under any gain.
    const auto fade = std::min(std::size_t(std::lround(recipe.fade * kSampleRate)), frames / 2);
    for (std::size_t i = 0; i < fade; ++i) {
        const double w = 0.5 - 0.5 * std::cos(std::numbers::pi * double(i) / double(fade));
        mix[i] *= w;
        mix[frames - 1 - i] *= w;
    }
    std::vector<float> out(mix.begin(), mix.end());
    const double level = loudness(out), top = peak(out);
    if (level > 0) {
        // The smaller gain wins, so a clip with sharp peaks stays below the target loudness rather
        // than pass the ceiling. A level above 0 means some sample is nonzero, so `top` is not 0
        // here.
        const double gain = std::min(kTargetLoudness / level, kPeakCeiling / top);
        for (float& s : out)
            s = float(s * gain);
    }
    return out;
}

} // namespace tools::sfx
