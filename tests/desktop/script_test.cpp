// Scripts: every verb read, bad lines refused with their number and text, and events fed in the right frame.
#include "platform/desktop/Script.h"
#include "platform/engine/Component.h"
#include "platform/engine/Log.h"
#include "platform/engine/Object.h"
#include "platform/engine/World.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using desktop::ScriptEvent;
using desktop::ScriptVerb;
using engine::Key;
using engine::Vec2;

struct VerbCase {
    std::string line;
    ScriptVerb verb;
    double time;
    Vec2 point;
    Key key;
    std::string text;
};

TEST(Script, ReadsEveryVerb) {
    const VerbCase cases[] = {
        {"0 touch 10 20", ScriptVerb::Touch, 0, {10, 20}, Key::Unknown, ""},
        {"1.5 down 0.5 479", ScriptVerb::Down, 1.5, {0.5f, 479}, Key::Unknown, ""},
        {"2 up 319 0", ScriptVerb::Up, 2, {319, 0}, Key::Unknown, ""},
        {"0.25 key Escape", ScriptVerb::Key, 0.25, {0, 0}, Key::Escape, ""},
        {"0.25 key backspace", ScriptVerb::Key, 0.25, {0, 0}, Key::Backspace, ""},
        {"0.25 key RETURN", ScriptVerb::Key, 0.25, {0, 0}, Key::Return, ""},
        {"3 key q", ScriptVerb::Key, 3, {0, 0}, Key::Q, ""},
        {"3 key Z", ScriptVerb::Key, 3, {0, 0}, Key::Z, ""},
        {"3 key 7", ScriptVerb::Key, 3, {0, 0}, Key::Digit7, ""},
        {"3 key Minus", ScriptVerb::Key, 3, {0, 0}, Key::Minus, ""},
        {"3 key Equals", ScriptVerb::Key, 3, {0, 0}, Key::Equals, ""},
        {"4 type hello  world", ScriptVerb::Type, 4, {0, 0}, Key::Unknown, "hello  world"},
        {"4 type 한글 ok", ScriptVerb::Type, 4, {0, 0}, Key::Unknown, "한글 ok"},
        {"5 screenshot shots/a b.png", ScriptVerb::Screenshot, 5, {0, 0}, Key::Unknown, "shots/a b.png"},
        {"5 screenshot OUT.PNG", ScriptVerb::Screenshot, 5, {0, 0}, Key::Unknown, "OUT.PNG"},
        {"6 host Recieve|score|10", ScriptVerb::Host, 6, {0, 0}, Key::Unknown, "Recieve|score|10"},
        {"7 quit", ScriptVerb::Quit, 7, {0, 0}, Key::Unknown, ""},
        {"  \t8   quit  \r", ScriptVerb::Quit, 8, {0, 0}, Key::Unknown, ""},
    };
    for (const VerbCase& c : cases) {
        SCOPED_TRACE(c.line);
        desktop::ParsedScript parsed = desktop::parseScript(c.line);
        ASSERT_TRUE(parsed.error.empty()) << parsed.error;
        ASSERT_EQ(parsed.events.size(), 1u);
        const ScriptEvent& e = parsed.events[0];
        EXPECT_EQ(e.verb, c.verb);
        EXPECT_DOUBLE_EQ(e.time, c.time);
        EXPECT_EQ(e.point, c.point);
        EXPECT_EQ(e.key, c.key);
        EXPECT_EQ(e.text, c.text);
        EXPECT_EQ(e.line, 1);
    }
}

TEST(Script, SkipsBlankAndCommentLinesButCountsThem) {
    desktop::ParsedScript parsed = desktop::parseScript("# start\n\n   \n0.5 touch 1 2\r\n  # later\n1 quit");
    ASSERT_TRUE(parsed.error.empty()) << parsed.error;
    ASSERT_EQ(parsed.events.size(), 2u);
    EXPECT_EQ(parsed.events[0].line, 4);
    EXPECT_EQ(parsed.events[1].line, 6);
    EXPECT_EQ(parsed.events[1].verb, ScriptVerb::Quit);
}

struct BadCase {
    std::string script;
    int line;             // the number the message must name
    std::string lineText; // the text it must quote
};

TEST(Script, RefusesBadLinesNamingNumberAndText) {
    const BadCase cases[] = {
        {"0 touch 1 2\n1 jump 3 4", 2, "1 jump 3 4"},
        {"soon touch 1 2", 1, "soon touch 1 2"},
        {"-1 touch 1 2", 1, "-1 touch 1 2"},
        {"inf quit", 1, "inf quit"},
        {"1", 1, "1"},
        {"1 touch 5", 1, "1 touch 5"},
        {"1 touch 5 6 7", 1, "1 touch 5 6 7"},
        {"1 down x 6", 1, "1 down x 6"},
        {"1 up 5 nan", 1, "1 up 5 nan"},
        {"1 key", 1, "1 key"},
        {"1 key Hyper", 1, "1 key Hyper"},
        {"1 key A B", 1, "1 key A B"},
        {"1 type", 1, "1 type"},
        {"1 host", 1, "1 host"},
        {"1 screenshot", 1, "1 screenshot"},
        {"1 screenshot shot.jpg", 1, "1 screenshot shot.jpg"},
        {"1 screenshot .png", 1, "1 screenshot .png"},
        {"1 quit now", 1, "1 quit now"},
        {"1 TOUCH 1 2", 1, "1 TOUCH 1 2"},
        {"# fine\n\n2 quit\n1 quit", 4, "1 quit"},      // times must not decrease
        {"1 touch 1 2\n0.999 key A", 2, "0.999 key A"}, // not even a little
    };
    for (const BadCase& c : cases) {
        SCOPED_TRACE(c.script);
        desktop::ParsedScript parsed = desktop::parseScript(c.script);
        EXPECT_TRUE(parsed.events.empty());
        const std::string prefix = "script line " + std::to_string(c.line) + ": ";
        EXPECT_EQ(parsed.error.rfind(prefix, 0), 0u) << parsed.error;
        EXPECT_NE(parsed.error.find("\"" + c.lineText + "\""), std::string::npos) << parsed.error;
    }
}

TEST(Script, PrintableTextEscapesWhatIsNotText) {
    struct Case {
        std::string text, shown;
    };
    const Case cases[] = {
        {"plain text 1.5", "plain text 1.5"},
        {"한글 ok", "한글 ok"},
        {"tab\there", "tab\\x09here"},
        {std::string("nul\0byte", 8), "nul\\x00byte"},
        {"bell\a esc\x1b del\x7f", "bell\\x07 esc\\x1B del\\x7F"},
        {"back\\slash", "back\\\\slash"},
        {"\xff\xfe", "\\xFF\\xFE"},                    // never valid in UTF-8
        {"cut \xed\x95", "cut \\xED\\x95"},            // a sequence without its end
        {"over \xc0\xaf", "over \\xC0\\xAF"},          // an overlong '/'
        {"half \xed\xa0\x80", "half \\xED\\xA0\\x80"}, // a UTF-16 surrogate
        {"c1 \xc2\x85", "c1 \\xC2\\x85"},              // U+0085, a control character
        {"\xf0\x9f\x98\x80", "\xf0\x9f\x98\x80"},      // U+1F600 stays
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        EXPECT_EQ(desktop::printableText(c.text), c.shown);
    }
}

TEST(Script, BadLinesWithBinaryBytesShowThemEscaped) {
    struct Case {
        std::string script;
        std::string shown; // the line as the error quotes it
    };
    const Case cases[] = {
        {"1 jump\x01 2", "1 jump\\x01 2"},
        {"1 touch \xff 2", "1 touch \\xFF 2"},
        {"1\x1b[31m quit", "1\\x1B[31m quit"},
        {"1 key \xc3\x28", "1 key \\xC3("},
        {"1 screenshot \x07.jpg", "1 screenshot \\x07.jpg"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        desktop::ParsedScript parsed = desktop::parseScript(c.script);
        ASSERT_FALSE(parsed.error.empty());
        EXPECT_NE(parsed.error.find("\"" + c.shown + "\""), std::string::npos) << parsed.error;
        EXPECT_TRUE(std::all_of(parsed.error.begin(), parsed.error.end(), [](char ch) {
            return ch >= 0x20 && ch < 0x7F;
        })) << "a raw byte is left";
    }
}

TEST(Script, EqualTimesAreFine) {
    desktop::ParsedScript parsed = desktop::parseScript("1 key A\n1 key B\n1 quit");
    EXPECT_TRUE(parsed.error.empty()) << parsed.error;
    EXPECT_EQ(parsed.events.size(), 3u);
}

TEST(Script, KeyNamesReadBack) {
    for (int k = int(Key::Unknown) + 1; k < int(Key::Count); ++k) {
        std::string name = desktop::keyName(Key(k));
        SCOPED_TRACE(name);
        EXPECT_EQ(desktop::keyFromName(name), Key(k));
    }
}

// ---- playing into a world

ScriptEvent event(double time, ScriptVerb verb, Vec2 point = {0, 0}, Key key = Key::Unknown,
                  std::string text = {}) {
    ScriptEvent e;
    e.time = time;
    e.verb = verb;
    e.point = point;
    e.key = key;
    e.text = std::move(text);
    return e;
}

// What the world's input shows in one frame, read after the player fed it and before the step.
struct FrameInput {
    bool down = false, held = false, up = false;
    Vec2 pointer{0};
    bool keyDown = false, keyUp = false; // of Key::A
    std::string typed;
    std::vector<std::filesystem::path> shots;
};

std::vector<FrameInput> play(std::vector<ScriptEvent> events, int frames, float dt, engine::World& world) {
    desktop::ScriptPlayer player(std::move(events));
    std::vector<FrameInput> seen;
    double end = 0;
    for (int f = 0; f < frames && world.running(); ++f) {
        end += dt;
        FrameInput in;
        in.shots = player.beforeFrame(world, end);
        const engine::Input& input = world.input();
        in.down = input.buttonDown(0);
        in.held = input.button(0);
        in.up = input.buttonUp(0);
        in.pointer = input.pointer();
        in.keyDown = input.keyDown(Key::A);
        in.keyUp = input.keyUp(Key::A);
        in.typed = input.typedText();
        seen.push_back(in);
        world.step(dt);
    }
    return seen;
}

TEST(ScriptPlayer, TouchPressesInItsFrameAndReleasesInTheNext) {
    engine::World world;
    // Frame ends at 0.1, 0.2, 0.3: the touch at 0.15 belongs to the second frame.
    auto seen = play({event(0.15, ScriptVerb::Touch, {12, 34})}, 4, 0.1f, world);
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_FALSE(seen[0].down);
    EXPECT_TRUE(seen[1].down);
    EXPECT_EQ(seen[1].pointer, Vec2(12, 34));
    EXPECT_TRUE(seen[2].up);
    EXPECT_FALSE(seen[2].held);
    EXPECT_FALSE(seen[3].up);
}

TEST(ScriptPlayer, AnEventOnAFrameEndFiresInThatFrame) {
    engine::World world;
    // Ten float steps of 0.1 add up to a hair either side of 1; the event must still land in frame 10.
    auto seen = play({event(1.0, ScriptVerb::Key, {}, Key::A)}, 12, 0.1f, world);
    for (std::size_t f = 0; f < seen.size(); ++f) {
        SCOPED_TRACE(f);
        EXPECT_EQ(seen[f].keyDown, f == 9);
        EXPECT_EQ(seen[f].keyUp, f == 10);
    }
}

TEST(ScriptPlayer, DownAndUpHoldBetweenThem) {
    engine::World world;
    auto seen =
        play({event(0, ScriptVerb::Down, {5, 6}), event(0.25, ScriptVerb::Up, {7, 8})}, 4, 0.1f, world);
    EXPECT_TRUE(seen[0].down);
    EXPECT_TRUE(seen[1].held);
    EXPECT_FALSE(seen[1].up);
    EXPECT_TRUE(seen[2].up);
    EXPECT_EQ(seen[2].pointer, Vec2(7, 8));
}

TEST(ScriptPlayer, EventsDueTogetherAllFireInOneFrame) {
    engine::World world;
    auto seen = play({event(0.01, ScriptVerb::Type, {}, Key::Unknown, "ab"),
                      event(0.02, ScriptVerb::Type, {}, Key::Unknown, "c"),
                      event(0.05, ScriptVerb::Screenshot, {}, Key::Unknown, "one.png"),
                      event(0.15, ScriptVerb::Screenshot, {}, Key::Unknown, "two.png")},
                     3, 0.1f, world);
    EXPECT_EQ(seen[0].typed, "abc");
    EXPECT_EQ(seen[0].shots, std::vector<std::filesystem::path>{"one.png"});
    EXPECT_EQ(seen[1].typed, "");
    EXPECT_EQ(seen[1].shots, std::vector<std::filesystem::path>{"two.png"});
    EXPECT_TRUE(seen[2].shots.empty());
}

TEST(ScriptPlayer, QuitEndsTheRunAfterItsFrame) {
    engine::World world;
    auto seen = play({event(0.2, ScriptVerb::Quit)}, 10, 0.1f, world);
    EXPECT_EQ(seen.size(), 2u);
    EXPECT_FALSE(world.running());
}

class AndroidCallRecorder : public engine::Component {
public:
    std::vector<std::string> calls;

protected:
    void OnCreate() override {
        publish("AndroidCall", [this](const engine::MessageArg& arg) {
            if (auto* text = std::get_if<std::string>(&arg))
                calls.push_back(*text);
        });
    }
};

TEST(ScriptPlayer, HostMessagesGoToMainDataFileOrTheLog) {
    engine::log::setCapture(true);
    engine::log::clearCaptured();
    {
        engine::World world;
        play({event(0, ScriptVerb::Host, {}, Key::Unknown, "Recieve|a b"),
              event(0, ScriptVerb::Host, {}, Key::Unknown, "bell\a|\xff")},
             1, 0.1f, world);
        EXPECT_TRUE(engine::log::wasCaptured("host message (no MainDataFile): Recieve|a b"));
        EXPECT_TRUE(engine::log::wasCaptured("host message (no MainDataFile): bell\\x07|\\xFF"));
    }
    engine::log::clearCaptured();
    {
        engine::World world;
        auto& recorder = world.createObject("MainDataFile").addComponent<AndroidCallRecorder>();
        play({event(0, ScriptVerb::Host, {}, Key::Unknown, "Recieve|a b")}, 1, 0.1f, world);
        EXPECT_EQ(recorder.calls, std::vector<std::string>{"Recieve|a b"});
        EXPECT_TRUE(engine::log::captured().empty());
    }
    engine::log::setCapture(false);
}

} // namespace
