// The one decimal formatter: the game's custom formats, the locale-free separator, half away from zero.
#include "app/NumberFormat.h"

#include <clocale>
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <vector>

namespace {

// Feeds numbers and patterns to app::formatNumber and compares the whole returned string, literal
// text such as "m" or "TOTAL " included. Case rows drive the pattern test through one loop, while
// the float, locale and non-finite checks call the formatter directly. The locale test changes
// process-wide state, so it saves the numeric locale first and puts it back before its last
// checks.
struct Case {
    double value;
    const char* format;
    const char* expected;
};

TEST(FormatNumberTest, FormatsTheGamesPatterns) {
    // 2.675 is stored slightly below its written value, yet 2.68 is expected: rounding follows the
    // shortest decimal digits. A value that rounds to zero loses its minus sign, as -0.001 does.
    const std::vector<Case> cases{
        {12.345, "#0.00m", "12.35m"},
        {0.004, "#0.00m", "0.00m"},
        {0.5, "#.00m", ".50m"},
        {3.14159, "#.00m", "3.14m"},
        {7.25, "#0.0m", "7.3m"},
        {5.25, "#00.0m/s", "05.3m/s"},
        {123.44, "#00.0m/s", "123.4m/s"},
        {499.5, "#0G", "500G"},
        {1234567, "#0G", "1234567G"},
        {0, "#0G", "0G"},
        {0.49, "#0G", "0G"},
        {2.675, "#0.00", "2.68"},
        {-2.675, "#0.00", "-2.68"},
        {-0.001, "#0.00", "0.00"},
        {9.995, "#0.00m", "10.00m"},
        {99.96, "#00.0m/s", "100.0m/s"},
        {1.5, "0.0#", "1.5"},
        {1.25, "0.0#", "1.25"},
        {42, "TOTAL #0", "TOTAL 42"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(app::formatNumber(c.value, c.format), c.expected) << c.value << " as " << c.format;
}

TEST(FormatNumberTest, FloatsRoundOnTheirOwnShortestForm) {
    // 2.675f lies just under 2.675 as a double; the game's floats still round as they read.
    EXPECT_EQ(app::formatNumber(2.675f, "#0.00"), "2.68");
    // 0.125 is exact in binary, a true tie: half away from zero gives 0.13, half to even would
    // give 0.12.
    EXPECT_EQ(app::formatNumber(0.125f, "#0.00m"), "0.13m");
    EXPECT_EQ(app::formatNumber(500, "#0G"), "500G");
}

TEST(FormatNumberTest, IgnoresTheLocaleAndNonFiniteValues) {
    const char* before = std::setlocale(LC_NUMERIC, nullptr);
    // Copied, because a later setlocale call may overwrite the string behind the returned pointer.
    const std::string saved = before ? before : "C";
    // Gives null where this locale is not installed, and the check is then skipped.
    if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8")) {
        EXPECT_EQ(app::formatNumber(1.5, "#0.00m"), "1.50m");
    }
    std::setlocale(LC_NUMERIC, saved.c_str());
    EXPECT_EQ(app::formatNumber(std::numeric_limits<double>::quiet_NaN(), "#0.00m"), "0.00m");
    EXPECT_EQ(app::formatNumber(std::numeric_limits<double>::infinity(), "#0G"), "0G");
}

} // namespace
