// Recipe.h — the text that describes one synthesised sound, and its parser.
//
// A recipe is a list of statements, one per line; a word starting with `#` starts a comment, blank lines
// and indentation do not count. Numbers are decimal; times are seconds, pitches Hz (1…20000) or note names
// (C0 … B9, with # or b: "A4" is 440 Hz, "F#3", "Bb5"). Settings of the clip:
//
//   seed N          noise seed (a whole number; default 1): the same recipe always gives the same samples
//   length S        the clip's length; default: where the last voice has faded out
//   loop            the clip is music that repeats: every voice must have faded out by `length`
//   fade S          the raised-cosine fade at both ends (default 0.008, at least 0.001)
//
// A voice is one oscillator with an envelope, layered (summed) with the others:
//
//   voice WAVE      starts a voice: sine, square, triangle, saw or noise
//   at S            when it starts (default 0)
//   for S           how long it is held before its release (required)
//   pitch P         its pitch (default A4); for noise the rate a new random value is drawn at, none = every
//                   sample (white)
//   sweep P S       glides (exponentially) from `pitch` to P over S seconds, then stays (white noise,
//                   having no pitch, does not glide)
//   adsr A D S R    attack and decay times, sustain level (0…1), release time (default 0.002 0 1 0.01)
//   duty X          the square wave's high share of a cycle (0.05…0.95, default 0.5)
//   lowpass HZ      a one-pole low-pass filter at HZ
//   gain X          its level before the clip is normalised (default 1)
//
// A tune is a melody: a voice per note, each taking the tune's settings (all of the voice's but `for`,
// `pitch` and `sweep`):
//
//   tune WAVE       starts a tune
//   tempo BPM       beats per minute (default 120)
//   notes N/B …     notes with their length in beats ("E5/0.5"); "R/1" rests; several lines add up
//   legato X        the share of a note's length it is held before its release (0.05…1, default 0.9)
//
// Settings of a voice or tune follow it; a second `voice` or `tune` starts the next one. Errors name the
// first faulty line: "line 4: unknown wave "sqare" (sine, square, triangle, saw, noise)".
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tools::sfx {

enum class Wave { Sine, Square, Triangle, Saw, Noise };

struct Envelope {
    double attack = 0.002; // seconds from 0 to full level
    double decay = 0;      // seconds from full level to sustain
    double sustain = 1;    // level held until the release, 0…1
    double release = 0.01; // seconds from the held level to 0
};

struct Voice {
    Wave wave = Wave::Sine;
    double start = 0;     // seconds into the clip
    double hold = 0;      // seconds before the release begins
    double pitch = 440;   // Hz; for noise 0 means white
    double sweepTo = 0;   // Hz; 0: no sweep
    double sweepTime = 0; // seconds
    Envelope envelope;
    double duty = 0.5;  // square wave only
    double lowpass = 0; // Hz; 0: none
    double gain = 1;

    double end() const { return start + hold + envelope.release; } // seconds: where it has faded out
};

struct Recipe {
    std::uint32_t seed = 1;
    double length = 0; // seconds; 0: up to the last voice's end
    bool loop = false;
    double fade = 0.005;       // seconds at each end
    std::vector<Voice> voices; // tunes come here as a voice per note

    double duration() const; // the clip's length in seconds
};

// The recipe that `text` describes; none (with `error`, one line naming the line number and the problem)
// when a statement is unknown, malformed or out of range, a voice has no `for`, a tune no notes, the
// recipe no voice, or a looping clip's voices run past its length.
std::optional<Recipe> parseRecipe(std::string_view text, std::string& error);

// The frequency of a note name ("A4" 440 Hz, "C#5", "Eb3"); none when it is not one.
std::optional<double> noteFrequency(std::string_view name);

} // namespace tools::sfx
