// The headless GUI's text field: its length limit counts characters, whatever their byte length.
#include "platform/engine/Gui.h"

#include <gtest/gtest.h>
#include <string>

namespace engine {
namespace {

TEST(HeadlessGuiTextField, TheLimitCountsCodePoints) {
    const std::string smile = "\xF0\x9F\x98\x80"; // U+1F600, four bytes
    const std::string kanji = "\xF0\xA0\xAE\xB7"; // U+20BB7, four bytes
    struct Case {
        const char* what;
        std::string text, typed;
        int maxLength;
        std::string expected;
    };
    const Case cases[] = {
        {"no limit", "ab", "c", 0, "abc"},
        {"ASCII cut", "abcdef", "", 3, "abc"},
        {"two-byte characters", "h\xC3\xA9llo", "", 3, "h\xC3\xA9l"},
        {"beyond U+FFFF: one each", smile + kanji + "x", "", 2, smile + kanji},
        {"typed after an astral character", smile, "ab", 2, smile + "a"},
        {"a cut sequence is one character", "\xF0\x9F\x98z", "", 1, "\xF0\x9F\x98"},
        {"each bad byte of an over-long form is one", "\xE0\x80z", "", 1, "\xE0"},
    };
    for (const Case& c : cases) {
        HeadlessGui gui;
        gui.beginPass();
        gui.type(c.typed);
        EXPECT_EQ(gui.textField({0, 0, 10, 10}, c.text, c.maxLength), c.expected) << c.what;
        ASSERT_EQ(gui.calls().size(), 1u) << c.what;
        EXPECT_EQ(gui.calls().front().text, c.expected) << c.what;
    }
}

TEST(HeadlessGuiMeasure, WidthGrowsByCharacter) {
    HeadlessGui gui;
    const GuiStyle style{Color::white(), 10, TextAnchor::UpperLeft};
    EXPECT_FLOAT_EQ(gui.measure("\xF0\x9F\x98\x80", style).x, gui.measure("a", style).x);
    EXPECT_FLOAT_EQ(gui.measure("a\xF0\x9F\x98\x80", style).x, 2 * gui.measure("a", style).x);
}

} // namespace
} // namespace engine
