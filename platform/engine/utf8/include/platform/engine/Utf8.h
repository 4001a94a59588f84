// Utf8.h — the one place where text bytes become characters: decoding, counting, cutting and encoding
// UTF-8, and reading the 16-bit units the framework keeps its text in.
//
// Policy for bad input, everywhere below ("substitution of maximal subparts"): each maximal ill-formed
// subpart reads as one U+FFFD. A subpart is the longest start of a sequence that could still have become
// well formed; the byte that breaks it starts the next read. So:
//   - a byte that starts nothing (a stray continuation 80…BF, C0, C1, F5…FF) is one U+FFFD;
//   - a lead whose next byte rules out every value it could make is one U+FFFD, and that next byte is read
//     again on its own: over-long forms (E0 80…9F, F0 80…8F), surrogates (ED A0…BF) and values above
//     U+10FFFF (F4 90…BF) therefore give one U+FFFD per byte;
//   - a sequence cut short after a fitting start (by another byte or the end) is one U+FFFD for all of it.
// Examples, bytes → replacements: E0 80 → 2, ED A0 80 → 3, C0 AF → 2, F0 80 80 → 3, F5 → 1,
// F0 9F 98 → 1, E2 82 → 1.
// In 16-bit text a high surrogate followed by a low one is one code point; any other surrogate is U+FFFD,
// and so is a surrogate or a value above U+10FFFF in 32-bit text.
//
// Everything here is a pure function of its arguments: thread safe, no state, nothing thrown.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace engine::utf8 {

constexpr char32_t kReplacement = 0xFFFD;
constexpr char32_t kMaxCodePoint = 0x10FFFF;

// One code point read from text.
struct Decoded {
    char32_t codePoint = kReplacement; // U+FFFD for an ill-formed subpart
    std::size_t length = 0;  // code units read: 1…4 bytes, 1…2 16-bit units; 0 only past the end
    bool wellFormed = false; // false when codePoint stands for an ill-formed subpart
};

// The code point that starts at `at`; past the end: length 0.
Decoded decode(std::string_view bytes, std::size_t at);
Decoded decode(std::u16string_view units, std::size_t at);
Decoded decode(std::u32string_view codePoints, std::size_t at);

// The bytes as well-formed UTF-8, each ill-formed subpart replaced; well-formed text comes back unchanged.
std::string sanitize(std::string_view bytes);

// Code points in the text, each ill-formed subpart counting one.
std::size_t count(std::string_view bytes);
std::size_t count(std::u16string_view units);

// The length in bytes of the first `codePoints` code points (all of the text when it has fewer): a cut
// there never splits a character.
std::size_t prefixBytes(std::string_view bytes, std::size_t codePoints);
// The length in bytes of the longest run of whole code points from the start that fits in `maxBytes`.
std::size_t fitBytes(std::string_view bytes, std::size_t maxBytes);
// Removes the last code point (or ill-formed subpart, as count sees it); an empty string stays empty.
void popBack(std::string& text);

// Appends the code point's UTF-8 bytes; a surrogate or a value above U+10FFFF appends U+FFFD.
void append(std::string& out, char32_t codePoint);
// Appends one or two 16-bit units, the same way.
void append(std::u16string& out, char32_t codePoint);

// Whole text converted code point by code point, ill-formed subparts as U+FFFD.
std::u32string toUtf32(std::string_view bytes);
std::u16string toUtf16(std::string_view bytes);

// The code point as messages write it: "U+0041", "U+1F600".
std::string codePointName(char32_t codePoint);

} // namespace engine::utf8
