// LineTaker.h — the rule that takes one line of a text (qzTextUtility::CalcTextLine), written once for
// every use of it: measuring lines into a string, and laying glyph quads out as the lines are taken.
//
// takeLine walks the text from `index`, measuring with one kind of font (GlyphSource.h), and tells a sink
// what it takes:
//   put(c, glyph, kerning)   c is taken (glyph: its quad, none when the font lacks it; kerning: with the
//                            character before it on the line, 0 for the first);
//   putInWord(glyph, kerning) the same for a word's character after its first (never white space or a
//                            line break, never first on its line);
//   mark(), rewind()         a word starts; the word taken since mark() moves to the next line;
//   substitute(at, units, c) the `units` units at `at` are taken as c (collapsed white space);
//   skip(at, units)          the units at `at` are left out (collapsed white space).
// A word's characters are put as it is measured, so each character is looked up once; the few words that
// move to the next line are taken back and taken again there.
#pragma once

#include "GlyphSource.h"
#include "framework/text/GlyphQuad.h"

#include <array>
#include <cstdint>
#include <limits>
#include <string_view>

namespace qz2D::lines {

constexpr bool isLineBreak(char32_t ch) {
    return ch == U'\r' || ch == U'\n';
}

constexpr bool isWhiteSpace(char32_t ch) {
    return ch == U'\t' || ch == U'\f' || ch == U' ';
}

struct CodeRange {
    char32_t lo, hi; // both included
};

// qzTextUtility::IsChinese and IsJapanese.
inline constexpr CodeRange kChinese[] = {{0x2E80, 0x2FDF}, {0x3000, 0x303F}, {0x31C0, 0x31EF},
                                         {0x3200, 0x33FF}, {0x3400, 0x4DBF}, {0x4DC0, 0x4DFF},
                                         {0x4E00, 0x9FBF}, {0xF900, 0xFAFF}, {0x20000, 0x3FFFF}};
inline constexpr CodeRange kJapanese[] = {{0x3040, 0x309F}, {0x30A0, 0x30FF}, {0x31F0, 0x31FF}};

template <std::size_t N> constexpr bool inAny(char32_t ch, const CodeRange (&ranges)[N]) {
    for (const CodeRange& r : ranges)
        if (ch >= r.lo && ch <= r.hi)
            return true;
    return false;
}

constexpr bool isChinese(char32_t ch) {
    return inAny(ch, kChinese);
}

constexpr bool isJapanese(char32_t ch) {
    return inAny(ch, kJapanese);
}

// One bit per 16-bit character: a line may break there. Filled range by range, which keeps the work of
// building it at compile time small.
inline constexpr std::array<std::uint64_t, 1024> kBreakBits = [] {
    std::array<std::uint64_t, 1024> bits{};
    auto set = [&bits](char32_t lo, char32_t hi) {
        for (char32_t c = lo; c <= hi && c < 0x10000; ++c)
            bits[c >> 6] |= std::uint64_t(1) << (c & 63);
    };
    for (char32_t c : {U'\t', U'\n', U'\f', U'\r', U' '})
        set(c, c);
    for (const CodeRange& r : kChinese)
        set(r.lo, r.hi);
    for (const CodeRange& r : kJapanese)
        set(r.lo, r.hi);
    return bits;
}();

// White space, a line break, or a Chinese or Japanese character (qzTextUtility::CanWordBreak).
inline bool canBreak(char32_t ch) {
    if (ch < 0x10000)
        return kBreakBits[ch >> 6] >> (ch & 63) & 1;
    return isChinese(ch);
}

// How a line ended: its measured width, where the next line starts, where the taken units end (before a
// dropped white-space character) and whether it ended with a line break or by wrapping.
struct LineEnd {
    float width;
    int next;
    int taken;
    bool broke;
};

template <class Glyphs, class Sink>
[[gnu::always_inline]] inline LineEnd takeLine(const Glyphs& source, Sink& sink, std::u16string_view text,
                                               int index, float maxWidth, bool wrapWord, bool collapseSpace,
                                               bool collapseLinebreak) {
    // A copy of its own, which the sink's stores cannot reach, keeps the font's tables in registers.
    const Glyphs font = source;
    const int length = int(text.size());
    if (index < 0)
        index = 0;
    float x = 0;
    char32_t p = 0;
    bool hasPrevious = false;
    bool firstWord = true;     // while set no overflow test fails: a line always takes its first unit
    bool lastWasWhite = false; // the last character taken was white space (collapseSpace)
    auto widthOf = [](const GlyphQuad* g) { return g ? g->measure : 0.0f; };

    for (;;) {
        if (index >= length)
            return {x, index, index, false};
        const engine::utf8::Decoded here = glyphs::readCodePoint(text, std::size_t(index));
        const int units = int(here.length);
        char32_t c = here.codePoint;
        if (collapseLinebreak && isLineBreak(c))
            c = U' ';
        if (collapseSpace && isWhiteSpace(c)) {
            // One space stands for the whole run; a run at the start of the line is skipped.
            if (!hasPrevious || lastWasWhite) {
                sink.skip(index, units);
                index += units;
                continue;
            }
            c = U' ';
        }
        const int kerning = hasPrevious ? font.kerning(p, c) : 0;

        // A single unit: any character without wrapping, a break character or the text's last character.
        if (!wrapWord || index + units == length || canBreak(c)) {
            const GlyphQuad* g = font.find(c);
            const float w = x + float(kerning) + widthOf(g);
            if (!wrapWord || w <= maxWidth || firstWord) {
                firstWord = false;
                x = w;
                if (c != here.codePoint)
                    sink.substitute(index, units, c);
                sink.put(c, g, kerning);
                p = c;
                hasPrevious = true;
                lastWasWhite = isWhiteSpace(c);
                index += units;
                if (isLineBreak(c))
                    return {x, index, index, true};
                continue;
            }
            // The line is full: white space is dropped, anything else starts the next line.
            if (isWhiteSpace(c))
                return {w, index + units, index, true};
            return {x, index, index, true};
        }

        // A word: moved to the next line whole when it overflows a line that has a unit. While the
        // first-word flag is set nothing overflows; the word's first character is never tested alone.
        const int start = index;
        sink.mark();
        const GlyphQuad* g = font.find(c);
        float w = x + float(kerning) + widthOf(g);
        sink.put(c, g, kerning);
        char32_t last = c;
        index += units;
        const float limit = firstWord ? std::numeric_limits<float>::infinity() : maxWidth;
        while (index < length) {
            const engine::utf8::Decoded d = glyphs::readCodePoint(text, std::size_t(index));
            if (canBreak(d.codePoint))
                break;
            const int k = font.kerning(last, d.codePoint);
            const GlyphQuad* dg = font.find(d.codePoint);
            // Whole pixels sum exactly in any order, so most characters, which kern by nothing, add once.
            w += widthOf(dg);
            if (k != 0)
                w += float(k);
            if (w > limit) {
                sink.rewind();
                return {x, start, start, true};
            }
            sink.putInWord(dg, k);
            last = d.codePoint;
            index += int(d.length);
        }
        x = w;
        p = last;
        hasPrevious = true;
        lastWasWhite = false;
    }
}

} // namespace qz2D::lines
