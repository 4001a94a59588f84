// Nicknames keep ASCII letters and digits only.
#include "popups/NickName.h"

#include <gtest/gtest.h>

namespace {

// Runs each typed name through the filter, the check and the in-place form, which must agree: a
// name is allowed exactly when filtering leaves it unchanged. "Ab c-1" becomes "Abc1" and is
// refused as typed. The split literal keeps the 9 out of the hex escape.
TEST(NickName, FilterDropsEverythingButLettersAndDigits) {
    struct Case {
        const char* typed;
        const char* kept;
    } cases[] = {{"Ab c-1", "Abc1"},
                 {"", ""},
                 {"Alice", "Alice"},
                 {"_-!?&=", ""},
                 {"Zo\xC3\xAB"
                  "9",
                  "Zo9"},
                 {"a\nb\tc", "abc"},
                 {"0123456789", "0123456789"}};
    for (const Case& c : cases) {
        EXPECT_EQ(popups::filterNick(c.typed), c.kept) << c.typed;
        EXPECT_TRUE(popups::isNickAllowed(popups::filterNick(c.typed)));
        EXPECT_EQ(popups::isNickAllowed(c.typed), std::string(c.typed) == c.kept) << c.typed;
        std::string inPlace = c.typed;
        popups::stripNick(inPlace);
        EXPECT_EQ(inPlace, c.kept) << c.typed;
    }
}

} // namespace
