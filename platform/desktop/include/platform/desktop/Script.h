// Script.h — timed input for reproducible runs (--script FILE): one event per line,
//
//   <seconds> touch X Y        press the primary button at screen pixel X Y (origin bottom left),
//                              release it in the next frame
//   <seconds> down X Y         press there and hold
//   <seconds> up X Y           release there
//   <seconds> tap NAME         a touch at the on-screen centre of the object's collider (see below); NAME is
//                              the rest of the line
//   <seconds> key NAME         key down, and up in the next frame (Escape, Backspace, Return, Tab, Space,
//                              Minus, Equals, Left, Right, Up, Down, A…Z, 0…9; any case)
//   <seconds> type TEXT        the rest of the line as typed UTF-8 text
//   <seconds> screenshot FILE  a PNG of the frame once drawn; FILE ends in .png
//   <seconds> host TEXT        a message from the Android side (the rest of the line)
//   <seconds> wait-screen NAME SECONDS
//                              holds the script until NAME is the current screen with no load pending;
//                              the run fails when a frame begins more than SECONDS after this line's
//                              due time without it
//   <seconds> quit             ends the run after this frame
//
// Verbs are lower case. Blank lines and lines starting with '#' are skipped. Error lines show the script's
// text through printableText. An event fires in the first frame whose end time (the sum of the frame times
// so far, this frame's included) reaches its due time.
//
// Times are seconds, never negative, and never smaller than the line before within one section. The first
// section starts with the run: a line's due time is its seconds. A wait-screen line ends its section once it
// is reached; its moment is the start of the first frame that begins with NAME current, or the line's own
// due time when that is later (a screen already current). The lines after it form the next section, whose
// times count from that moment (due = moment + seconds), so they may start again from 0. While a
// wait-screen line waits, no later line fires.
//
// tap NAME aims at the first active object of that name (World::find): the centre of the world bounds of
// its first enabled collider, projected by the camera that picks it — the enabled camera of greatest depth
// (of equal depths, the one enabled last) that sees the object's layer and whose viewport holds the
// projected point, with the point between its near and far planes. A tap that cannot aim (no such object,
// an inactive one, no enabled collider, no camera that sees it) and a wait-screen that times out fail the
// run: the player stops feeding events and failure() says which line and what, in one line.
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
class Camera;
class World;
} // namespace engine

namespace desktop {

enum class ScriptVerb { Touch, Down, Up, Tap, Key, Type, Screenshot, Host, WaitScreen, Quit };

struct ScriptEvent {
    double time = 0; // seconds from the start of its section
    ScriptVerb verb = ScriptVerb::Quit;
    engine::Vec2 point{0};                  // touch, down, up: screen pixels
    engine::Key key = engine::Key::Unknown; // key
    std::string text;                       // type and host: the text; screenshot: the file; tap: the
                                            // object's name; wait-screen: the screen's name
    double seconds = 0;                     // wait-screen: how long it may wait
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

    // Call before stepping each frame, with the time at which that frame ends (the previous call's time is
    // where it begins; 0 for the first). Releases what the previous frame pressed for one frame, then feeds
    // every event now due into world.input() (host messages and quit act on the world at once). Returns
    // the screenshot files due this frame, for the caller to write once the frame is drawn. After a failure
    // it only releases and returns nothing.
    std::vector<std::filesystem::path> beforeFrame(engine::World& world, double frameEndTime);

    // Every event has fired.
    bool finished() const { return next_ >= events_.size(); }
    // Why the run failed ("script line N: …", printable); empty while it has not.
    const std::string& failure() const { return failure_; }

private:
    // Feeds one due event; false when it failed (failure_ says why).
    bool fire(engine::World& world, const ScriptEvent& e, std::vector<std::filesystem::path>& screenshots);
    // The pointer for tap: the object's collider centre on screen, or none with failure_ set.
    std::optional<engine::Vec2> aim(engine::World& world, const ScriptEvent& e);
    void fail(const ScriptEvent& e, std::string_view problem);

    std::vector<ScriptEvent> events_;
    std::size_t next_ = 0;
    double sectionStart_ = 0; // the moment the current section's times count from
    double frameStart_ = 0;   // the end of the frame before this one
    std::string failure_;
    bool releaseButton_ = false;           // a touch pressed last frame
    std::vector<engine::Key> releaseKeys_; // keys pressed last frame
    std::vector<engine::Camera*> cameras_; // tap's depth order, kept between taps
};

} // namespace desktop
