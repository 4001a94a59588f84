// DebugOverlay.h — the development overlay of the program: one qzDebugHelper on an object
// "DebugOverlay" that survives screen loads, drawn in the GUI pass over every screen.
//
// It is on in debug builds and with `zelvaran --debug-overlay`, off otherwise; off, nothing is made, so it
// costs nothing. addDebugOverlay makes it once per world (a second call gives the same object).
#pragma once

namespace engine {
class Object;
class World;
} // namespace engine

namespace zelvaran {

// Whether the program shows the overlay: always in a debug build, else when `asked`.
bool debugOverlayOn(bool asked);
engine::Object& addDebugOverlay(engine::World& world);

} // namespace zelvaran
