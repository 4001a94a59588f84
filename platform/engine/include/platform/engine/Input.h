// Input.h — what the player did this frame: buttons, pointer, touches, keys, wheel and typed text.
//
// The desktop backend or a test feeds it before a frame; the world clears the this-frame edges after it.
// A press and a release fed before the same frame read as down and up in that frame (held stays false).
// Pointer positions are screen pixels with (0, 0) at the bottom left.
#pragma once

#include "platform/engine/Types.h"

#include <array>
#include <bitset>
#include <string>
#include <vector>

namespace engine {

enum class Key {
    Unknown,
    Escape,
    Backspace,
    Return,
    Tab,
    Space,
    Minus,
    Equals,
    Left,
    Right,
    Up,
    Down,
    Digit0,
    Digit1,
    Digit2,
    Digit3,
    Digit4,
    Digit5,
    Digit6,
    Digit7,
    Digit8,
    Digit9,
    A,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    Count
};

// Who took the primary button's press; see the press rule in World.h.
enum class PressTaker {
    None,  // no press is under way
    Gui,   // an immediate-mode GUI control drawn under the point
    Ui,    // a retained UI element (a button or a blocking element)
    Scene, // left to ray-cast picking: colliders and the game's own picking
};

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vec2 position{0};      // screen pixels
    Vec2 deltaPosition{0}; // since the last frame
    TouchPhase phase = TouchPhase::Began;
};

class Input {
public:
    static constexpr int kButtons = 3; // 0 primary, 1 secondary, 2 middle

    // Queries for the current frame.
    bool buttonDown(int button) const { return valid(button) && down_[button]; }
    bool button(int button) const { return valid(button) && held_[button]; }
    bool buttonUp(int button) const { return valid(button) && up_[button]; }
    Vec2 pointer() const { return pointer_; }
    bool keyDown(Key k) const { return keysDown_[index(k)]; }
    bool key(Key k) const { return keysHeld_[index(k)]; }
    bool keyUp(Key k) const { return keysUp_[index(k)]; }
    float wheel() const { return wheel_; } // scroll this frame; positive away from the player
    const std::vector<Touch>& touches() const { return touches_; }
    const std::string& typedText() const { return typed_; } // UTF-8 typed this frame
    // Who took the primary press, from its press frame through its release frame; None otherwise. Game
    // code that picks by ray cast leaves presses alone unless this is Scene.
    PressTaker pressTakenBy() const { return pressTaker_; }
    bool pressTakenByUi() const { return pressTaker_ == PressTaker::Gui || pressTaker_ == PressTaker::Ui; }

    // Feeding, before a frame.
    void setPointer(Vec2 screenPixels) { pointer_ = screenPixels; }
    void pressButton(int button);
    void releaseButton(int button);
    void pressKey(Key k);
    void releaseKey(Key k);
    void addWheel(float delta) { wheel_ += delta; }
    void addText(std::string_view utf8) { typed_ += utf8; }
    // The world's pointer phase records the taker on the press frame.
    void setPressTakenBy(PressTaker taker) { pressTaker_ = taker; }
    // Sets the frame's touch list: touches not given are gone this frame.
    void setTouches(std::vector<Touch> touches) { touches_ = std::move(touches); }

    // After a frame: clears the edges, the wheel and the typed text; ended touches leave the list; a press
    // that is over forgets its taker.
    void endFrame();

private:
    static bool valid(int button) { return button >= 0 && button < kButtons; }
    static std::size_t index(Key k) { return std::size_t(k); }

    std::array<bool, kButtons> down_{}, held_{}, up_{};
    Vec2 pointer_{0};
    std::bitset<std::size_t(Key::Count)> keysDown_, keysHeld_, keysUp_;
    float wheel_ = 0;
    std::vector<Touch> touches_;
    std::string typed_;
    PressTaker pressTaker_ = PressTaker::None;
};

} // namespace engine
