/*
 * Decides whether the debug overlay is on and gives a world the object that carries it, kept
 * across screen loads.
 */
#include "programs/zelvaran/DebugOverlay.h"

#include "framework/util/qzDebugHelper.h"
#include "platform/engine/Object.h"
#include "platform/engine/World.h"

namespace zelvaran {

namespace {
constexpr const char* kOverlayName = "DebugOverlay";
constexpr engine::Color kCounterColour{1.0f, 0.878f, 0.4f, 1}; // the gold accent, #FFE066
} // namespace

// Without NDEBUG the overlay is on whatever was asked.
bool debugOverlayOn(bool asked) {
#ifdef NDEBUG
    return asked;
#else
    (void)asked;
    return true;
#endif
}

engine::Object& addDebugOverlay(engine::World& world) {
    // An overlay already in the world is returned unchanged, so repeated calls add no second one.
    if (qz2D::qzDebugHelper* existing = world.findObjectOfType<qz2D::qzDebugHelper>(true))
        return existing->object();
    engine::Object& o = world.createObject(kOverlayName);
    world.keepAcrossScreens(o);
    qz2D::qzDebugHelper& helper = o.addComponent<qz2D::qzDebugHelper>();
    helper.fpsStyle.textColor = kCounterColour;
    return o;
}

} // namespace zelvaran
