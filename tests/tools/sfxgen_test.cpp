// The sound synthesiser: recipes that parse and the one error line of those that do not, note names,
// what the synthesis guarantees (same samples every run, silent edges, the common level, pitch and sweep),
// and the game's seven sounds as the build made them, read back through the engine's WAVE reader.
#include "platform/engine/Audio.h"
#include "platform/engine/Wav.h"
#include "platform/engine/testkit/TestKit.h"
#include "tools/sfxgen/Recipe.h"
#include "tools/sfxgen/Synth.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace tools::sfx {
namespace {

// A failed parse is recorded and an empty recipe returned, so the caller goes on without touching
// an empty optional. Tests that index voices therefore assert their number first.
Recipe parsed(const std::string& text) {
    std::string error;
    std::optional<Recipe> r = parseRecipe(text, error);
    EXPECT_TRUE(r) << error;
    return r.value_or(Recipe{});
}

TEST(SfxRecipe, GoodRecipesParse) {
    {
        SCOPED_TRACE("one voice with every setting");
        // Settings ahead of the first voice belong to the recipe, those after it to the voice.
        // Blank lines, indentation and comments, also at the end of a line, must not matter.
        Recipe r = parsed("# a comment\n"
                          "seed 42\n"
                          "fade 0.01\n"
                          "\n"
                          "voice square   # trailing comment\n"
                          "  at 0.1\n"
                          "  for 0.2\n"
                          "  pitch A5\n"
                          "  sweep 220 0.05\n"
                          "  adsr 0.01 0.02 0.5 0.3\n"
                          "  duty 0.25\n"
                          "  lowpass 2000\n"
                          "  gain 0.7\n");
        EXPECT_EQ(r.seed, 42u);
        EXPECT_DOUBLE_EQ(r.fade, 0.01);
        ASSERT_EQ(r.voices.size(), 1u);
        const Voice& v = r.voices[0];
        EXPECT_EQ(v.wave, Wave::Square);
        EXPECT_DOUBLE_EQ(v.start, 0.1);
        EXPECT_DOUBLE_EQ(v.hold, 0.2);
        // A5 is an octave above A4 at 440 Hz. The tolerance allows for a frequency that is
        // computed from the note name.
        EXPECT_NEAR(v.pitch, 880, 1e-9);
        EXPECT_DOUBLE_EQ(v.sweepTo, 220);
        EXPECT_DOUBLE_EQ(v.sweepTime, 0.05);
        EXPECT_DOUBLE_EQ(v.envelope.attack, 0.01);
        EXPECT_DOUBLE_EQ(v.envelope.decay, 0.02);
        EXPECT_DOUBLE_EQ(v.envelope.sustain, 0.5);
        EXPECT_DOUBLE_EQ(v.envelope.release, 0.3);
        EXPECT_DOUBLE_EQ(v.duty, 0.25);
        EXPECT_DOUBLE_EQ(v.lowpass, 2000);
        EXPECT_DOUBLE_EQ(v.gain, 0.7);
        // Start 0.1, hold 0.2 and release 0.3 add up to 0.6. Attack and decay run inside the hold
        // and add nothing.
        EXPECT_DOUBLE_EQ(r.duration(), 0.6); // where the release ends
    }
    {
        SCOPED_TRACE("layered voices; white noise by default");
        // The voices end at about 1 s and 0.75 s, so the duration of 2 s can come just from the
        // length line, which may follow the voices.
        Recipe r = parsed("voice sine\nfor 1\nvoice noise\nat 0.5\nfor 0.25\nlength 2\n");
        ASSERT_EQ(r.voices.size(), 2u);
        EXPECT_DOUBLE_EQ(r.voices[0].pitch, 440);
        EXPECT_EQ(r.voices[1].wave, Wave::Noise);
        // A pitch of 0 marks noise without a pitch of its own; a tone defaults to 440 Hz.
        EXPECT_DOUBLE_EQ(r.voices[1].pitch, 0);
        EXPECT_DOUBLE_EQ(r.duration(), 2);
    }
    {
        SCOPED_TRACE("a tune: a voice per note, rests keep time, several notes lines add up");
        // At tempo 120 a beat lasts 0.5 s, and legato 0.5 holds a note for half its length. C4/1
        // starts at 0.25 and holds 0.25; the next slot is at 0.75. The rest takes 0.25 s, so
        // F#4/0.5 starts at 1.0 and holds 0.125, and Bb4/1 starts at 1.25.
        Recipe r = parsed("length 2\nloop\ntune triangle\n  tempo 120\n  legato 0.5\n  at 0.25\n"
                          "  adsr 0 0 1 0.1\n  notes C4/1 R/0.5\n  notes F#4/0.5 Bb4/1\n");
        EXPECT_TRUE(r.loop);
        // Four entries give three voices: the rest moves the time on but makes no voice.
        ASSERT_EQ(r.voices.size(), 3u);
        const double starts[] = {0.25, 1.0, 1.25};
        const double holds[] = {0.25, 0.125, 0.25};
        const double pitches[] = {261.6256, 369.9944, 466.1638};
        for (std::size_t i = 0; i < 3; ++i) {
            EXPECT_DOUBLE_EQ(r.voices[i].start, starts[i]) << i;
            EXPECT_DOUBLE_EQ(r.voices[i].hold, holds[i]) << i;
            EXPECT_NEAR(r.voices[i].pitch, pitches[i], 1e-3) << i;
            EXPECT_EQ(r.voices[i].wave, Wave::Triangle) << i;
            EXPECT_DOUBLE_EQ(r.voices[i].envelope.release, 0.1) << i;
        }
    }
}

TEST(SfxRecipe, BadRecipesGiveOneLineNamingTheLineAndTheProblem) {
    struct Case {
        const char* text;
        const char* error; // the whole message
    };
    // Messages are compared whole, so rewording one in the parser means changing it here. A voice
    // without a duration is reported at its own line, not where the gap is noticed. At tempo 20 a
    // beat is 3 s, so 128 beats give the 384 s quoted. In the last case a hold of 0.995 s plus the
    // default release of 0.01 s passes the clip's end at 1 s.
    const Case cases[] = {
        {"voice sqare\nfor 1\n", "line 1: unknown wave \"sqare\" (sine, square, triangle, saw, noise)"},
        {"voice sine\nfor 1\nbeep 3\n", "line 3: unknown statement \"beep\""},
        {"pitch 440\n", "line 1: \"pitch\" comes before any voice or tune"},
        {"adsr 0 0 1 0\nvoice sine\nfor 1\n", "line 1: \"adsr\" comes before any voice or tune"},
        {"voice sine\n\n# notes\n", "line 1: the voice has no duration (for)"},
        {"voice sine\npitch 440\nvoice saw\nfor 1\n", "line 1: the voice has no duration (for)"},
        {"voice sine\nfor -1\n", "line 2: for -1 is out of range (0.001 to 60)"},
        {"voice sine\nfor abc\n", "line 2: for \"abc\" is not a number"},
        {"voice sine\nfor 1 2\n", "line 2: \"for\" takes seconds"},
        {"voice sine\nfor 1\npitch H4\n", "line 3: pitch \"H4\" is neither Hz nor a note name"},
        {"voice sine\nfor 1\npitch 30000\n", "line 3: pitch 30000 is out of range (1 to 20000)"},
        {"voice sine\nfor 1\nadsr 0 0 1.5 0\n", "line 3: sustain 1.5 is out of range (0 to 1)"},
        {"voice sine\nfor 1\nadsr 0 0 1\n", "line 3: \"adsr\" takes attack, decay, sustain and release"},
        {"voice sine\nfor 1\nduty 0.3\n", "line 3: \"duty\" belongs to a square wave"},
        {"voice sine\nfor 1\nsweep 880\n", "line 3: \"sweep\" takes a pitch and seconds"},
        {"voice sine\nfor 1\ntempo 120\n", "line 3: \"tempo\" belongs to a tune"},
        {"seed 1.5\nvoice sine\nfor 1\n", "line 1: seed 1.5 is not a whole number"},
        {"seed -1\nvoice sine\nfor 1\n", "line 1: seed -1 is out of range (0 to 4294967295)"},
        {"loop 2\nvoice sine\nfor 1\n", "line 1: \"loop\" takes nothing"},
        {"fade 0\nvoice sine\nfor 1\n", "line 1: fade 0 is out of range (0.001 to 1)"},
        {"tune sine\nfor 1\nnotes A4/1\n", "line 2: \"for\" belongs to a voice; a tune's notes set it"},
        {"tune sine\ntempo 120\n", "line 1: the tune has no notes"},
        {"tune sine\nnotes\n", "line 2: \"notes\" takes notes such as E5/0.5 or R/1"},
        {"tune sine\nnotes A4/1 A4\n", "line 2: note \"A4\" needs a length in beats, e.g. A4/1"},
        {"tune sine\nnotes X4/1\n", "line 2: \"X4\" is not a note name (such as C4, F#3, Bb5) or R"},
        {"tune sine\nnotes A4/0\n", "line 2: note length 0 is out of range (0.015625 to 64)"},
        {"tune sine\ntempo 1000\nnotes A4/1\n", "line 2: tempo 1000 is out of range (20 to 400)"},
        {"tune sine\ntempo 20\nnotes A4/64 A4/64\n", "line 1: the tune lasts 384 s, longer than 60 s"},
        {"# nothing\n\n", "line 2: the recipe has no voice or tune"},
        {"seed 4", "line 1: the recipe has no voice or tune"},
        {"", "line 1: the recipe has no voice or tune"},
        {"loop\nvoice sine\nfor 1\n", "line 1: a looping clip needs a length"},
        {"length 1\nloop\nvoice sine\nfor 0.5\nvoice saw\nfor 0.995\n",
         "line 5: this voice sounds until 1.005 s, past the looping clip's length of 1 s"},
    };
    for (const Case& c : cases) {
        // The recipe text labels a failure, since the cases have no names.
        SCOPED_TRACE(c.text);
        std::string error;
        EXPECT_FALSE(parseRecipe(c.text, error));
        EXPECT_EQ(error, c.error);
    }
}

TEST(SfxRecipe, NoteNames) {
    struct Case {
        const char* name;
        double hz; // 0: not a note
    };
    // Frequencies follow equal temperament from A4: C4 is nine semitones lower, 440 * 2^(-9/12) =
    // 261.6256. C#4 and Db4 are the same pitch. A name is a capital letter from A to G, an
    // optional accidental and one octave digit, so "a4", "A10" and "A-1" are refused.
    const Case cases[] = {{"A4", 440},       {"A5", 880},      {"C4", 261.6256}, {"C#4", 277.1826},
                          {"Db4", 277.1826}, {"B9", 15804.27}, {"C0", 16.3516},  {"a4", 0},
                          {"A", 0},          {"A10", 0},       {"A-1", 0},       {"A#", 0},
                          {"H4", 0},         {"A4x", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<double> hz = noteFrequency(c.name);
        // Zero can stand for a refusal because no note has that frequency.
        if (c.hz == 0) {
            EXPECT_FALSE(hz);
        } else {
            ASSERT_TRUE(hz);
            // The expected values are rounded. Even at C0, where a semitone is about 1 Hz, 0.01
            // tells neighbouring notes apart.
            EXPECT_NEAR(*hz, c.hz, 0.01);
        }
    }
}

// Sign changes per second of `samples` in [from, to) seconds: twice a tone's frequency.
double crossingRate(const std::vector<float>& samples, double from, double to) {
    // Times become sample indexes. The stretch should lie inside the clip: the loop stops at the
    // last sample, but the division below still uses the full time asked for, so a longer stretch
    // would read too low.
    const auto a = std::size_t(from * kSampleRate), b = std::size_t(to * kSampleRate);
    int crossings = 0;
    // Starts one past the first sample, so that both samples of a pair lie in the stretch. Zero
    // counts as positive.
    for (std::size_t i = a + 1; i < b && i < samples.size(); ++i)
        crossings += (samples[i - 1] < 0) != (samples[i] < 0);
    return crossings / (to - from);
}

TEST(SfxSynth, TheSameRecipeGivesTheSameSamplesAndTheSeedChangesNoise) {
    // Two kinds of noise voice, one low-passed and one with a pitch, so both have to be
    // repeatable. The seed line is put in front by the calls and is the one thing that differs.
    const std::string noise = "voice noise\nfor 0.2\nlowpass 3000\nvoice noise\npitch 800\nfor 0.2\n";
    const std::vector<float> a = synthesise(parsed("seed 9\n" + noise));
    EXPECT_EQ(a, synthesise(parsed("seed 9\n" + noise)));
    EXPECT_NE(a, synthesise(parsed("seed 10\n" + noise)));
    // Two voices of one recipe draw different noise: no cancellation or doubling.
    const std::vector<float> twins = synthesise(parsed("voice noise\nfor 0.2\nvoice noise\nfor 0.2\n"));
    const std::vector<float> single = synthesise(parsed("voice noise\nfor 0.2\n"));
    // If both voices drew the same noise, their sum would be the single voice doubled, and
    // bringing it to the common level would give nearly the same clip again.
    EXPECT_NE(twins, single);
}

TEST(SfxSynth, EdgesAreSilentAndTheLevelIsCommon) {
    struct Case {
        const char* what;
        std::string text;
    };
    // The hard square has no attack or release, so its silent edges must come from the synthesis.
    // Gains of 0.01 and 4 force the level to be raised and lowered, and the length cuts a voice
    // that would sound for 1 s.
    const Case cases[] = {
        {"a square that starts and stops hard", "voice square\nadsr 0 0 1 0\nfor 0.3\n"},
        {"a quiet sine", "voice sine\nfor 0.5\ngain 0.01\n"},
        {"a loud layer", "voice saw\nfor 0.5\ngain 4\nvoice square\nfor 0.5\ngain 4\n"},
        {"a voice cut by the length", "length 0.2\nvoice noise\nfor 1\n"},
        {"a short click", "voice noise\nfor 0.005\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<float> s = synthesise(parsed(c.text));
        // Guards front() and back(), and rules out a clip made of nothing but its two silent ends.
        ASSERT_GT(s.size(), 2u);
        EXPECT_EQ(s.front(), 0.0f);
        EXPECT_EQ(s.back(), 0.0f);
        EXPECT_LE(peak(s), kPeakCeiling + 1e-6);
        // Either the level reaches the target or the peak stops it at the ceiling.
        const bool atTarget = std::fabs(loudness(s) - kTargetLoudness) < 1e-3;
        // A clip with high peaks for its loudness meets the ceiling before the target. The wider
        // tolerance applies to the peak; one of the two limits must have been reached.
        const bool atCeiling = std::fabs(peak(s) - kPeakCeiling) < 0.01;
        EXPECT_TRUE(atTarget || atCeiling) << "loudness " << loudness(s) << ", peak " << peak(s);
    }
}

TEST(SfxSynth, PitchAndSweepSetTheFrequency) {
    const std::vector<float> tone = synthesise(parsed("voice sine\npitch 441\nfor 1\n"));
    // Measured away from both ends, where the fades lie. A tone crosses zero twice per period, so
    // 441 Hz gives 882; over 0.8 s one miscounted crossing shifts the rate by 1.25.
    EXPECT_NEAR(crossingRate(tone, 0.1, 0.9), 2 * 441, 5);
    const std::vector<float> sweep = synthesise(parsed("voice triangle\npitch 200\nsweep 800 0.5\nfor 1\n"));
    // The window is the first tenth of the sweep, so the mean is a little above 200 Hz and about
    // 432 crossings per second are expected. In 0.05 s one crossing counts for 20, so the
    // tolerance is two crossings.
    EXPECT_NEAR(crossingRate(sweep, 0.0, 0.05), 2 * 200 * 1.08, 40); // barely begun
    EXPECT_NEAR(crossingRate(sweep, 0.6, 0.9), 2 * 800, 10);         // arrived, and stays
    // One second of hold plus the default release of 0.01 s.
    EXPECT_EQ(tone.size(), std::size_t(std::lround(1.01 * kSampleRate)));
}

TEST(SfxSynth, TheLowPassDullsNoise) {
    // Sample-to-sample differences measure high-frequency energy; the level is normalised, so compare ratios.
    auto roughness = [](const std::vector<float>& s) {
        // d sums the squared steps and e the squared samples. Scaling a clip by k multiplies both
        // by k squared, so the level cancels out of the ratio. For independent samples the steps
        // carry twice the energy of the samples, hence about 2 for white noise. A silent clip
        // gives 0 / 0, which fails both comparisons below.
        double d = 0, e = 0;
        for (std::size_t i = 1; i < s.size(); ++i) {
            d += double(s[i] - s[i - 1]) * (s[i] - s[i - 1]);
            e += double(s[i]) * s[i];
        }
        return d / e;
    };
    const double white = roughness(synthesise(parsed("voice noise\nfor 0.3\n")));
    const double dull = roughness(synthesise(parsed("voice noise\nfor 0.3\nlowpass 500\n")));
    EXPECT_GT(white, 1.5); // white noise: about 2
    EXPECT_LT(dull, 0.2);  // 500 Hz: about 0.14
}

// ---------------------------------------------------------------- the game's sounds, as built

struct BuiltSound {
    // The file name without .wav, and the clip's name after "sound/".
    const char* stem;
    double minSeconds, maxSeconds; // plausible for its use
};

// A select blip is short, the confirmation and the hits under a second, one heartbeat under a second,
// the title music a loop of several bars.
constexpr BuiltSound kSounds[] = {{"select", 0.04, 0.2}, {"ok", 0.15, 0.6},  {"gm01", 0.2, 1.0},
                                  {"gm03", 0.3, 1.2},    {"gm05", 0.1, 0.6}, {"heartbeat", 0.3, 1.0},
                                  {"title", 8, 30}};

constexpr double kEdgeSeconds = 0.001; // the stretch at each end that must be near silent
constexpr double kEdgeLevel = 0.05;    // largest sample there
constexpr double kJumpSeconds = 0.002; // the stretch at each end where no step may click
constexpr double kEdgeJump = 0.05;     // largest step between samples there
constexpr double kRmsFloor = 0.03;     // a clip quieter than this over its whole length is broken
constexpr double kLoudnessBandDb = 3;  // loudest 50 ms of every clip within this of the others
// Length of the blocks that loudestBlock() measures, so that a short blip and a long loop are
// compared by their loudest moment and not by their average.
constexpr double kBlockSeconds = 0.05;

// The RMS of the loudest 50 ms block (blocks laid end to end).
double loudestBlock(const std::vector<float>& s) {
    // The block length in whole samples, used as the step between blocks and as the divisor for
    // their energy.
    const auto block = std::size_t(kBlockSeconds * kSampleRate);
    double loudest = 0;
    for (std::size_t a = 0; a < s.size(); a += block) {
        double sum = 0;
        for (std::size_t i = a; i < std::min(a + block, s.size()); ++i)
            sum += double(s[i]) * s[i];
        // The last block may be short but is still divided by the full length, as if padded with
        // silence. A tail of a quarter block at RMS 0.2 counts as 0.1, so a few loud samples
        // cannot pose as the loudest block.
        loudest = std::max(loudest, std::sqrt(sum / double(block)));
    }
    return loudest;
}

TEST(BuiltSounds, LoadAndSoundRightForTheirUse) {
    const std::filesystem::path folder = ZEL_BUILT_SOUNDS_DIR;
    engine::testkit::TestWorld t;
    // The count must match the table, so a sound added to or dropped from the build needs a change
    // in kSounds as well. Registering comes before the clips are loaded by name below.
    ASSERT_EQ(engine::registerSoundFolder(t.world(), folder), int(std::size(kSounds)));
    std::vector<double> levels;
    for (const BuiltSound& b : kSounds) {
        SCOPED_TRACE(b.stem);
        std::string error;
        // The file is read directly for its format and samples, while the clip comes through the
        // world; comparing their lengths ties the two together.
        std::optional<engine::WavSound> wav = engine::readWav(folder / (std::string(b.stem) + ".wav"), error);
        ASSERT_TRUE(wav) << error;
        EXPECT_EQ(wav->format.encoding, engine::WavEncoding::Pcm16);
        EXPECT_EQ(wav->format.channels, 1);
        EXPECT_EQ(wav->format.sampleRate, kSampleRate);
        const engine::AudioClip* clip = t.world().load<engine::AudioClip>("sound/" + std::string(b.stem));
        ASSERT_TRUE(clip);
        EXPECT_FLOAT_EQ(clip->length(), wav->format.length());
        EXPECT_GE(clip->length(), b.minSeconds);
        EXPECT_LE(clip->length(), b.maxSeconds);

        const std::vector<float>& s = wav->samples;
        double sum = 0;
        for (float v : s)
            sum += double(v) * v;
        // Taken over the whole clip, so it catches one that is mostly silence even if it has a
        // loud moment.
        EXPECT_GT(std::sqrt(sum / double(s.size())), kRmsFloor);

        const auto edge = std::size_t(kEdgeSeconds * kSampleRate),
                   jumpSpan = std::size_t(kJumpSeconds * kSampleRate);
        // Keeps the stretches at the start and the end apart and the indexes below in range. The
        // jump stretch is the longer of the two, so this covers the edge stretch as well.
        ASSERT_GT(s.size(), 2 * jumpSpan);
        for (std::size_t i = 0; i < edge; ++i) {
            EXPECT_LE(std::fabs(s[i]), kEdgeLevel) << "sample " << i << " of the start";
            EXPECT_LE(std::fabs(s[s.size() - 1 - i]), kEdgeLevel) << "sample " << i << " from the end";
        }
        for (std::size_t i = 1; i < jumpSpan; ++i) {
            EXPECT_LE(std::fabs(s[i] - s[i - 1]), kEdgeJump) << "step " << i << " of the start";
            // Counts back from the end: i = 1 compares the last sample with the one before it.
            const std::size_t j = s.size() - i;
            EXPECT_LE(std::fabs(s[j] - s[j - 1]), kEdgeJump) << "step " << i << " from the end";
        }
        const double top = *std::max_element(s.begin(), s.end(),
                                             [](float a, float c) { return std::fabs(a) < std::fabs(c); });
        // The comparison goes by magnitude but the result keeps its sign, hence fabs again. The
        // allowance is one step of a 16-bit sample, for the rounding when the file was written.
        EXPECT_LE(std::fabs(top), kPeakCeiling + 1.0 / 32768);
        EXPECT_GE(std::fabs(top), 0.3);
        // Converted to decibels against full scale: an RMS of 1 is 0 dB and 0.1 is -20 dB.
        levels.push_back(20 * std::log10(loudestBlock(s)));
    }
    const auto [quietest, loudest] = std::minmax_element(levels.begin(), levels.end());
    // A difference of 3 dB is a factor of about 1.41 in RMS between the quietest and the loudest
    // clip.
    EXPECT_LE(*loudest - *quietest, kLoudnessBandDb)
        << "loudest 50 ms from " << *quietest << " to " << *loudest << " dBFS";
}

} // namespace
} // namespace tools::sfx
