// Synth.h — turns a Recipe into samples: 44100 Hz mono, at the level every clip of the game shares.
//
// Each voice is its oscillator (phase from 0; noise from a generator seeded by the recipe's seed and the
// voice's index, so output is the same on every run and machine) times its envelope, through its low-pass
// filter, times its gain. Envelope stages under 1 ms count as 1 ms, so no voice starts or stops with a
// jump. The voices are summed, cut or padded to the clip's duration, faded in and out with a raised
// cosine (the first and last samples are 0), and scaled to the common level: loudness() reaches
// kTargetLoudness unless the peak would pass kPeakCeiling, which then caps it.
#pragma once

#include "tools/sfxgen/Recipe.h"

#include <span>
#include <vector>

namespace tools::sfx {

inline constexpr int kSampleRate = 44100;       // frames per second
inline constexpr double kTargetLoudness = 0.25; // RMS of the loudest window (about −12 dBFS)
inline constexpr double kPeakCeiling = 0.89;    // about −1 dBFS
inline constexpr double kLoudnessWindow = 0.05; // seconds

// The clip's samples, normalised and faded.
std::vector<float> synthesise(const Recipe& recipe);

// The RMS of the loudest kLoudnessWindow of `samples` (a clip shorter than one window is one window):
// how loud a short effect and a long tune sound, alike.
double loudness(std::span<const float> samples);
// The largest absolute sample.
double peak(std::span<const float> samples);

} // namespace tools::sfx
