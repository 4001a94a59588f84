// Events.h — SDL events turned into engine::Input.
//
// Mouse: the left button is button 0 (primary), the right one 1, the middle one 2; the pointer follows
// the mouse. Window points (top-left origin, window units) become drawable pixels with the origin at the
// bottom left, so on a high-density display one window unit covers several pixels. Fingers become touches
// (SDL gives them normalised to the window). The wheel counts positive away from the player. Keys map to
// engine::Key (Android's back key reads as Escape); typed text goes to Input::addText.
//
// The translator keeps what lasts across events: the window and drawable sizes and the fingers down.
// Feed it every event before a frame; it never touches the world beyond its Input.
#pragma once

#include "platform/engine/Input.h"
#include "platform/engine/Types.h"

#include <cstdint>
#include <map>
#include <optional>

union SDL_Event;

namespace desktop {

// What one event asked of the program besides input.
enum class EventEffect {
    None,
    Quit,    // the window was closed or the system asked to quit
    Resized, // the window size changed: read the drawable size again
};

// A window point (window units, top-left origin) as a drawable pixel (bottom-left origin).
engine::Vec2 windowToScreen(engine::Vec2 window, engine::Vec2 windowSize, engine::Vec2 drawableSize);
// A finger position (0…1 across the window, top-left origin) as a drawable pixel (bottom-left origin).
engine::Vec2 fingerToScreen(engine::Vec2 normalised, engine::Vec2 drawableSize);
// The engine key for an SDL key code; none for keys the engine does not name.
std::optional<engine::Key> keyFromSdl(std::int32_t sdlKeycode);

class EventTranslator {
public:
    // The sizes in effect; call again after every resize.
    void setSizes(engine::Vec2 windowSize, engine::Vec2 drawableSize);

    // Applies one event to `input`.
    EventEffect apply(const SDL_Event& event, engine::Input& input);

private:
    void fingerDown(std::int64_t finger, engine::Vec2 at, engine::Input& input);
    void fingerMoved(std::int64_t finger, engine::Vec2 at, engine::Input& input, bool lifted);

    engine::Vec2 windowSize_{320, 480};   // window units
    engine::Vec2 drawableSize_{320, 480}; // pixels
    std::map<std::int64_t, int> fingers_; // SDL finger id → the engine's small touch id
};

} // namespace desktop
