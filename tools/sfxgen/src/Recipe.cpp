// Recipe.cpp — the recipe language, line by line: statements, their ranges, tunes expanded to voices.
#include "tools/sfxgen/Recipe.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>

namespace tools::sfx {

namespace {

// Parses the recipe text into a list of voices with their times and pitches. parseRecipe cuts the
// text into lines, drops comments, splits the words and passes them to Parser::statement, which
// checks them and stores settings in the open block. A block is turned into voices only when the
// next one starts or the text ends, so its settings may come in any order. Problems travel as
// exceptions: a Fault gains its line number on the way out, while a LineFault already names an
// earlier line, and parseRecipe turns them into the one error message.
constexpr double kMaxSeconds = 60;      // the longest clip a recipe may describe
constexpr double kMaxEnvelope = 10;     // seconds, per envelope stage
constexpr double kMaxFrequency = 20000; // Hz
constexpr double kMaxGain = 4;
constexpr double kMaxBeats = 64; // per note

constexpr std::array<std::pair<std::string_view, Wave>, 5> kWaves{{{"sine", Wave::Sine},
                                                                   {"square", Wave::Square},
                                                                   {"triangle", Wave::Triangle},
                                                                   {"saw", Wave::Saw},
                                                                   {"noise", Wave::Noise}}};

// Why a statement failed; the parser adds the line number.
struct Fault {
    std::string text;
};

// A carriage return counts as a space, so files with Windows line ends parse alike. Runs of spaces
// yield no empty words, and a blank line gives an empty list.
std::vector<std::string_view> splitWords(std::string_view line) {
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r'))
            ++i;
        std::size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r')
            ++i;
        if (i > start)
            words.push_back(line.substr(start, i - start));
    }
    return words;
}

// The line up to a `#` that starts a word (one inside a word is a sharp: "F#4").
std::string_view withoutComment(std::string_view line) {
    // "E5/1 F#4/1 # end" is cut before the last `#`, because the one in F#4 follows a letter.
    for (std::size_t i = 0; i < line.size(); ++i)
        if (line[i] == '#' && (i == 0 || line[i - 1] == ' ' || line[i - 1] == '\t'))
            return line.substr(0, i);
    return line;
}

// std::to_chars gives the shortest text that reads back as the same value, such as 0.05, and does
// not depend on the locale.
std::string fmt(double v) {
    char buf[32];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    return ec == std::errc() ? std::string(buf, end) : "?";
}

std::optional<double> parseNumber(std::string_view word) {
    double v = 0;
    auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), v);
    // The whole word has to be used up, so "1.5s" is refused; the finite check turns away "inf"
    // and "nan", which std::from_chars accepts.
    if (ec != std::errc() || end != word.data() + word.size() || !std::isfinite(v))
        return std::nullopt;
    return v;
}

// A number in [lo, hi]; `what` names it in the fault.
double number(std::string_view word, std::string_view what, double lo, double hi) {
    std::optional<double> v = parseNumber(word);
    if (!v)
        throw Fault{std::string(what) + " \"" + std::string(word) + "\" is not a number"};
    if (*v < lo || *v > hi)
        throw Fault{std::string(what) + " " + std::string(word) + " is out of range (" + fmt(lo) + " to " +
                    fmt(hi) + ")"};
    return *v;
}

// A pitch as Hz or a note name.
double pitch(std::string_view word, std::string_view what) {
    // Note names are tried first; they start with a letter from A to G, so no plain number is
    // taken for one. Their frequencies lie between about 15 and 16,744 Hz, inside the range
    // checked for Hz below.
    if (std::optional<double> hz = noteFrequency(word))
        return *hz;
    // This test comes before number() so that a misspelt note gets a message mentioning note names
    // instead of "is not a number".
    if (!parseNumber(word))
        throw Fault{std::string(what) + " \"" + std::string(word) + "\" is neither Hz nor a note name"};
    return number(word, what, 1, kMaxFrequency);
}

Wave wave(std::string_view word) {
    for (const auto& [name, w] : kWaves)
        if (name == word)
            return w;
    throw Fault{"unknown wave \"" + std::string(word) + "\" (sine, square, triangle, saw, noise)"};
}

enum class Block { None, Voice, Tune };

struct Note {
    double frequency; // Hz; 0 rests
    double beats;
};

// The parser's state between lines. Faults are thrown as Fault inside one statement and turned into the
// one error line by parseRecipe, so no partial state leaks out.
class Parser {
public:
    // `words` must not be empty. Each branch checks the argument count before it reads an
    // argument, which is what keeps words[1] and later ones in bounds. A repeated setting replaces
    // the former value, except for `notes`, which adds to the list.
    void statement(const std::vector<std::string_view>& words, int line) {
        const std::string_view name = words[0];
        const std::size_t args = words.size() - 1;
        auto expect = [&](std::size_t n, std::string_view usage) {
            if (args != n)
                throw Fault{"\"" + std::string(name) + "\" takes " + std::string(usage)};
        };
        auto inVoiceOrTune = [&] {
            if (block_ == Block::None)
                throw Fault{"\"" + std::string(name) + "\" comes before any voice or tune"};
        };
        auto inTune = [&] {
            inVoiceOrTune();
            if (block_ != Block::Tune)
                throw Fault{"\"" + std::string(name) + "\" belongs to a tune"};
        };
        auto inVoice = [&] {
            inVoiceOrTune();
            if (block_ != Block::Voice)
                throw Fault{"\"" + std::string(name) + "\" belongs to a voice; a tune's notes set it"};
        };
        if (name == "seed") {
            expect(1, "a whole number");
            // A double holds each 32-bit whole number exactly, so the range and whole-number
            // checks make the later conversion exact.
            double v = number(words[1], "seed", 0, std::numeric_limits<std::uint32_t>::max());
            if (v != std::floor(v))
                throw Fault{"seed " + std::string(words[1]) + " is not a whole number"};
            recipe_.seed = std::uint32_t(v);
        } else if (name == "length") {
            expect(1, "seconds");
            recipe_.length = number(words[1], "length", 0.001, kMaxSeconds);
        } else if (name == "loop") {
            expect(0, "nothing");
            recipe_.loop = true;
            loopLine_ = line;
        } else if (name == "fade") {
            expect(1, "seconds");
            recipe_.fade = number(words[1], "fade", 0.001, 1);
        } else if (name == "voice" || name == "tune") {
            expect(1, "a wave (sine, square, triangle, saw, noise)");
            // The previous block has to be closed before its state is reset below, as its voices
            // are made from that state. A fault found here names the line where the previous block
            // began, not this one.
            finishBlock();
            block_ = name == "voice" ? Block::Voice : Block::Tune;
            blockLine_ = line;
            // Starting from a fresh Voice, tempo, legato and note list keeps the settings of one
            // block from leaking into the next.
            voice_ = Voice{};
            voice_.wave = wave(words[1]);
            // Noise is white unless a `pitch` statement or a tune's note sets a rate.
            if (voice_.wave == Wave::Noise)
                voice_.pitch = 0;
            tempo_ = 120;
            legato_ = 0.9;
            notes_.clear();
        } else if (name == "at") {
            expect(1, "seconds");
            inVoiceOrTune();
            voice_.start = number(words[1], "at", 0, kMaxSeconds);
        } else if (name == "for") {
            expect(1, "seconds");
            inVoice();
            voice_.hold = number(words[1], "for", 0.001, kMaxSeconds);
        } else if (name == "pitch") {
            expect(1, "Hz or a note name");
            inVoice();
            voice_.pitch = pitch(words[1], "pitch");
        } else if (name == "sweep") {
            expect(2, "a pitch and seconds");
            inVoice();
            voice_.sweepTo = pitch(words[1], "sweep pitch");
            voice_.sweepTime = number(words[2], "sweep time", 0.001, kMaxSeconds);
        } else if (name == "adsr") {
            expect(4, "attack, decay, sustain and release");
            inVoiceOrTune();
            // Braced values are evaluated from left to right, so with several bad numbers the
            // leftmost is reported.
            voice_.envelope = {number(words[1], "attack", 0, kMaxEnvelope),
                               number(words[2], "decay", 0, kMaxEnvelope), number(words[3], "sustain", 0, 1),
                               number(words[4], "release", 0, kMaxEnvelope)};
        } else if (name == "duty") {
            expect(1, "a share of the cycle");
            inVoiceOrTune();
            // The wave is fixed by the line that opened the block, so it can be checked at once.
            if (voice_.wave != Wave::Square)
                throw Fault{"\"duty\" belongs to a square wave"};
            voice_.duty = number(words[1], "duty", 0.05, 0.95);
        } else if (name == "lowpass") {
            expect(1, "Hz");
            inVoiceOrTune();
            voice_.lowpass = number(words[1], "lowpass", 1, kMaxFrequency);
        } else if (name == "gain") {
            expect(1, "a level");
            inVoiceOrTune();
            voice_.gain = number(words[1], "gain", 0, kMaxGain);
        } else if (name == "tempo") {
            expect(1, "beats per minute");
            inTune();
            tempo_ = number(words[1], "tempo", 20, 400);
        } else if (name == "legato") {
            expect(1, "a share of each note");
            inTune();
            legato_ = number(words[1], "legato", 0.05, 1);
        } else if (name == "notes") {
            inTune();
            if (args == 0)
                throw Fault{"\"notes\" takes notes such as E5/0.5 or R/1"};
            for (std::size_t i = 1; i < words.size(); ++i)
                notes_.push_back(note(words[i]));
        } else {
            throw Fault{"unknown statement \"" + std::string(name) + "\""};
        }
    }

    // Closes the last block and checks the whole; `lastLine` names the end of the text.
    Recipe finish(int lastLine) {
        // The last block has no successor to close it, and the checks below need its voices in the
        // list.
        finishBlock();
        // Rests make no voices, so a recipe whose tunes contain nothing but rests ends here as
        // well.
        if (recipe_.voices.empty())
            throw LineFault{lastLine, "the recipe has no voice or tune"};
        if (recipe_.loop) {
            if (recipe_.length <= 0)
                throw LineFault{loopLine_, "a looping clip needs a length"};
            for (std::size_t i = 0; i < recipe_.voices.size(); ++i)
                if (recipe_.voices[i].end() > recipe_.length + 1e-9)
                    throw LineFault{voiceLines_[i], "this voice sounds until " +
                                                        fmt(recipe_.voices[i].end()) +
                                                        " s, past the looping clip's length of " +
                                                        fmt(recipe_.length) + " s"};
        }
        return recipe_;
    }

    // A fault that knows its line. finish and finishBlock use it because what they find belongs to
    // an earlier line than the one being read.
    struct LineFault {
        int line;
        std::string text;
    };

private:
    Note note(std::string_view word) const {
        std::size_t slash = word.find('/');
        if (slash == std::string_view::npos)
            throw Fault{"note \"" + std::string(word) + "\" needs a length in beats, e.g. " +
                        std::string(word) + "/1"};
        std::string_view name = word.substr(0, slash);
        // The shortest note is 1/64 beat, so a note's length is never zero.
        double beats = number(word.substr(slash + 1), "note length", 1.0 / 64, kMaxBeats);
        if (name == "R")
            return {0, beats};
        std::optional<double> hz = noteFrequency(name);
        if (!hz)
            throw Fault{"\"" + std::string(name) + "\" is not a note name (such as C4, F#3, Bb5) or R"};
        return {*hz, beats};
    }

    // Turns the open block into voices and leaves no block open; with none open it does nothing,
    // as before the first `voice` or `tune`.
    void finishBlock() {
        if (block_ == Block::Voice) {
            // Zero is the default and `for` accepts nothing below 0.001, so zero here means the
            // statement was absent.
            if (voice_.hold <= 0)
                throw LineFault{blockLine_, "the voice has no duration (for)"};
            add(voice_);
        } else if (block_ == Block::Tune) {
            if (notes_.empty())
                throw LineFault{blockLine_, "the tune has no notes"};
            double t = voice_.start;
            // At tempo 120 a beat is 0.5 s. The note E5/0.5 with legato 0.9 is then held for 0.225
            // s, and the next note starts 0.25 s after it. Tempo is at least 20, so the division
            // is sound.
            const double beat = 60 / tempo_;
            for (const Note& n : notes_) {
                if (n.frequency > 0) {
                    // `voice_` serves as the pattern for each note; only start, hold and pitch
                    // differ.
                    Voice v = voice_;
                    v.start = t;
                    v.hold = n.beats * beat * legato_;
                    v.pitch = n.frequency;
                    add(v);
                }
                // Time moves on by the full length of the note, rests included; legato shortens
                // the hold without shifting later notes.
                t += n.beats * beat;
            }
            // `t` began at the tune's `at`, so the limit covers the start offset and closing rests
            // too.
            if (t > kMaxSeconds)
                throw LineFault{blockLine_,
                                "the tune lasts " + fmt(t) + " s, longer than " + fmt(kMaxSeconds) + " s"};
        }
        block_ = Block::None;
    }

    // The two lists grow together, so an index into the voices also finds the line to blame;
    // voices must not be added any other way.
    void add(const Voice& v) {
        recipe_.voices.push_back(v);
        voiceLines_.push_back(blockLine_);
    }

    Recipe recipe_;
    std::vector<int> voiceLines_; // the line that started each voice's block
    Block block_ = Block::None;
    int blockLine_ = 0;
    int loopLine_ = 0;
    // The settings of the open block: the voice itself, or the pattern for a tune's notes.
    Voice voice_;
    double tempo_ = 120;
    double legato_ = 0.9;
    std::vector<Note> notes_;
};

} // namespace

// Voices may overlap and come in any order, so the latest end counts, not the last voice's.
double Recipe::duration() const {
    if (length > 0)
        return length;
    double end = 0;
    for (const Voice& v : voices)
        end = std::max(end, v.end());
    return end;
}

std::optional<double> noteFrequency(std::string_view name) {
    static constexpr std::array<int, 7> kSemitones{9, 11, 0, 2, 4, 5, 7}; // A B C D E F G from C
    if (name.size() < 2 || name[0] < 'A' || name[0] > 'G')
        return std::nullopt;
    int semitone = kSemitones[std::size_t(name[0] - 'A')];
    std::size_t i = 1;
    // The length check above makes this index valid. The shift may leave the octave: Cb4 becomes
    // semitone −1 and comes out as B3.
    if (name[i] == '#' || name[i] == 'b') {
        semitone += name[i] == '#' ? 1 : -1;
        ++i;
    }
    int octave = 0;
    std::string_view digits = name.substr(i);
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), octave);
    // Something like "C#" leaves no digits and "A4x" leaves a rest; neither is a note name.
    if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size() || octave < 0 ||
        octave > 9)
        return std::nullopt;
    // Note numbers put A4 at 69: 12 × 5 + 9. Twelve steps double the frequency, so C5, number 72,
    // gives 440 × 2^(3/12), about 523.25 Hz.
    const int midi = 12 * (octave + 1) + semitone;
    return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

std::optional<Recipe> parseRecipe(std::string_view text, std::string& error) {
    Parser parser;
    int line = 0;
    try {
        std::size_t at = 0;
        // A final line break ends the last line rather than starting another.
        while (at < text.size()) {
            std::size_t nl = text.find('\n', at);
            std::string_view content =
                text.substr(at, nl == std::string_view::npos ? text.size() - at : nl - at);
            at = nl == std::string_view::npos ? text.size() : nl + 1;
            // Blank and comment lines are counted before they are skipped, so the numbers match
            // what an editor shows.
            ++line;
            content = withoutComment(content);
            std::vector<std::string_view> words = splitWords(content);
            if (words.empty())
                continue;
            // Only a Fault is caught here; a LineFault from closing the previous block passes
            // through with its own line number.
            try {
                parser.statement(words, line);
            } catch (const Fault& f) {
                throw Parser::LineFault{line, f.text};
            }
        }
        return parser.finish(std::max(line, 1));
    } catch (const Parser::LineFault& f) {
        error = "line " + std::to_string(f.line) + ": " + f.text;
        return std::nullopt;
    }
}

} // namespace tools::sfx
