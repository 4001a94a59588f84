// The one UTF-8 module: the maximal-subpart policy, UTF-16 reading, round trips and cutting.
#include "platform/engine/Utf8.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace engine::utf8 {
namespace {

// Short name that keeps the expected sequences below readable.
constexpr char32_t R = kReplacement;

// Code points as "U+0041 U+FFFD" for readable failures.
std::string show(std::u32string_view text) {
    // The separator goes in front of a name once something is there, so empty text stays empty and
    // no space trails.
    std::string out;
    for (char32_t c : text)
        out += (out.empty() ? "" : " ") + codePointName(c);
    return out;
}

// Builds the expected bytes through append(), so R comes out as EF BF BD.
std::string encoded(std::u32string_view text) {
    std::string out;
    for (char32_t c : text)
        append(out, c);
    return out;
}

// A sequence that starts well and then breaks off is one replacement for all its good bytes, while
// a byte that can't follow its lead starts a new read. E2 82 is one replacement of two bytes; E0
// 80 is two, because E0 needs A0 to BF next.
TEST(Utf8Decode, EachMaximalIllFormedSubpartIsOneReplacement) {
    struct Case {
        const char* what;
        std::string bytes;
        std::u32string codePoints;
        std::size_t firstLength; // bytes the first read takes
    };
    // The letter after an escape is z because a hex escape swallows any hex digits that follow it.
    // The standard's example splits as 61, F1 80 80, E1 80, C2, 62, 80, 63, 80, BF, 64: ten code
    // points.
    const Case cases[] = {
        {"empty", "", U"", 0},
        {"ASCII", "Az", U"Az", 1},
        {"smallest two-byte", "\xC2\x80", U"\u0080", 2},
        {"largest two-byte", "\xDF\xBF", U"\u07FF", 2},
        {"smallest three-byte", "\xE0\xA0\x80", U"\u0800", 3},
        {"last before the surrogates", "\xED\x9F\xBF", U"\uD7FF", 3},
        {"first after the surrogates", "\xEE\x80\x80", U"\uE000", 3},
        {"largest three-byte", "\xEF\xBF\xBF", U"\uFFFF", 3},
        {"smallest four-byte", "\xF0\x90\x80\x80", U"\U00010000", 4},
        {"emoji", "\xF0\x9F\x98\x80", U"\U0001F600", 4},
        {"largest code point", "\xF4\x8F\xBF\xBF", U"\U0010FFFF", 4},
        {"stray continuation", "a\x80z", {U'a', R, U'z'}, 1},
        {"two stray continuations", "\x80\xBF", {R, R}, 1},
        {"over-long two-byte lead C0", "\xC0\xAF", {R, R}, 1},
        {"over-long two-byte lead C1", "\xC1\xBF", {R, R}, 1},
        {"over-long three-byte", "\xE0\x80", {R, R}, 1},
        {"over-long three-byte, whole", "\xE0\x80\xAF", {R, R, R}, 1},
        {"over-long four-byte", "\xF0\x80\x80", {R, R, R}, 1},
        {"encoded surrogate", "\xED\xA0\x80", {R, R, R}, 1},
        {"above U+10FFFF", "\xF4\x90\x80\x80", {R, R, R, R}, 1},
        {"lead F5", "\xF5", {R}, 1},
        {"lead F5 and a continuation", "\xF5\x80", {R, R}, 1},
        {"byte FF", "\xFF", {R}, 1},
        {"three-byte cut at the end", "\xE2\x82", {R}, 2},
        {"three-byte cut by a letter", "\xE2\x82z", {R, U'z'}, 2},
        {"four-byte cut at the end", "\xF0\x9F\x98", {R}, 3},
        {"four-byte cut by a letter", "\xF0\x9F\x98z", {R, U'z'}, 3},
        {"four-byte cut by a new lead", "\xF0\x9F\xF0\x9F\x98\x80", {R, U'\U0001F600'}, 2},
        {"the standard's example",
         "\x61\xF1\x80\x80\xE1\x80\xC2\x62\x80\x63\x80\xBF\x64",
         {U'a', R, R, R, U'b', R, U'c', R, R, U'd'},
         1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(show(toUtf32(c.bytes)), show(c.codePoints)) << c.what;
        // count() has to agree with decoding, replacements included.
        EXPECT_EQ(count(c.bytes), c.codePoints.size()) << c.what;
        EXPECT_EQ(decode(c.bytes, 0).length, c.firstLength) << c.what;
        // Sanitizing keeps well-formed bytes as they are and writes U+FFFD for the rest.
        EXPECT_EQ(sanitize(c.bytes), encoded(c.codePoints)) << c.what;
        // No case holds a real U+FFFD, so every replacement marks an ill-formed read.
        std::size_t illFormed = 0;
        // Steps by the length decode() reports, so a length of zero inside the text would never
        // end this loop.
        for (std::size_t at = 0; at < c.bytes.size(); at += decode(c.bytes, at).length)
            illFormed += decode(c.bytes, at).wellFormed ? 0 : 1;
        EXPECT_EQ(illFormed, std::size_t(std::count(c.codePoints.begin(), c.codePoints.end(), R))) << c.what;
    }
    // A position equal to the size is allowed and gives length 0.
    EXPECT_EQ(decode("a", 1).length, 0u) << "past the end reads nothing";
}

TEST(Utf8Decode, SixteenAndThirtyTwoBitTextReadsByCodePoint) {
    struct Case {
        const char* what;
        std::u16string units;
        std::u32string codePoints;
    };
    // 0x1F600 less 0x10000 is 0xF600. Its upper ten bits, 0x3D, are added to 0xD800 and its lower
    // ten, 0x200, to 0xDC00.
    const char16_t high = 0xD83D, low = 0xDE00; // U+1F600 split in two
    // A lone half costs one unit and one replacement. In high, high, low the first high must not
    // take the second with it, or the pair behind it would be lost.
    const Case cases[] = {
        {"plain", u"a\u00E9\uFFFF", U"a\u00E9\uFFFF"},
        {"a pair", u"a\U0001F600b", U"a\U0001F600b"},
        {"lone high at the end", std::u16string{u'a', high}, {U'a', R}},
        {"lone high before a letter", std::u16string{high, u'a'}, {R, U'a'}},
        {"lone low", std::u16string{low}, {R}},
        {"low before high", std::u16string{low, high}, {R, R}},
        {"high, then a pair", std::u16string{high, high, low}, {R, U'\U0001F600'}},
    };
    for (const Case& c : cases) {
        std::u32string read;
        for (std::size_t at = 0; at < c.units.size(); at += decode(c.units, at).length)
            read += decode(c.units, at).codePoint;
        EXPECT_EQ(show(read), show(c.codePoints)) << c.what;
        EXPECT_EQ(count(c.units), c.codePoints.size()) << c.what;
    }

    // One element is one code point here, so what can be wrong is the value itself: a surrogate,
    // or a number above 0x10FFFF.
    const std::u32string wide = {U'a', 0xD800, 0x10FFFF, 0x110000};
    const std::u32string expected = {U'a', R, 0x10FFFF, R};
    for (std::size_t at = 0; at < wide.size(); ++at) {
        EXPECT_EQ(decode(wide, at).codePoint, expected[at]) << at;
        EXPECT_EQ(decode(wide, at).wellFormed, expected[at] != R) << at;
    }
}

TEST(Utf8Encode, EveryCodePointRoundTrips) {
    // Both sides of the points where the UTF-8 length grows (0x7F and 0x80, 0x7FF and 0x800,
    // 0xFFFF and 0x10000), both sides of the surrogate gap, and the two ends of the range. Zero
    // must survive as an ordinary character, and a real U+FFFD as itself.
    const std::u32string boundaries = {0,      0x7F,   0x80,    0x7FF,   0x800,   0xD7FF,  0xE000,
                                       0xFFFD, 0xFFFF, 0x10000, 0x1F600, 0x20BB7, 0x10FFFF};
    for (char32_t c : boundaries) {
        std::string bytes;
        append(bytes, c);
        std::u16string units;
        append(units, c);
        EXPECT_EQ(toUtf32(bytes), std::u32string(1, c)) << codePointName(c);
        EXPECT_EQ(decode(units, 0).codePoint, c) << codePointName(c);
        EXPECT_EQ(decode(units, 0).length, units.size()) << codePointName(c);
        // Above 0xFFFF a code point takes a surrogate pair.
        EXPECT_EQ(units.size(), c > 0xFFFF ? 2u : 1u) << codePointName(c);
        EXPECT_EQ(toUtf16(bytes), units) << codePointName(c);
        EXPECT_EQ(sanitize(bytes), bytes) << codePointName(c);
    }
    // What no encoding may hold becomes U+FFFD.
    for (char32_t c : {char32_t(0xD800), char32_t(0xDFFF), char32_t(0x110000)}) {
        // The inputs are the first and last surrogate and the first number past the range.
        std::string bytes;
        append(bytes, c);
        std::u16string units;
        append(units, c);
        EXPECT_EQ(bytes, "\xEF\xBF\xBD") << codePointName(c);
        EXPECT_EQ(units, u"\uFFFD") << codePointName(c);
    }
    // Padded to four hex digits, and longer when the value needs it.
    EXPECT_EQ(codePointName(U'A'), "U+0041");
    EXPECT_EQ(codePointName(0x1F600), "U+1F600");
}

// The two limits count different things: prefixBytes() takes characters and fitBytes() takes
// bytes, though both return bytes. For a, smile, b and a limit of 2, two characters span 1 + 4 = 5
// bytes, while two bytes have room for the a alone, so the answers are 5 and 1.
TEST(Utf8Cut, CutsFallOnCharacterBoundaries) {
    const std::string ga = "\xEA\xB0\x80";        // three bytes
    const std::string smile = "\xF0\x9F\x98\x80"; // four bytes
    struct Case {
        std::string text;
        std::size_t limit;
        std::size_t prefix; // prefixBytes(text, limit)
        std::size_t fit;    // fitBytes(text, limit)
    };
    // A limit beyond the end gives the whole text, and a first character too big for the byte
    // limit gives 0.
    const Case cases[] = {
        {"", 3, 0, 0},
        {"abc", 0, 0, 0},
        {"abc", 2, 2, 2},
        {"abc", 9, 3, 3},
        {"a" + smile + "b", 1, 1, 1},
        {"a" + smile + "b", 2, 5, 1},
        {"a" + smile + "b", 3, 6, 1},
        {"a" + smile + "b", 4, 6, 1},
        {"a" + smile + "b", 5, 6, 5},
        {ga + ga, 1, 3, 0},
        {ga + ga, 4, 6, 3},
        {"\xE0\x80z", 1, 1, 1},     // an ill-formed subpart is one character of its own length
        {"\xF0\x9F\x98z", 1, 3, 0}, // a cut sequence is one three-byte character
        {"\xF0\x9F\x98z", 3, 4, 3},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(prefixBytes(c.text, c.limit), c.prefix) << c.text << " / " << c.limit;
        EXPECT_EQ(fitBytes(c.text, c.limit), c.fit) << c.text << " / " << c.limit;
    }
}

// popBack() must split the tail the way count() does, or a caller trimming to a character limit
// would drift from the count.
TEST(Utf8Cut, PopBackDropsWhatCountCountsLast) {
    struct Case {
        std::string text, after;
    };
    const Case cases[] = {
        {"", ""},
        {"ab", "a"},
        {"a\xF0\x9F\x98\x80", "a"},
        {"a\xF0\x9F\x98", "a"},         // a cut sequence goes whole
        {"a\xED\xA0\x80", "a\xED\xA0"}, // a surrogate is three characters, one byte each
        {"\xEA\xB0\x80\xC3\xA9", "\xEA\xB0\x80"},
    };
    for (const Case& c : cases) {
        // A copy, since popBack() edits in place and the original is needed for the count below.
        std::string text = c.text;
        popBack(text);
        EXPECT_EQ(text, c.after) << c.text;
        // Empty text stays empty, and its count of 0 less 1 would wrap around in an unsigned type.
        if (!c.text.empty()) {
            EXPECT_EQ(count(text), count(c.text) - 1) << c.text;
        }
    }
}

} // namespace
} // namespace engine::utf8
