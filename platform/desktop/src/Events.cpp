/*
 * Turns SDL events into engine input. EventTranslator::apply switches on the event type, converts
 * positions to drawable pixels counted from the bottom, and writes pointer, buttons, wheel, keys,
 * text or touches into the Input it is handed. Quitting and resizing are reported back as an
 * EventEffect for the caller to act on. The conversions read the sizes last given to setSizes, so
 * those must be current before apply runs. A map from SDL finger ids to small touch ids carries
 * each touch from finger down to finger up.
 */
#include "platform/desktop/Events.h"

#include <SDL.h>
#include <algorithm>
#include <cmath>
#include <vector>

namespace desktop {

namespace {

using engine::Key;
using engine::Vec2;

// A size of zero gives a scale of 1 instead of a division by zero; 1600 pixels over 800 units give
// 2.
float ratio(float pixels, float units) {
    return units > 0 ? pixels / units : 1.0f;
}

// Window units to pixel rows counted from the top, then flipped: the top row of pixels is height - 1.
float flipRow(float rowFromTop, float height) {
    // With a height of 600, row 0 becomes 599 and row 599 becomes 0. Without the - 1 the top row
    // would land on 600, one past the last.
    return height - 1.0f - rowFromTop;
}

// SDL counts middle as 2 and right as 3, so its numbers cannot be passed through. For other
// buttons apply still moves the pointer but presses nothing.
std::optional<int> buttonFromSdl(Uint8 button) {
    switch (button) {
    case SDL_BUTTON_LEFT:
        return 0;
    case SDL_BUTTON_RIGHT:
        return 1;
    case SDL_BUTTON_MIDDLE:
        return 2;
    default:
        return std::nullopt;
    }
}

} // namespace

// In an 800 x 600 window with a 1600 x 1200 drawable, (10, 20) scales to (20, 40) and flips to
// (20, 1159). Positions outside the window are not clamped.
Vec2 windowToScreen(Vec2 window, Vec2 windowSize, Vec2 drawableSize) {
    float sx = ratio(drawableSize.x, windowSize.x), sy = ratio(drawableSize.y, windowSize.y);
    return {std::floor(window.x * sx), flipRow(std::floor(window.y * sy), drawableSize.y)};
}

Vec2 fingerToScreen(Vec2 normalised, Vec2 drawableSize) {
    // 1.0 is the far edge itself; it belongs to the last pixel.
    float x = std::min(std::floor(normalised.x * drawableSize.x), drawableSize.x - 1);
    float y = std::min(std::floor(normalised.y * drawableSize.y), drawableSize.y - 1);
    // In a drawable 100 pixels high, y = 1.0 is held to 99 and flips to row 0, while a slightly
    // negative y is held to 0 and flips to row 99.
    return {std::max(x, 0.0f), flipRow(std::max(y, 0.0f), drawableSize.y)};
}

std::optional<Key> keyFromSdl(std::int32_t code) {
    // The offsets here and below need Key to declare its letters, and its digits, consecutively
    // and in order.
    if (code >= SDLK_a && code <= SDLK_z)
        return Key(int(Key::A) + (code - SDLK_a));
    if (code >= SDLK_0 && code <= SDLK_9)
        return Key(int(Key::Digit0) + (code - SDLK_0));
    // SDL numbers keypad 0 after keypad 9, so it has its own case below. Keypad 3 is offset 2 from
    // Digit1.
    if (code >= SDLK_KP_1 && code <= SDLK_KP_9)
        return Key(int(Key::Digit1) + (code - SDLK_KP_1));
    switch (code) {
    case SDLK_ESCAPE:
    case SDLK_AC_BACK: // Android's back key
        return Key::Escape;
    case SDLK_BACKSPACE:
        return Key::Backspace;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        return Key::Return;
    case SDLK_TAB:
        return Key::Tab;
    case SDLK_SPACE:
        return Key::Space;
    case SDLK_MINUS:
    case SDLK_KP_MINUS:
        return Key::Minus;
    case SDLK_EQUALS:
    case SDLK_KP_EQUALS:
        return Key::Equals;
    case SDLK_KP_0:
        return Key::Digit0;
    case SDLK_LEFT:
        return Key::Left;
    case SDLK_RIGHT:
        return Key::Right;
    case SDLK_UP:
        return Key::Up;
    case SDLK_DOWN:
        return Key::Down;
    default:
        return std::nullopt;
    }
}

void EventTranslator::setSizes(Vec2 windowSize, Vec2 drawableSize) {
    windowSize_ = windowSize;
    drawableSize_ = drawableSize;
}

void EventTranslator::fingerDown(std::int64_t finger, Vec2 at, engine::Input& input) {
    // The lowest id no finger holds, so ids stay small and are reused the way phones report them.
    int id = 0;
    // With ids 0 and 2 held, the search stops at 1.
    while (std::any_of(fingers_.begin(), fingers_.end(), [&](const auto& f) { return f.second == id; }))
        ++id;
    fingers_[finger] = id;
    std::vector<engine::Touch> touches = input.touches();
    // Lifting a finger frees its id but leaves its ended touch in the list, so a reused id could
    // otherwise appear twice.
    std::erase_if(touches, [&](const engine::Touch& t) { return t.fingerId == id; });
    touches.push_back({id, at, Vec2(0), engine::TouchPhase::Began});
    input.setTouches(std::move(touches));
}

void EventTranslator::fingerMoved(std::int64_t finger, Vec2 at, engine::Input& input, bool lifted) {
    auto known = fingers_.find(finger);
    // Motion or lift of a finger that never went down here is ignored.
    if (known == fingers_.end())
        return;
    int id = known->second;
    if (lifted)
        fingers_.erase(known);
    std::vector<engine::Touch> touches = input.touches();
    for (engine::Touch& t : touches) {
        if (t.fingerId != id)
            continue;
        // Several motions may arrive before the touch is read, so deltas add up: x going 10, 14,
        // 20 gives 4 + 6 = 10. This must come before position is overwritten.
        t.deltaPosition += at - t.position;
        t.position = at;
        // A lift overrides whatever phase was there; a motion leaves Began alone so the start of
        // the touch is not hidden.
        if (lifted)
            t.phase = engine::TouchPhase::Ended;
        else if (t.phase != engine::TouchPhase::Began)
            t.phase = engine::TouchPhase::Moved;
    }
    input.setTouches(std::move(touches));
}

EventEffect EventTranslator::apply(const SDL_Event& event, engine::Input& input) {
    switch (event.type) {
    case SDL_QUIT:
        return EventEffect::Quit;
    case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_CLOSE)
            return EventEffect::Quit;
        if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
            return EventEffect::Resized;
        return EventEffect::None;
    case SDL_MOUSEMOTION:
        input.setPointer(
            windowToScreen({float(event.motion.x), float(event.motion.y)}, windowSize_, drawableSize_));
        return EventEffect::None;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        // The pointer moves first, so the press or release happens at the clicked position.
        input.setPointer(
            windowToScreen({float(event.button.x), float(event.button.y)}, windowSize_, drawableSize_));
        if (auto button = buttonFromSdl(event.button.button)) {
            if (event.type == SDL_MOUSEBUTTONDOWN)
                input.pressButton(*button);
            else
                input.releaseButton(*button);
        }
        return EventEffect::None;
    }
    case SDL_MOUSEWHEEL: {
        float delta = event.wheel.preciseY;
        // With natural scrolling SDL reports the wheel negated and marks it flipped; negating
        // again restores the wheel's physical direction.
        input.addWheel(event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -delta : delta);
        return EventEffect::None;
    }
    case SDL_FINGERDOWN:
        fingerDown(event.tfinger.fingerId, fingerToScreen({event.tfinger.x, event.tfinger.y}, drawableSize_),
                   input);
        return EventEffect::None;
    case SDL_FINGERMOTION:
    case SDL_FINGERUP:
        fingerMoved(event.tfinger.fingerId, fingerToScreen({event.tfinger.x, event.tfinger.y}, drawableSize_),
                    input, event.type == SDL_FINGERUP);
        return EventEffect::None;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        auto key = keyFromSdl(event.key.keysym.sym);
        if (!key)
            return EventEffect::None;
        if (event.type == SDL_KEYUP) {
            input.releaseKey(*key);
        } else if (!event.key.repeat) {
            input.pressKey(*key);
        } else if (*key == Key::Backspace) {
            // A held backspace keeps deleting: each repeat reads as a fresh press.
            input.releaseKey(*key);
            input.pressKey(*key);
        }
        return EventEffect::None;
    }
    case SDL_TEXTINPUT:
        input.addText(event.text.text);
        return EventEffect::None;
    default:
        return EventEffect::None;
    }
}

} // namespace desktop
