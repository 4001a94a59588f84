// DemoScreen.h — the first screen until the game's own exist, and the fixture of the rendering tests.
//
// What it shows, over a perspective world camera (depth 0, layer 0) and an orthographic UI camera
// (depth 1, layer 5, one unit = one pixel with the origin at the screen centre):
//   - a checker-textured quad, a turning vertex-coloured quad, and a quad clipped by "_ClipRect" (UI);
//   - a plane lit by a spot light looking at it (world);
//   - a GUI label and a text field of at most kDemoTextLength characters;
//   - a black fade over everything that starts opaque and clears by the frame time each GUI pass;
//   - a click sound (generated samples) on each press of the primary button.
// What it logs, so runs can be compared and checked: "demo: random N" once (N from the seeded generator),
// "demo: press at X Y" / "demo: release at X Y" for the primary button, "demo: key NAME" for each key
// down, and "demo: text \"...\"" whenever the field's text changes.
#pragma once

#include "platform/engine/Types.h"

#include <string_view>

namespace engine {
class World;
}

namespace desktop {

inline constexpr std::string_view kDemoScreen = "demo";
inline constexpr int kDemoTextLength = 10; // characters the text field takes
inline constexpr int kUiLayer = 5;         // what the UI camera sees

// Where the UI quads sit and what they show, so rendering tests can find them: positions are UI units,
// which are pixels from the screen centre (y up).
namespace demo {
inline constexpr engine::Vec2 kTexturedCentre{-80, 110};
inline constexpr engine::Vec2 kColouredCentre{80, 110};
inline constexpr float kQuadSide = 96; // both of the above
inline constexpr engine::Vec2 kClippedCentre{0, 0};
inline constexpr float kClippedSide = 128;       // before the clip
inline constexpr engine::Vec2 kClipSize{96, 48}; // what the clip rectangle lets through, centred on the quad
inline constexpr engine::Color32 kCheckerDark{40, 90, 200, 255};
inline constexpr engine::Color32 kCheckerLight{240, 240, 240, 255};
inline constexpr engine::Color kClippedTint{1.0f, 0.6f, 0.2f, 1}; // the clipped quad's material colour
} // namespace demo

// Registers the screen under kDemoScreen.
void registerDemoScreen(engine::World& world);

} // namespace desktop
