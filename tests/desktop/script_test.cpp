// Scripts: every verb read, bad lines refused with their number and text, and events fed in the right frame.
#include "platform/desktop/Script.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Component.h"
#include "platform/engine/Log.h"
#include "platform/engine/Object.h"
#include "platform/engine/Physics.h"
#include "platform/engine/World.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace {

using desktop::ScriptEvent;
using desktop::ScriptVerb;
using engine::Key;
using engine::Vec2;

// One script line and the event it must give. Fields the verb does not use are expected at their
// neutral values (point 0,0, Key::Unknown, empty text, 0 seconds), so a parser that fills a field
// belonging to another verb fails its row. Only the wait-screen rows spell out `seconds`.
struct VerbCase {
    std::string line;
    ScriptVerb verb;
    double time;
    Vec2 point;
    Key key;
    std::string text;
    double seconds = 0;
};

// The rows also fix the finer rules of the format. Key names ignore case, and a digit names its
// Digit key. The text of `type` keeps its inner double space, while `tap` loses the blank after
// the name. Tabs and blanks around a line and a trailing \r do not count, so files with Windows
// line ends read the same.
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
        {"1 tap menu1", ScriptVerb::Tap, 1, {0, 0}, Key::Unknown, "menu1"},
        {"1 tap Main Camera ", ScriptVerb::Tap, 1, {0, 0}, Key::Unknown, "Main Camera"},
        {"2 wait-screen title 5", ScriptVerb::WaitScreen, 2, {0, 0}, Key::Unknown, "title", 5},
        {"2 wait-screen game2end 0.25", ScriptVerb::WaitScreen, 2, {0, 0}, Key::Unknown, "game2end", 0.25},
        {"0 wait-screen title 0", ScriptVerb::WaitScreen, 0, {0, 0}, Key::Unknown, "title", 0},
        {"  \t8   quit  \r", ScriptVerb::Quit, 8, {0, 0}, Key::Unknown, ""},
    };
    for (const VerbCase& c : cases) {
        SCOPED_TRACE(c.line);
        desktop::ParsedScript parsed = desktop::parseScript(c.line);
        ASSERT_TRUE(parsed.error.empty()) << parsed.error;
        // Stops the case here when the count is wrong, because the next line reads element 0.
        ASSERT_EQ(parsed.events.size(), 1u);
        const ScriptEvent& e = parsed.events[0];
        EXPECT_EQ(e.verb, c.verb);
        EXPECT_DOUBLE_EQ(e.time, c.time);
        EXPECT_EQ(e.point, c.point);
        EXPECT_EQ(e.key, c.key);
        EXPECT_EQ(e.text, c.text);
        EXPECT_DOUBLE_EQ(e.seconds, c.seconds);
        // Line numbers count from 1, as the error messages do.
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

// Each row breaks one rule and must be refused as a whole. Coordinates are bounded while parsing:
// 65537 is refused here, whereas 65536 still parses and is left for the player to compare with the
// window. Verbs, unlike key names, are case-sensitive, so "TOUCH" is unknown.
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
        {"0 touch 1e60 24", 1, "0 touch 1e60 24"}, // no float holds it
        {"0 down 3e9 1", 1, "0 down 3e9 1"},       // no int holds it
        {"0 up -1 5", 1, "0 up -1 5"},
        {"0 touch 5 -0.5", 1, "0 touch 5 -0.5"},
        {"0 touch 5 65537", 1, "0 touch 5 65537"},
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
        {"1 tap", 1, "1 tap"},
        {"1 tap   ", 1, "1 tap"},
        {"1 TAP menu1", 1, "1 TAP menu1"},
        {"1 wait-screen", 1, "1 wait-screen"},
        {"1 wait-screen title", 1, "1 wait-screen title"},
        {"1 wait-screen title soon", 1, "1 wait-screen title soon"},
        {"1 wait-screen title -1", 1, "1 wait-screen title -1"},
        {"1 wait-screen title nan", 1, "1 wait-screen title nan"},
        {"1 wait-screen title 5 more", 1, "1 wait-screen title 5 more"},
        {"1 wait_screen title 5", 1, "1 wait_screen title 5"},
        // within a section times still only grow: the wait's own time is the section's last
        {"1 tap a\n0.5 wait-screen title 5", 2, "0.5 wait-screen title 5"},
        {"0 wait-screen title 5\n1 tap a\n0.5 tap b", 3, "0.5 tap b"},
    };
    for (const BadCase& c : cases) {
        SCOPED_TRACE(c.script);
        desktop::ParsedScript parsed = desktop::parseScript(c.script);
        EXPECT_TRUE(parsed.events.empty());
        const std::string prefix = "script line " + std::to_string(c.line) + ": ";
        // Searching backwards from position 0 can only match at the very start, so this asks
        // whether the message begins with the prefix.
        EXPECT_EQ(parsed.error.rfind(prefix, 0), 0u) << parsed.error;
        // The quotes are part of the search, so the quoted text must match at both ends. That is
        // how "1 tap   " is shown to be quoted as "1 tap", without its trailing blanks.
        EXPECT_NE(parsed.error.find("\"" + c.lineText + "\""), std::string::npos) << parsed.error;
    }
}

// Valid, printable UTF-8 passes unchanged; any other byte becomes \x and two upper-case hex
// digits. A backslash is doubled, so a literal \x09 in the text cannot be mistaken for an escaped
// tab.
TEST(Script, PrintableTextEscapesWhatIsNotText) {
    struct Case {
        std::string text, shown;
    };
    // The row with the zero byte passes its length, 8, because a std::string built from a bare
    // literal would end at the zero and hold only "nul". Escaping goes byte by byte: U+0085 is
    // stored as C2 85 and gives two escapes, not one.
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

// An error message may end up on a terminal, where a raw ESC could start a control sequence, so
// the quoted line has to go through the same escaping as printableText.
TEST(Script, BadLinesWithBinaryBytesShowThemEscaped) {
    struct Case {
        std::string script;
        std::string shown; // the line as the error quotes it
    };
    // In the "key" row 0xC3 opens a two-byte sequence, but 0x28 cannot continue one. Only the 0xC3
    // is escaped and the 0x28 stays as the "(" it is.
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
        // Bytes of 0x80 and above fail on either kind of char: where char is signed they are
        // negative and miss the lower bound, where it is unsigned they miss the upper one. The
        // strict ASCII test fits only because no row holds valid non-ASCII text, which
        // printableText would keep.
        EXPECT_TRUE(std::all_of(parsed.error.begin(), parsed.error.end(), [](char ch) {
            return ch >= 0x20 && ch < 0x7F;
        })) << "a raw byte is left";
    }
}

// A wait-screen line closes its section, and the next line counts from zero again. The times 1, 2
// | 0, 0.5 | 0.25 are therefore in order, although 0 follows 2 and 0.25 follows 0.5. The events
// keep the times as written; turning them into moments of the run is the player's work.
TEST(Script, TimesStartAgainAfterAWait) {
    desktop::ParsedScript parsed =
        desktop::parseScript("1 tap a\n2 wait-screen menu 5\n0 tap b\n0.5 wait-screen game2 3\n0.25 quit");
    ASSERT_TRUE(parsed.error.empty()) << parsed.error;
    std::vector<double> times;
    for (const ScriptEvent& e : parsed.events)
        times.push_back(e.time);
    EXPECT_EQ(times, (std::vector<double>{1, 2, 0, 0.5, 0.25}));
}

// The order rule is "not smaller", not "greater": three lines at 1 s pass, while 0.999 after 1 is
// refused above.
TEST(Script, EqualTimesAreFine) {
    desktop::ParsedScript parsed = desktop::parseScript("1 key A\n1 key B\n1 quit");
    EXPECT_TRUE(parsed.error.empty()) << parsed.error;
    EXPECT_EQ(parsed.events.size(), 3u);
}

// Walks the enum by number, from the value after Unknown to the one before Count, so it relies on
// the keys being numbered without gaps. A key added between them without a name that reads back to
// it fails here.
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
    // Built by hand, the event skips the parser and its checks, and `line` keeps its default. A
    // case that looks at a failure message has to set the line itself, as Tap::tapped does.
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
    // `down` and `up` tell of a change in this frame; `held` is the state of the button and stays
    // true as long as it is pressed.
    bool down = false, held = false, up = false;
    Vec2 pointer{0};
    bool keyDown = false, keyUp = false; // of Key::A
    std::string typed;
    // The paths the player handed back for this frame. They are only recorded, so no picture is
    // written.
    std::vector<std::filesystem::path> shots;
};

// Runs up to `frames` frames and returns what the input showed in each. The world belongs to the
// caller, who can look at it afterwards. The player dies with the call, so cases that need
// failure() or finished() make their own.
std::vector<FrameInput> play(std::vector<ScriptEvent> events, int frames, float dt, engine::World& world) {
    desktop::ScriptPlayer player(std::move(events));
    std::vector<FrameInput> seen;
    double end = 0;
    // The run ends early when the world stops, so the result can be shorter than `frames`; cases
    // that index into it rely on the world still running.
    for (int f = 0; f < frames && world.running(); ++f) {
        end += dt;
        FrameInput in;
        // The player is told when the frame ends, not when it begins: an event belongs to the
        // first frame whose end reaches its time. With steps of 0.1 an event at 0.15 waits for the
        // frame that ends at 0.2.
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
        // Comes after the input has been read, since key presses and typed text last for one frame
        // only and the next one must start without them.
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
    // The script has no line for the release; the player adds it one frame after the press. The
    // fourth frame shows that it is not repeated.
    EXPECT_TRUE(seen[2].up);
    EXPECT_FALSE(seen[2].held);
    EXPECT_FALSE(seen[3].up);
}

// The parser does not know the window, so a point such as 321,10 parses and is only refused when
// its event comes due. The far edges, 320 and 480, still count as inside.
TEST(ScriptPlayer, APointOutsideTheWindowFailsTheRunInsteadOfPressing) {
    struct Case {
        const char* script;
        const char* problem; // empty: it presses
    };
    const Case cases[] = {
        {"0 touch 321 10", "the point 321 10 lies outside the 320 x 480 window"},
        {"0 down 10 480.5", "the point 10 480.5 lies outside the 320 x 480 window"},
        {"0 touch 65536 65536", "the point 65536 65536 lies outside the 320 x 480 window"},
        {"0 touch 320 480", ""}, // the far edges are the window's
        {"0 down 0 0", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        desktop::ParsedScript parsed = desktop::parseScript(c.script);
        // The script itself must be good, so that the problem found below can only come from the
        // player.
        ASSERT_EQ(parsed.error, "");
        engine::World world;
        // The player measures points against this size, so it has to be set before the first frame
        // is fed.
        world.setScreenSize(320, 480);
        desktop::ScriptPlayer player(std::move(parsed.events));
        player.beforeFrame(world, 0.1);
        const std::string problem = c.problem;
        EXPECT_EQ(world.input().buttonDown(0), problem.empty());
        if (problem.empty()) {
            EXPECT_EQ(player.failure(), "");
        } else {
            // The line number travels from the parser in the event, so a failure during play can
            // still name the line of the script.
            EXPECT_EQ(player.failure().rfind("script line 1: ", 0), 0u) << player.failure();
            EXPECT_NE(player.failure().find(problem), std::string::npos) << player.failure();
        }
    }
}

TEST(ScriptPlayer, AnEventOnAFrameEndFiresInThatFrame) {
    engine::World world;
    // Ten float steps of 0.1 add up to a hair either side of 1; the event must still land in frame 10.
    auto seen = play({event(1.0, ScriptVerb::Key, {}, Key::A)}, 12, 0.1f, world);
    for (std::size_t f = 0; f < seen.size(); ++f) {
        SCOPED_TRACE(f);
        // The index counts from 0, so 9 is the tenth frame, the one that ends at 1.0. Like a
        // touch, a key line brings its own release in the frame after.
        EXPECT_EQ(seen[f].keyDown, f == 9);
        EXPECT_EQ(seen[f].keyUp, f == 10);
    }
}

// Unlike `touch`, `down` brings no release of its own. Pressed in the first frame, the button is
// still held in the second and goes up in the third, whose end at 0.3 is the first to reach 0.25.
// The pointer moves to the point of the `up` line.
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

// The times 0.01, 0.02 and 0.05 all lie before the first frame's end at 0.1, so the two texts join
// in script order to "abc" and the first screenshot falls in the same frame. The one at 0.15 waits
// for the second, where the typed text is gone again.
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

// The quit is due in the frame that ends at 0.2. That frame is still played, and the loop stops
// before the third, so two of the ten frames are seen.
TEST(ScriptPlayer, QuitEndsTheRunAfterItsFrame) {
    engine::World world;
    auto seen = play({event(0.2, ScriptVerb::Quit)}, 10, 0.1f, world);
    EXPECT_EQ(seen.size(), 2u);
    EXPECT_FALSE(world.running());
}

// Stands in for the receiver of host messages: it listens for "AndroidCall" on its object and
// keeps each text in the order it came.
class AndroidCallRecorder : public engine::Component {
public:
    std::vector<std::string> calls;

protected:
    void OnCreate() override {
        // Here `publish` registers a handler under a name; the lambda runs when such a message
        // reaches the object. It holds `this`, so the component must live as long as messages can
        // arrive.
        publish("AndroidCall", [this](const engine::MessageArg& arg) {
            // A message argument can be of several types; get_if gives null for one that is not a
            // string, and such a call is passed over.
            if (auto* text = std::get_if<std::string>(&arg))
                calls.push_back(*text);
        });
    }
};

// The same host line is played into a world without a MainDataFile object and into one with it.
// Without it the text goes to the log, escaped as printableText does; with it the object gets the
// text whole, "|" included, and the log stays empty.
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
    // Done after the first world is gone, so neither its messages nor anything logged while it was
    // torn down can spoil the check for an empty log below.
    engine::log::clearCaptured();
    {
        engine::World world;
        // The object must exist before the run, because the event at time 0 is delivered in the
        // very first frame.
        auto& recorder = world.createObject("MainDataFile").addComponent<AndroidCallRecorder>();
        play({event(0, ScriptVerb::Host, {}, Key::Unknown, "Recieve|a b")}, 1, 0.1f, world);
        EXPECT_EQ(recorder.calls, std::vector<std::string>{"Recieve|a b"});
        EXPECT_TRUE(engine::log::captured().empty());
    }
    // Capture is a setting of the whole process, so it is switched off again for the tests that
    // follow.
    engine::log::setCapture(false);
}

// ---- tap: aiming at an object's collider through the camera that picks it

// Counts the pointer callbacks its object gets from the world's picking.
class PressCounter : public engine::Component {
public:
    int downs = 0;
    int ups = 0;

protected:
    void OnPointerDown() override { ++downs; }
    void OnPointerUp() override { ++ups; }
};

// A world of 320 x 480 pixels; cameras sit at z = −10 looking along +z.
class Tap : public ::testing::Test {
public: // the cases build through these
    engine::World world;

    // Orthographic of size 240: one world unit per pixel, world (0, 0) at pixel (160, 240).
    engine::Camera& camera(float depth, engine::Rect viewport = {0, 0, 1, 1}, std::uint32_t mask = ~0u) {
        // The viewport is given in fractions of the window, and the default mask sees every layer.
        // The far plane, 100 in front of a camera at z = −10, lies at z = 90.
        engine::Object& o = world.createObject("camera");
        o.transform().setPosition({0, 0, -10});
        engine::Camera& c = o.addComponent<engine::Camera>();
        c.orthographic = true;
        c.orthographicSize = 240;
        c.depth = depth;
        c.rect = viewport;
        c.cullingMask = mask;
        c.farClipPlane = 100;
        return c;
    }
    // Adds a clickable object: a flat box of 40 x 40 around its position and a counter for the
    // presses that arrive. The returned reference lets a row change it further, for example move
    // the collider or switch it off.
    engine::Object& target(std::string name, engine::Vec3 position, int layer = 0) {
        engine::Object& o = world.createObject(std::move(name));
        o.transform().setPosition(position);
        o.setLayer(layer);
        o.addComponent<engine::BoxCollider>().size = {40, 40, 0};
        o.addComponent<PressCounter>();
        return o;
    }
    // Plays one tap line and returns the pointer its frame saw, none when the frame saw no press.
    std::optional<Vec2> tapped(const std::string& name, std::string* failure = nullptr) {
        ScriptEvent tap = event(0, ScriptVerb::Tap, {}, Key::Unknown, name);
        // An arbitrary number set by hand, so that failure messages have a line to name.
        tap.line = 3;
        // The key line is due in the same frame as the tap. It has no part in the tap itself;
        // whether it arrives tells if the script went on after that line.
        desktop::ScriptPlayer player({tap, event(0, ScriptVerb::Key, {}, Key::A)});
        player.beforeFrame(world, 0.1);
        std::optional<Vec2> seen;
        if (world.input().buttonDown(0))
            seen = world.input().pointer();
        // Must be read before the step, because a key counts as down for one frame only.
        keyAfterFailure_ = world.input().keyDown(Key::A);
        world.step(0.1f);
        // The second frame brings the release, without which the target would count a press but no
        // OnPointerUp.
        player.beforeFrame(world, 0.2);
        world.step(0.1f);
        if (failure)
            *failure = player.failure();
        return seen;
    }
    bool keyAfterFailure_ = false;
};

// A tap aims at the collider's centre, not the object's origin, and uses the camera of greatest
// depth that sees the layer and has the point inside its viewport. With the plain camera a world
// point shifts by (160, 240): the first box at (50, 20) is pressed at pixel (210, 260).
TEST_F(Tap, PressesTheColliderCentreAsThePickingCameraShowsIt) {
    struct Case {
        const char* what;
        std::function<void(Tap&)> build; // makes "Target" and the cameras
        Vec2 want;
    };
    const Case cases[] = {
        {"a box",
         [](Tap& t) {
             t.camera(0), t.target("Target", {50, 20, 0});
         },
         {210, 260}},
        {"a box off its object's centre",
         [](Tap& t) {
             t.camera(0);
             // The collider's offset is added to the object's position: −30 + 10 = −20 across and
             // −40 down, which is pixel (140, 200).
             t.target("Target", {-30, -40, 0}).getComponent<engine::BoxCollider>()->center = {10, 0, 0};
         },
         {140, 200}},
        {"a sphere",
         [](Tap& t) {
             t.camera(0);
             engine::Object& o = t.world.createObject("Target");
             // The z of 5 does not move the pixel, since an orthographic camera ignores distance:
             // (0, 100) gives (160, 340).
             o.transform().setPosition({0, 100, 5});
             o.addComponent<engine::SphereCollider>().radius = 10;
             o.addComponent<PressCounter>();
         },
         {160, 340}},
        {"the higher camera does not see the layer",
         [](Tap& t) {
             t.camera(0);
             // Its mask holds only layer 1 while the target is on layer 0, so the player has to
             // pass over it in spite of its greater depth.
             engine::Camera& high = t.camera(5, {0, 0, 1, 1}, engine::physics::layerBit(1));
             high.transform().setPosition({100, 0, -10}); // would put the target at pixel 60
             t.target("Target", {50, 20, 0});
         },
         {210, 260}},
        {"the higher camera's viewport does not hold the point",
         [](Tap& t) {
             // The small camera of greater depth shows x from −40 to 40. The target's centre at 50
             // is outside that, so the tap falls back to this one.
             t.camera(0);
             // Shows 80 x 120 world units: the target's centre projects past its viewport's edge.
             t.camera(5, {0, 0, 0.5f, 0.5f}).orthographicSize = 60;
             t.target("Target", {50, 20, 0});
         },
         {210, 260}},
        {"the higher camera holds it: an inset shows world (0, 0) at (240, 360)",
         [](Tap& t) {
             t.camera(0);
             // This viewport is the upper right quarter, pixels 160 to 320 across and 240 to 480
             // up, with its middle at (240, 360). The full-window camera would show the target at
             // (160, 240), so the result tells which of the two was used.
             t.camera(5, {0.5f, 0.5f, 0.5f, 0.5f});
             t.target("Target", {0, 0, 0});
         },
         {240, 360}},
        {"a perspective camera",
         [](Tap& t) {
             engine::Camera& c = t.camera(0);
             c.orthographic = false;
             // Half the view is 10 high at distance 10 because tan 45° is 1, and 10 x 320 / 480 =
             // 20/3 wide. The target at (2, 5) thus lands at pixel (208, 360).
             c.fieldOfView = 90; // at 10 in front: 10 up and down, 20/3 left and right
             t.target("Target", {2, 5, 0});
         },
         {160 + 160 * 2 / (20.0f / 3), 240 + 240 * 5 / 10.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // All rows share the fixture's world, so the objects of the last row must go first;
        // otherwise an old "Target" or camera could answer for the new one. The step of zero
        // length lets the removal take effect without moving time on.
        for (const auto& o : world.objects())
            world.destroy(*o);
        world.step(0);
        c.build(*this);
        std::string failure;
        std::optional<Vec2> at = tapped("Target", &failure);
        ASSERT_TRUE(at) << failure;
        // Compared with a small tolerance, as the projection is float arithmetic and 20/3 has no
        // exact value.
        EXPECT_NEAR(at->x, c.want.x, 1e-3f);
        EXPECT_NEAR(at->y, c.want.y, 1e-3f);
        // The world's picking takes it from there, as it does a mouse press.
        PressCounter* counter = world.find("Target")->getComponent<PressCounter>();
        // One press and one release, each counted once, show that the pixel found by the tap is
        // also picked back to the same object.
        EXPECT_EQ(counter->downs, 1);
        EXPECT_EQ(counter->ups, 1);
    }
}

// The checks have an order that the messages show: the object must be found, be active, have an
// enabled collider and then be shown by a camera. Whatever goes wrong with the cameras, from a
// missing one to a target out of view, gives the same text.
TEST_F(Tap, WhatCannotBeAimedAtFailsTheRunNamingLineAndObject) {
    struct Case {
        const char* what;
        std::function<void(Tap&)> build; // makes the cameras and perhaps "Target"
        std::string problem;
    };
    const Case cases[] = {
        {"no such object",
         [](Tap& t) {
             t.camera(0), t.target("Other", {0, 0, 0});
         },
         "no object of that name"},
        {"a hidden object",
         [](Tap& t) {
             t.camera(0);
             // A hidden object is treated as if it did not exist, so the message is the one for an
             // unknown name.
             t.target("Target", {0, 0, 0}).setHideFlags(engine::HideFlags::HideInHierarchy);
         },
         "no object of that name"},
        {"an inactive object",
         [](Tap& t) {
             t.camera(0), t.target("Target", {0, 0, 0}).setActive(false);
         },
         "the object is inactive"},
        {"an inactive parent",
         [](Tap& t) {
             t.camera(0);
             engine::Object& parent = t.world.createObject("parent");
             // The target's own active flag stays on here; it is inactive only through its parent,
             // and that must count too.
             t.target("Target", {0, 0, 0}).transform().setParent(&parent.transform(), false);
             parent.setActive(false);
         },
         "the object is inactive"},
        {"no collider",
         [](Tap& t) {
             t.camera(0);
             t.world.createObject("Target");
         },
         "the object has no enabled collider"},
        {"a disabled collider",
         [](Tap& t) {
             t.camera(0);
             t.target("Target", {0, 0, 0}).getComponent<engine::BoxCollider>()->setEnabled(false);
         },
         "the object has no enabled collider"},
        {"no camera",
         [](Tap& t) {
             t.target("Target", {0, 0, 0});
         },
         "no enabled camera that sees its layer shows its collider's centre"},
        {"a disabled camera",
         [](Tap& t) {
             t.camera(0).setEnabled(false);
             t.target("Target", {0, 0, 0});
         },
         "no enabled camera that sees its layer shows its collider's centre"},
        {"no camera sees its layer",
         [](Tap& t) {
             t.camera(0, {0, 0, 1, 1}, engine::physics::layerBit(0));
             t.target("Target", {0, 0, 0}, 3);
         },
         "no enabled camera that sees its layer shows its collider's centre"},
        {"off screen",
         [](Tap& t) {
             t.camera(0);
             // The centre would be at pixel 160 + 170 = 330, past the right edge at 320. The box
             // still reaches back to 310, but a tap aims only at the centre.
             t.target("Target", {170, 0, 0});
         },
         "no enabled camera that sees its layer shows its collider's centre"},
        {"behind the camera",
         [](Tap& t) {
             t.camera(0);
             t.target("Target", {0, 0, -20});
         },
         "no enabled camera that sees its layer shows its collider's centre"},
        {"past the far plane",
         [](Tap& t) {
             t.camera(0);
             // The centre is 105 in front of the camera, beyond its far plane at 100.
             t.target("Target", {0, 0, 95});
         },
         "no enabled camera that sees its layer shows its collider's centre"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto& o : world.objects())
            world.destroy(*o);
        world.step(0);
        c.build(*this);
        std::string failure;
        EXPECT_FALSE(tapped("Target", &failure)) << "nothing is pressed";
        EXPECT_EQ(failure, "script line 3: tap \"Target\": " + c.problem);
        // The key line is due in the same frame, so it would have arrived had the player not
        // stopped at the failure.
        EXPECT_FALSE(keyAfterFailure_) << "the run stops at the failed line";
    }
}

// A name can hold control characters just as a script line can, so the player escapes it before it
// goes into the message.
TEST_F(Tap, FailureTextIsPrintable) {
    camera(0);
    std::string failure;
    tapped("bell\a", &failure);
    EXPECT_EQ(failure, "script line 3: tap \"bell\\x07\": no object of that name");
}

// ---- wait-screen: holding the script until a screen is current

// Loads `next` in its object's `frames`-th Update, as a game's start-up does.
class Loader : public engine::Component {
public:
    std::string next;
    // Counts down to the Update that asks for the next screen. The value has to be at least 1,
    // because the count is lowered before it is compared with 0.
    int frames = 1;

protected:
    void Update() override {
        // True in one Update only: afterwards the count is negative, so the load is asked for
        // once.
        if (--frames == 0)
            world().loadScreen(next);
    }
};

class WaitScreen : public ::testing::Test {
protected:
    static constexpr float kDt = 0.05f;
    engine::World world;
    std::vector<engine::Key> firstDown; // per frame, the keys A…C that went down

    // Puts the world on "first" before any frame is played. Its loader moves on to "second" by
    // itself, which gives the waits a screen change at a known time.
    WaitScreen() {
        world.registerScreen("first", [](engine::World& w) {
            Loader& l = w.createObject("loader").addComponent<Loader>();
            l.next = "second";
            l.frames = 6; // loads at the end of frame 6, which ends at 0.30 s
        });
        world.registerScreen("second", [](engine::World& w) { w.createObject("second-only"); });
        // Unlike loadScreen, which waits for the end of a frame, this switches at once, so the
        // first frame already begins on "first".
        world.loadScreenNow("first");
    }

    // Plays `frames` frames of kDt; returns, per frame, the keys A, B, C that went down in it.
    std::vector<std::string> run(desktop::ScriptPlayer& player, int frames) {
        std::vector<std::string> seen;
        double end = 0;
        for (int f = 0; f < frames && world.running(); ++f) {
            end += kDt;
            player.beforeFrame(world, end);
            std::string keys;
            // Keys that go down in the same frame are joined in the order A, B, C; a frame without
            // one gives an empty string, so the list keeps one entry per frame.
            for (Key k : {Key::A, Key::B, Key::C})
                if (world.input().keyDown(k))
                    keys += desktop::keyName(k);
            seen.push_back(keys);
            world.step(kDt);
        }
        return seen;
    }
};

// The wait comes due in frame 2 and then holds the lines below it until the change at the end of
// frame 6. The run goes two frames past the last key, so that a key pressed twice would show.
TEST_F(WaitScreen, LaterLinesCountFromTheFrameThatBeginsOnTheScreen) {
    desktop::ParsedScript parsed = desktop::parseScript("0.05 key A\n"
                                                        "0.1 wait-screen second 2\n"
                                                        "0 key B\n"
                                                        "0.1 key C\n");
    ASSERT_TRUE(parsed.error.empty()) << parsed.error;
    desktop::ScriptPlayer player(parsed.events);
    std::vector<std::string> seen = run(player, 10);
    // Frame 7 (0.30…0.35) begins on "second": B at once, C 0.1 s later, in frame 8 (ending 0.40).
    EXPECT_EQ(seen, (std::vector<std::string>{"A", "", "", "", "", "", "B", "C", "", ""}));
    EXPECT_TRUE(player.finished());
    EXPECT_TRUE(player.failure().empty()) << player.failure();
}

TEST_F(WaitScreen, TheCurrentScreenIsReachedAtOnce) {
    // A limit of 0 s is enough when the screen is already there: the wait is met in the frame in
    // which it comes due.
    desktop::ParsedScript parsed = desktop::parseScript("0.1 wait-screen first 0\n0 key A\n0.05 key B");
    ASSERT_TRUE(parsed.error.empty()) << parsed.error;
    desktop::ScriptPlayer player(parsed.events);
    // Due in frame 2 (0.05…0.10), which begins on "first": the moment is the line's own time, 0.10, so A
    // fires there and B a frame later.
    EXPECT_EQ(run(player, 4), (std::vector<std::string>{"", "A", "B", ""}));
    EXPECT_TRUE(player.failure().empty()) << player.failure();
}

TEST_F(WaitScreen, APendingLoadDoesNotCount) {
    world.registerScreen("third", [](engine::World&) {});
    desktop::ParsedScript parsed = desktop::parseScript("0 wait-screen third 1\n0 key A");
    desktop::ScriptPlayer player(parsed.events);
    world.loadScreen("third"); // asked between frames: carried out at the end of the next
    // The first frame still begins on "first", so A is held back although the load has been asked
    // for; the second begins on "third" and lets it go.
    EXPECT_EQ(run(player, 2), (std::vector<std::string>{"", "A"}));
}

TEST_F(WaitScreen, NotReachedInTimeFailsNamingTheScreen) {
    desktop::ParsedScript parsed = desktop::parseScript("# slow\n0 wait-screen second 0.2\n0 key A\n");
    ASSERT_TRUE(parsed.error.empty()) << parsed.error;
    desktop::ScriptPlayer player(parsed.events);
    // Frame 5 begins at 0.20, still in time; frame 6 begins at 0.25 on "first".
    std::vector<std::string> seen = run(player, 5);
    EXPECT_TRUE(player.failure().empty()) << player.failure();
    seen = run(player, 1);
    EXPECT_EQ(player.failure(),
              "script line 2: wait-screen \"second\": not reached within 0.2 s (the screen is "
              "\"first\")");
    // Reaching the screen afterwards changes nothing: the run has failed.
    seen = run(player, 4);
    // These frames take the world past the change to "second", yet the key line behind the wait
    // must never fire.
    EXPECT_EQ(seen, (std::vector<std::string>(4, "")));
    // A failed run does not count as finished, as its remaining lines were not played; a caller
    // has to look at failure() as well to know that it is over.
    EXPECT_FALSE(player.finished());
}

} // namespace
