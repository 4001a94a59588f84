// Script.h — timed input for reproducible runs (--script FILE): one event per line,
//
//   <seconds> touch X Y        press the primary button at screen pixel X Y (origin bottom left),
//                              release it in the next frame
//   <seconds> down X Y         press there and hold
//   <seconds> up X Y           release there
//   <seconds> key NAME         key down, and up in the next frame (Escape, Backspace, Return, Tab, Space,
//                              Minus, Equals, Left, Right, Up, Down, A…Z, 0…9; any case)
//   <seconds> type TEXT        the rest of the line as typed UTF-8 text
//   <seconds> screenshot FILE  a PNG of the frame once drawn; FILE ends in .png
//   <seconds> host TEXT        a message from the Android side (the rest of the line)
//   <seconds> quit             ends the run after this frame
//
// Verbs are lower case. Blank lines and lines starting with '#' are skipped; times are seconds from the
// start, never negative and never smaller than the line before. Error lines show the script's text through
// printableText. An event fires in the first frame whose end
// time (the sum of the frame times so far, this frame's included) reaches its seconds.
#pragma once

#include "platform/engine/Input.h"
#include "platform/engine/Types.h"

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class World;
}

namespace desktop {

enum class ScriptVerb { Touch, Down, Up, Key, Type, Screenshot, Host, Quit };

struct ScriptEvent {
    double time = 0; // seconds from the start
    ScriptVerb verb = ScriptVerb::Quit;
    engine::Vec2 point{0};                  // touch, down, up: screen pixels
    engine::Key key = engine::Key::Unknown; // key
    std::string text;                       // type and host: the text; screenshot: the file
    int line = 0;                           // 1-based line in the script, for messages
};

struct ParsedScript {
    std::vector<ScriptEvent> events; // in file order
    std::string error;               // "script line N: …" naming the line's text; empty when it parsed
};
ParsedScript parseScript(std::string_view text);

// Text from a script (or typed) as it may appear in an error or log line: control characters, bytes that
// are not valid UTF-8 and the backslash itself are written as \xNN (and \\), so no raw byte of a bad line
// reaches a terminal or a log file; valid UTF-8 text stays as it is.
std::string printableText(std::string_view text);

// A key by its script name, any case ("escape", "A", "7"); none for an unknown name.
std::optional<engine::Key> keyFromName(std::string_view name);
// The script name of a key ("Escape", "A", "7"); "Unknown" for keys without one.
std::string keyName(engine::Key key);

// Delivers a message from the Android side: to the "AndroidCall" handler of the object "MainDataFile" when
// it exists (no receiver is fine), else to the log.
void deliverHostMessage(engine::World& world, std::string_view text);

// Plays parsed events into a world, frame by frame.
class ScriptPlayer {
public:
    explicit ScriptPlayer(std::vector<ScriptEvent> events = {});

    // Call before stepping each frame, with the time at which that frame ends. Releases what the previous
    // frame pressed for one frame, then feeds every event now due into world.input() (host messages and
    // quit act on the world at once). Returns the screenshot files due this frame, for the caller to write
    // once the frame is drawn.
    std::vector<std::filesystem::path> beforeFrame(engine::World& world, double frameEndTime);

    // Every event has fired.
    bool finished() const { return next_ >= events_.size(); }

private:
    std::vector<ScriptEvent> events_;
    std::size_t next_ = 0;
    bool releaseButton_ = false;           // a touch pressed last frame
    std::vector<engine::Key> releaseKeys_; // keys pressed last frame
};

} // namespace desktop
