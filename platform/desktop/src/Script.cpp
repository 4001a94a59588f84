/*
 * Parses a timed input script and plays it back frame by frame. parseScript turns lines of
 * seconds, verb and arguments into ScriptEvents, and gives up at the first bad line with a message
 * and no events. ScriptPlayer::beforeFrame must run ahead of each frame: it releases what its
 * previous call pressed, then fires the events due by the frame's end and returns the screenshots
 * to take once the frame is drawn. Event times count from a section start, which a finished
 * wait-screen moves forward. The first failure is kept in failure_ and stops further events.
 */
#include "platform/desktop/Script.h"

#include "platform/desktop/CommandLine.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Log.h"
#include "platform/engine/Message.h"
#include "platform/engine/Physics.h"
#include "platform/engine/World.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <system_error>
#include <utility>

namespace desktop {

namespace {

using engine::Key;
using engine::Vec2;
using engine::Vec3;

// Frame end times are sums of floats; this keeps an event at 0.5 s from slipping a frame on rounding.
constexpr double kTimeSlack = 1e-6;

struct NamedKey {
    std::string_view name;
    Key key;
};

// Read in both directions, by keyFromName and keyName. Letters and digits are left out because
// those functions compute them from their place in Key.
constexpr NamedKey kNamedKeys[] = {
    {"Escape", Key::Escape}, {"Backspace", Key::Backspace}, {"Return", Key::Return},
    {"Tab", Key::Tab},       {"Space", Key::Space},         {"Minus", Key::Minus},
    {"Equals", Key::Equals}, {"Left", Key::Left},           {"Right", Key::Right},
    {"Up", Key::Up},         {"Down", Key::Down},
};

// ASCII only, so the result does not depend on the locale.
char lower(char c) {
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

bool equalsIgnoreCase(std::string_view a, std::string_view b) {
    // The sizes are compared first because std::equal reads as many characters from b as a has.
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return lower(x) == lower(y); });
}

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view trimLeft(std::string_view s) {
    while (!s.empty() && isBlank(s.front()))
        s.remove_prefix(1);
    return s;
}

std::string_view trimRight(std::string_view s) {
    // Lines are split at the newline alone, so a script with Windows line endings leaves a
    // carriage return here.
    while (!s.empty() && (isBlank(s.back()) || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

// Splits off the first word; `rest` keeps what follows with its leading blanks removed.
std::string_view nextWord(std::string_view& rest) {
    // From "tap  Big Button" this returns "tap" and leaves "Big Button". When nothing is left the
    // word is empty, which callers use to detect a missing argument. The views point into the
    // caller's text and copy nothing.
    rest = trimLeft(rest);
    std::size_t end = 0;
    while (end < rest.size() && !isBlank(rest[end]))
        ++end;
    std::string_view word = rest.substr(0, end);
    rest = trimLeft(rest.substr(end));
    return word;
}

std::optional<double> parseFinite(std::string_view text) {
    if (text.empty() || text.front() == '+')
        return std::nullopt;
    double v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // from_chars stops at the first character it cannot use, so the end check rejects "1.5s". It
    // also accepts "inf" and "nan", which would break the time comparisons later; isfinite turns
    // them away.
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(v))
        return std::nullopt;
    return v;
}

// Larger than any window, small enough for a float and an int to hold exactly.
constexpr double kMaxWindowPixels = 65536;

// Whether the pixel point lies in a window of `size` (its far edges included).
bool insideWindow(double x, double y, Vec2 size) {
    return x >= 0 && y >= 0 && x <= size.x && y <= size.y;
}

struct VerbName {
    std::string_view name;
    ScriptVerb verb;
};

// parseScript looks verbs up by name and verbName goes back for failure messages. Verbs must match
// exactly, while key names ignore case.
constexpr VerbName kVerbs[] = {
    {"touch", ScriptVerb::Touch},
    {"down", ScriptVerb::Down},
    {"up", ScriptVerb::Up},
    {"tap", ScriptVerb::Tap},
    {"key", ScriptVerb::Key},
    {"type", ScriptVerb::Type},
    {"screenshot", ScriptVerb::Screenshot},
    {"host", ScriptVerb::Host},
    {"wait-screen", ScriptVerb::WaitScreen},
    {"quit", ScriptVerb::Quit},
};

// "3", "2.5", "0.125": as a script would write it.
std::string shortNumber(double v) {
    char text[32];
    // Six significant digits without trailing zeros: 1280 stays "1280" and a third becomes
    // "0.333333".
    std::snprintf(text, sizeof text, "%g", v);
    return text;
}

std::string_view verbName(ScriptVerb verb) {
    for (const VerbName& v : kVerbs)
        if (v.verb == verb)
            return v.name;
    return "?";
}

// Reads the arguments of `event.verb` from `rest`; returns the problem, empty when they are fine.
std::string readArguments(ScriptEvent& event, std::string_view rest) {
    switch (event.verb) {
    case ScriptVerb::Touch:
    case ScriptVerb::Down:
    case ScriptVerb::Up: {
        auto x = parseFinite(nextWord(rest));
        auto y = parseFinite(nextWord(rest));
        // Each nextWord cuts its word off rest, so anything still there is a surplus argument.
        if (!x || !y || !rest.empty())
            return "expected two numbers X Y after the verb";
        // The real window size is not known while parsing. This limit keeps the values exact
        // enough for a float; fire checks the point against the window of that moment.
        if (!insideWindow(*x, *y, {kMaxWindowPixels, kMaxWindowPixels}))
            return "X Y lie outside any window";
        event.point = {float(*x), float(*y)};
        return {};
    }
    case ScriptVerb::Key: {
        std::string_view name = nextWord(rest);
        if (name.empty() || !rest.empty())
            return "expected one key name after key";
        auto key = keyFromName(name);
        if (!key)
            return "unknown key \"" + std::string(name) + "\"";
        event.key = *key;
        return {};
    }
    case ScriptVerb::Type:
    case ScriptVerb::Host:
        if (rest.empty())
            return "expected text after the verb";
        // The whole remainder is taken, with its inner blanks as written; blanks at both ends of
        // the line are already gone.
        event.text = std::string(rest);
        return {};
    case ScriptVerb::Tap:
        if (rest.empty())
            return "expected an object name after tap";
        // Object names may contain blanks, so the name runs to the end of the line.
        event.text = std::string(rest);
        return {};
    case ScriptVerb::WaitScreen: {
        // The screen name is a single word, because the seconds follow it.
        std::string_view name = nextWord(rest);
        auto seconds = parseFinite(nextWord(rest));
        if (name.empty() || !seconds || !rest.empty())
            return "expected a screen name and seconds after wait-screen";
        if (*seconds < 0)
            return "the seconds to wait may not be negative";
        event.text = std::string(name);
        event.seconds = *seconds;
        return {};
    }
    case ScriptVerb::Screenshot:
        if (!isPngFileName(rest))
            return "expected a file name ending in .png after screenshot";
        event.text = std::string(rest);
        return {};
    case ScriptVerb::Quit:
        if (!rest.empty())
            return "quit takes nothing after it";
        return {};
    }
    return "unknown verb";
}

// The problem quotes words of the line, so the whole message goes through printableText.
std::string lineError(int number, std::string_view problem, std::string_view text) {
    return printableText("script line " + std::to_string(number) + ": " + std::string(problem) + ": \"" +
                         std::string(text) + "\"");
}

// The length of the valid UTF-8 sequence at s[i] that is not a control character; 0 when there is none.
std::size_t printableSequence(std::string_view s, std::size_t i) {
    // Bytes are read as unsigned, since a char may be signed and the comparisons below would then
    // fail for values from 0x80 up. The caller must pass an i inside the text.
    auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char lead = byte(i);
    if (lead < 0x80)
        return lead >= 0x20 && lead != 0x7F && lead != '\\' ? 1 : 0;
    // The lead byte fixes the length. 0x80 to 0xBF are continuation bytes, 0xC0 and 0xC1 could
    // only start overlong forms, and 0xF5 upwards would exceed Unicode's range.
    std::size_t length = lead >= 0xC2 && lead <= 0xDF   ? 2
                         : lead >= 0xE0 && lead <= 0xEF ? 3
                         : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                        : 0;
    // A sequence cut off by the end of the text is refused before its missing bytes are read.
    if (length == 0 || i + length > s.size())
        return 0;
    // The shift leaves the lead byte's payload bits: five for length 2, four for 3, three for 4.
    // For C3 A9 that gives 3, then 3 << 6 | 0x29 = 0xE9.
    char32_t cp = lead & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80)
            return 0;
        cp = cp << 6 | (byte(i + k) & 0x3F);
    }
    // Indexed by length: the smallest code point that needs that many bytes. E0 80 AF decodes to
    // 0x2F, below 0x800, so it is an overlong slash and is refused.
    constexpr char32_t kMinOf[] = {0, 0, 0x80, 0x800, 0x10000};
    bool overlong = cp < kMinOf[length];
    bool surrogate = cp >= 0xD800 && cp <= 0xDFFF;
    // These are control characters too, although they are encoded in two bytes; a terminal may act
    // on them.
    bool control = cp >= 0x80 && cp <= 0x9F;
    return overlong || surrogate || control || cp > 0x10FFFF ? 0 : length;
}

} // namespace

// Makes text fit for a log or terminal line: printable UTF-8 passes through, a backslash is
// doubled and other bytes become hex escapes, a tab turning into \x09. Doubling the backslash
// keeps an escape distinguishable from the same characters in the input.
std::string printableText(std::string_view text) {
    constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        if (std::size_t n = printableSequence(text, i)) {
            out.append(text.substr(i, n));
            i += n;
        } else if (text[i] == '\\') {
            out += "\\\\";
            ++i;
        } else {
            // One byte is escaped at a time, so after a broken sequence decoding tries again at
            // the very next byte.
            auto b = static_cast<unsigned char>(text[i++]);
            out += {'\\', 'x', kHex[b >> 4], kHex[b & 0xF]};
        }
    }
    return out;
}

std::optional<Key> keyFromName(std::string_view name) {
    for (const NamedKey& k : kNamedKeys)
        if (equalsIgnoreCase(name, k.name))
            return k.key;
    // A single character is a letter in either case or a digit: "b" and "B" both give the key one
    // after A.
    if (name.size() == 1) {
        char c = lower(name.front());
        if (c >= 'a' && c <= 'z')
            return Key(int(Key::A) + (c - 'a'));
        if (c >= '0' && c <= '9')
            return Key(int(Key::Digit0) + (c - '0'));
    }
    return std::nullopt;
}

// The names returned for table keys, letters and digits read back through keyFromName to the same
// key.
std::string keyName(Key key) {
    for (const NamedKey& k : kNamedKeys)
        if (k.key == key)
            return std::string(k.name);
    if (key >= Key::A && key <= Key::Z)
        return std::string(1, char('A' + (int(key) - int(Key::A))));
    if (key >= Key::Digit0 && key <= Key::Digit9)
        return std::string(1, char('0' + (int(key) - int(Key::Digit0))));
    return "Unknown";
}

ParsedScript parseScript(std::string_view text) {
    ParsedScript out;
    double previous = 0;
    int number = 0;
    while (!text.empty()) {
        std::size_t eol = text.find('\n');
        std::string_view raw = text.substr(0, eol);
        // A last line without a newline leaves text empty, which ends the loop.
        text = eol == std::string_view::npos ? std::string_view() : text.substr(eol + 1);
        // Counted before blank lines and comments are skipped, so messages give the line's number
        // in the script itself.
        ++number;
        std::string_view line = trimRight(trimLeft(raw));
        if (line.empty() || line.front() == '#')
            continue;

        std::string_view rest = line;
        std::string_view timeWord = nextWord(rest);
        std::string_view verbWord = nextWord(rest);
        if (verbWord.empty())
            return {{}, lineError(number, "expected \"<seconds> <verb> ...\"", line)};
        auto time = parseFinite(timeWord);
        if (!time || *time < 0)
            return {{},
                    lineError(number, "the time \"" + std::string(timeWord) + "\" is no number of seconds",
                              line)};
        // Equal times are allowed, and such events fire in the order they are written.
        if (*time < previous)
            return {
                {},
                lineError(number, "the time " + std::string(timeWord) + " is before the line above's", line)};
        const VerbName* verb = std::find_if(std::begin(kVerbs), std::end(kVerbs),
                                            [&](const VerbName& v) { return v.name == verbWord; });
        if (verb == std::end(kVerbs))
            return {{}, lineError(number, "unknown verb \"" + std::string(verbWord) + "\"", line)};

        ScriptEvent event;
        event.time = *time;
        event.verb = verb->verb;
        event.line = number;
        // Returning here drops the events already parsed, so a script is never half accepted.
        if (std::string problem = readArguments(event, rest); !problem.empty())
            return {{}, lineError(number, problem, line)};
        // The lines after a wait count from the moment it is reached.
        previous = event.verb == ScriptVerb::WaitScreen ? 0 : *time;
        out.events.push_back(std::move(event));
    }
    return out;
}

void deliverHostMessage(engine::World& world, std::string_view text) {
    // DontRequireReceiver lets the message pass when nothing on the object handles it. Without the
    // object the text is only logged, and the script carries on.
    if (engine::Object* main = world.find("MainDataFile"))
        main->sendMessage("AndroidCall", std::string(text), engine::SendOptions::DontRequireReceiver);
    else
        engine::log::info("host message (no MainDataFile): " + printableText(text));
}

ScriptPlayer::ScriptPlayer(std::vector<ScriptEvent> events) : events_(std::move(events)) {}

std::vector<std::filesystem::path> ScriptPlayer::beforeFrame(engine::World& world, double frameEndTime) {
    engine::Input& input = world.input();
    // A touch, tap or key pressed in one call is let go at the start of the next, so it stays down
    // for the one frame between them.
    if (releaseButton_)
        input.releaseButton(0);
    releaseButton_ = false;
    for (Key k : releaseKeys_)
        input.releaseKey(k);
    releaseKeys_.clear();

    // This frame starts where the previous call's ended; frameEndTime is stored for the next call
    // in the same step.
    const double frameStart = std::exchange(frameStart_, frameEndTime);
    std::vector<std::filesystem::path> screenshots;
    while (failure_.empty() && next_ < events_.size()) {
        const ScriptEvent& e = events_[next_];
        const double due = sectionStart_ + e.time;
        // With frames of 0.1 s, an event due at 0.25 fires before the frame that ends at 0.3.
        // Events are in time order within a section, so the first one not yet due ends the search.
        if (due > frameEndTime + kTimeSlack)
            break;
        if (e.verb == ScriptVerb::WaitScreen) {
            // The world as this frame begins: the screens the last frame loaded are in place.
            if (world.screenName() == e.text && !world.screenLoadPending()) {
                // The later of the two moments starts the new section. A wait due at 5 whose
                // screen is there in a frame starting at 7.2 puts a following 0.5 at 7.7; if the
                // screen was there early, the section starts at 5. The loop goes on, so events
                // already due can fire in this same frame.
                sectionStart_ = std::max(frameStart, due);
                ++next_;
                continue;
            }
            // Tested after arrival, so a screen that is in place still counts in a late frame. A
            // wait due at 5 with 10 seconds fails in the first frame that starts after 15.
            if (frameStart > due + e.seconds + kTimeSlack) {
                std::string now = world.screenName().empty() ? "none" : "\"" + world.screenName() + "\"";
                fail(e, "not reached within " + shortNumber(e.seconds) + " s (the screen is " + now + ")");
            }
            // next_ has not moved, so a wait still pending is examined again next frame.
            break;
        }
        // Advanced before firing, so an event that fails is not tried again.
        ++next_;
        if (!fire(world, e, screenshots))
            break;
    }
    return screenshots;
}

bool ScriptPlayer::fire(engine::World& world, const ScriptEvent& e,
                        std::vector<std::filesystem::path>& screenshots) {
    engine::Input& input = world.input();
    const bool atPoint =
        e.verb == ScriptVerb::Touch || e.verb == ScriptVerb::Down || e.verb == ScriptVerb::Up;
    const Vec2 window = world.screenSize();
    // Checked when the event fires because the window can be resized during the run.
    if (atPoint && !insideWindow(e.point.x, e.point.y, window)) {
        fail(e, "the point " + shortNumber(e.point.x) + " " + shortNumber(e.point.y) + " lies outside the " +
                    shortNumber(window.x) + " x " + shortNumber(window.y) + " window");
        return false;
    }
    switch (e.verb) {
    case ScriptVerb::Touch:
    case ScriptVerb::Tap: {
        // A tap gets its point from aim, which has already recorded the failure if it returns
        // none. A touch uses its own point unconverted, so its Y counts up from the bottom, as
        // mouse positions do after windowToScreen.
        std::optional<Vec2> at = e.verb == ScriptVerb::Tap ? aim(world, e) : std::optional<Vec2>(e.point);
        if (!at)
            return false;
        input.setPointer(*at);
        input.pressButton(0);
        releaseButton_ = true;
        break;
    }
    case ScriptVerb::Down:
        // releaseButton_ stays unset, so the button is held across frames until an up line, or
        // until the release that follows a later touch or tap.
        input.setPointer(e.point);
        input.pressButton(0);
        break;
    case ScriptVerb::Up:
        input.setPointer(e.point);
        input.releaseButton(0);
        break;
    case ScriptVerb::Key:
        input.pressKey(e.key);
        releaseKeys_.push_back(e.key);
        break;
    case ScriptVerb::Type:
        input.addText(e.text);
        break;
    case ScriptVerb::Screenshot:
        // Only collected here: the frame has not been drawn yet.
        screenshots.emplace_back(e.text);
        break;
    case ScriptVerb::Host:
        deliverHostMessage(world, e.text);
        break;
    case ScriptVerb::Quit:
        // This still counts as success, so later events due in the same frame fire as well.
        world.quit();
        break;
    case ScriptVerb::WaitScreen: // beforeFrame waits for it
        break;
    }
    return true;
}

std::optional<Vec2> ScriptPlayer::aim(engine::World& world, const ScriptEvent& e) {
    engine::Object* object = world.find(e.text);
    if (!object) {
        // This second search only picks the clearer message: an object that is in the world's list
        // but was not returned by find is called inactive. Objects being destroyed or hidden from
        // the hierarchy do not count.
        bool inactive = std::any_of(world.objects().begin(), world.objects().end(), [&](const auto& o) {
            return o->name() == e.text && !o->isDestroying() &&
                   !engine::any(o->hideFlags() & engine::HideFlags::HideInHierarchy);
        });
        fail(e, inactive ? "the object is inactive" : "no object of that name");
        return std::nullopt;
    }
    const engine::Collider* collider = nullptr;
    object->forEachComponent<engine::Collider>([&](const engine::Collider& c) {
        // Later colliders are visited too, so the test on collider keeps the first enabled one.
        if (!collider && c.isActiveAndEnabled())
            collider = &c;
    });
    if (!collider) {
        fail(e, "the object has no enabled collider");
        return std::nullopt;
    }
    // The tap aims at the middle of the collider's bounds, which may differ from the object's own
    // position.
    const Vec3 centre = collider->bounds().center;
    engine::Camera::sortByDepth(world, cameras_);
    // Walked backwards, so the camera sorted last by depth is tried first and the first one that
    // shows the point decides.
    for (auto it = cameras_.rbegin(); it != cameras_.rend(); ++it) {
        const engine::Camera& camera = **it;
        if (!camera.isActiveAndEnabled() || !camera.seesLayer(object->layer()))
            continue;
        const Vec3 screen = camera.worldToScreenPoint(centre);
        const Vec2 point(screen.x, screen.y);
        // A projection can yield infinities, hence the finite checks. Depth must lie between the
        // clip planes, which rules out points behind the camera, and the pixel must fall in the
        // part of the window this camera draws to.
        if (std::isfinite(screen.x) && std::isfinite(screen.y) && screen.z >= camera.nearClipPlane &&
            screen.z <= camera.farClipPlane && camera.pixelRect().contains(point))
            return point;
    }
    fail(e, "no enabled camera that sees its layer shows its collider's centre");
    return std::nullopt;
}

void ScriptPlayer::fail(const ScriptEvent& e, std::string_view problem) {
    failure_ = printableText("script line " + std::to_string(e.line) + ": " + std::string(verbName(e.verb)) +
                             " \"" + e.text + "\": " + std::string(problem));
}

} // namespace desktop
