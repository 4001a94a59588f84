#include "platform/desktop/Script.h"

#include "platform/desktop/CommandLine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Message.h"
#include "platform/engine/World.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <system_error>
#include <utility>

namespace desktop {

namespace {

using engine::Key;

// Frame end times are sums of floats; this keeps an event at 0.5 s from slipping a frame on rounding.
constexpr double kTimeSlack = 1e-6;

struct NamedKey {
    std::string_view name;
    Key key;
};

constexpr NamedKey kNamedKeys[] = {
    {"Escape", Key::Escape}, {"Backspace", Key::Backspace}, {"Return", Key::Return},
    {"Tab", Key::Tab},       {"Space", Key::Space},         {"Minus", Key::Minus},
    {"Equals", Key::Equals}, {"Left", Key::Left},           {"Right", Key::Right},
    {"Up", Key::Up},         {"Down", Key::Down},
};

char lower(char c) {
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

bool equalsIgnoreCase(std::string_view a, std::string_view b) {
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
    while (!s.empty() && (isBlank(s.back()) || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

// Splits off the first word; `rest` keeps what follows with its leading blanks removed.
std::string_view nextWord(std::string_view& rest) {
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
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(v))
        return std::nullopt;
    return v;
}

struct VerbName {
    std::string_view name;
    ScriptVerb verb;
};

constexpr VerbName kVerbs[] = {
    {"touch", ScriptVerb::Touch}, {"down", ScriptVerb::Down}, {"up", ScriptVerb::Up},
    {"key", ScriptVerb::Key},     {"type", ScriptVerb::Type}, {"screenshot", ScriptVerb::Screenshot},
    {"host", ScriptVerb::Host},   {"quit", ScriptVerb::Quit},
};

// Reads the arguments of `event.verb` from `rest`; returns the problem, empty when they are fine.
std::string readArguments(ScriptEvent& event, std::string_view rest) {
    switch (event.verb) {
    case ScriptVerb::Touch:
    case ScriptVerb::Down:
    case ScriptVerb::Up: {
        auto x = parseFinite(nextWord(rest));
        auto y = parseFinite(nextWord(rest));
        if (!x || !y || !rest.empty())
            return "expected two numbers X Y after the verb";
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
        event.text = std::string(rest);
        return {};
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
    auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char lead = byte(i);
    if (lead < 0x80)
        return lead >= 0x20 && lead != 0x7F && lead != '\\' ? 1 : 0;
    std::size_t length = lead >= 0xC2 && lead <= 0xDF   ? 2
                         : lead >= 0xE0 && lead <= 0xEF ? 3
                         : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                        : 0;
    if (length == 0 || i + length > s.size())
        return 0;
    char32_t cp = lead & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80)
            return 0;
        cp = cp << 6 | (byte(i + k) & 0x3F);
    }
    constexpr char32_t kMinOf[] = {0, 0, 0x80, 0x800, 0x10000};
    bool overlong = cp < kMinOf[length];
    bool surrogate = cp >= 0xD800 && cp <= 0xDFFF;
    bool control = cp >= 0x80 && cp <= 0x9F;
    return overlong || surrogate || control || cp > 0x10FFFF ? 0 : length;
}

} // namespace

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
    if (name.size() == 1) {
        char c = lower(name.front());
        if (c >= 'a' && c <= 'z')
            return Key(int(Key::A) + (c - 'a'));
        if (c >= '0' && c <= '9')
            return Key(int(Key::Digit0) + (c - '0'));
    }
    return std::nullopt;
}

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
        text = eol == std::string_view::npos ? std::string_view() : text.substr(eol + 1);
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
        if (std::string problem = readArguments(event, rest); !problem.empty())
            return {{}, lineError(number, problem, line)};
        previous = *time;
        out.events.push_back(std::move(event));
    }
    return out;
}

void deliverHostMessage(engine::World& world, std::string_view text) {
    if (engine::Object* main = world.find("MainDataFile"))
        main->sendMessage("AndroidCall", std::string(text), engine::SendOptions::DontRequireReceiver);
    else
        engine::log::info("host message (no MainDataFile): " + printableText(text));
}

ScriptPlayer::ScriptPlayer(std::vector<ScriptEvent> events) : events_(std::move(events)) {}

std::vector<std::filesystem::path> ScriptPlayer::beforeFrame(engine::World& world, double frameEndTime) {
    engine::Input& input = world.input();
    if (releaseButton_)
        input.releaseButton(0);
    releaseButton_ = false;
    for (Key k : releaseKeys_)
        input.releaseKey(k);
    releaseKeys_.clear();

    std::vector<std::filesystem::path> screenshots;
    while (next_ < events_.size() && events_[next_].time <= frameEndTime + kTimeSlack) {
        const ScriptEvent& e = events_[next_++];
        switch (e.verb) {
        case ScriptVerb::Touch:
            input.setPointer(e.point);
            input.pressButton(0);
            releaseButton_ = true;
            break;
        case ScriptVerb::Down:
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
            screenshots.emplace_back(e.text);
            break;
        case ScriptVerb::Host:
            deliverHostMessage(world, e.text);
            break;
        case ScriptVerb::Quit:
            world.quit();
            break;
        }
    }
    return screenshots;
}

} // namespace desktop
