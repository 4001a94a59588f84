/*
 * Turns press and release events into held state, which lasts until release, and down and up
 * flags, which last until endFrame. Events of a frame must therefore arrive, and be read, before
 * endFrame runs.
 */
#include "platform/engine/Input.h"

#include <algorithm>

namespace engine {

void Input::pressButton(int button) {
    // A repeated press while held raises no second down flag.
    if (!valid(button) || held_[button])
        return;
    down_[button] = true;
    held_[button] = true;
}

void Input::releaseButton(int button) {
    if (!valid(button) || !held_[button])
        return;
    up_[button] = true;
    held_[button] = false;
}

void Input::pressKey(Key k) {
    if (keysHeld_[index(k)])
        return;
    keysDown_[index(k)] = true;
    keysHeld_[index(k)] = true;
}

void Input::releaseKey(Key k) {
    if (!keysHeld_[index(k)])
        return;
    keysUp_[index(k)] = true;
    keysHeld_[index(k)] = false;
}

void Input::endFrame() {
    // Runs at frame end, so the frame of the release still sees who took the press.
    if (!held_[0])
        pressTaker_ = PressTaker::None;
    down_ = {};
    up_ = {};
    keysDown_.reset();
    keysUp_.reset();
    wheel_ = 0;
    typed_.clear();
    std::erase_if(touches_, [](const Touch& t) {
        return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
    });
    for (Touch& t : touches_) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = Vec2(0);
    }
}

} // namespace engine
