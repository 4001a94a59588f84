// Request values: strict decimal 32-bit integers, names cut to letters and digits, texts cut at a
// character boundary.
#include "server/Values.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace server {
namespace {

TEST(Values, IntegersAreStrictDecimal32Bit) {
    struct Case {
        const char* text;
        std::optional<std::int32_t> value;
    };
    // The lowest value is written as -2147483647 - 1 because 2147483648 does not fit an int, so
    // negating that literal would give a wider type. The cases on both sides of each limit pin the
    // range: 2147483647 parses and 2147483648 gives nullopt, with no wrapping or clamping.
    const Case cases[] = {
        {"0", 0},
        {"1200", 1200},
        {"-5", -5},
        {"007", 7},
        {"2147483647", 2147483647},
        {"-2147483648", -2147483647 - 1},
        {"2147483648", std::nullopt},
        {"-2147483649", std::nullopt},
        {"99999999999999999999", std::nullopt},
        {"", std::nullopt},
        {"+5", std::nullopt},
        {" 5", std::nullopt},
        {"5 ", std::nullopt},
        {"1.5", std::nullopt},
        {"0x10", std::nullopt},
        {"12a", std::nullopt},
        {"-", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(parseDecimal32(c.text), c.value) << '"' << c.text << '"';
    }
}

TEST(Values, NamesKeepAsciiLettersAndDigitsUpToTen) {
    struct Case {
        std::string name, kept;
    };
    // The limit of ten counts the characters kept, not those read: "a-b-c-d-e-f-g-h-i-j-k" has 21
    // characters and still yields the ten letters a to j. Bytes outside ASCII are dropped one by
    // one, so a three-byte character leaves nothing behind.
    const Case cases[] = {
        {"alice", "alice"},
        {"Bob_99 !", "Bob99"},
        {"abcdefghijKLMN", "abcdefghij"},
        {"a-b-c-d-e-f-g-h-i-j-k", "abcdefghij"},
        {"\xEA\xB0\x80\xEA\xB0\x80x1", "x1"},
        {"'; DROP TABLE best;--", "DROPTABLEb"},
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(keepNameChars(c.name), c.kept) << c.name;
    }
}

TEST(Values, TextsAreCutWithoutSplittingACharacter) {
    struct Case {
        std::string text;
        std::size_t maxBytes;
        std::string cut;
    };
    const std::string ga = "\xEA\xB0\x80"; // three bytes
    // A limit inside a character moves the cut back to where that character starts: "ab" plus
    // three bytes cut at 4 gives "ab", while 5 fits it whole.
    const Case cases[] = {
        {"English", 64, "English"}, {std::string(70, 'a'), 64, std::string(64, 'a')},
        {"ab" + ga, 4, "ab"},       {"ab" + ga, 5, "ab" + ga},
        {ga + ga, 3, ga},           {ga + ga, 2, ""},
        {"x\xC3\xA9", 2, "x"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(cutText(c.text, c.maxBytes), c.cut) << c.text << " / " << c.maxBytes;
    }
}

} // namespace
} // namespace server
