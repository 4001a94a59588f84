// SDL events into engine::Input: buttons, the flipped and scaled pointer, fingers as touches, wheel, keys
// and text, and the mouse pressing what ray-cast picking finds. Events are made by hand; no SDL subsystem
// runs.
#include "platform/desktop/Events.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/Physics.h"
#include "platform/engine/World.h"

#include <SDL.h>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using desktop::EventEffect;
using engine::Key;
using engine::TouchPhase;
using engine::Vec2;

// Feeds handmade SDL events to an EventTranslator and reads the result from engine::Input. The
// translator needs the window and drawable sizes before positions mean anything, as it scales
// window points to pixels and flips them so that y grows upwards. Input keeps presses and releases
// for one frame, so the tests call endFrame, or step a World, between events. Quit and resize do
// not show up in Input but in the value that apply returns.
SDL_Event mouseButton(Uint32 type, Uint8 button, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    return e;
}

// Finger positions are fractions of the window from 0 to 1, unlike the mouse, which comes in
// window units.
SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

// SDL marks the key-down events of a held key as repeats, and the translator treats those
// differently from a first press.
SDL_Event key(Uint32 type, SDL_Keycode code, bool repeat = false) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = code;
    e.key.repeat = repeat ? 1 : 0;
    return e;
}

TEST(Events, WindowPointsBecomeBottomLeftDrawablePixels) {
    struct Case {
        Vec2 window, windowSize, drawable, want;
    };
    // Points are scaled first and flipped second: (10, 0) at two pixels per unit gives x = 20 and
    // y = 960 - 1 - 0 = 959. The 1 is needed because the rows run from 0 to 959.
    const Case cases[] = {
        {{0, 0}, {320, 480}, {320, 480}, {0, 479}},     // the top-left pixel
        {{319, 479}, {320, 480}, {320, 480}, {319, 0}}, // the bottom-right pixel
        {{100, 200}, {320, 480}, {320, 480}, {100, 279}},
        {{10, 0}, {320, 480}, {640, 960}, {20, 959}}, // two pixels per window unit
        {{160, 240}, {320, 480}, {640, 960}, {320, 479}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.window.x) + "," + std::to_string(c.window.y));
        EXPECT_EQ(desktop::windowToScreen(c.window, c.windowSize, c.drawable), c.want);
    }
}

TEST(Events, FingerPositionsBecomeBottomLeftPixels) {
    struct Case {
        Vec2 normalised, want;
    };
    // A fraction of 0.25 across 320 pixels is 80, and 0.75 down 480 is 360, so y = 479 - 360 =
    // 119. At 1 the plain product would be 320, one past the last column, so the result has to
    // stay at 319.
    const Case cases[] = {
        {{0, 0}, {0, 479}},
        {{1, 1}, {319, 0}},
        {{0.5f, 0.5f}, {160, 239}},
        {{0.25f, 0.75f}, {80, 119}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.normalised.x) + "," + std::to_string(c.normalised.y));
        EXPECT_EQ(desktop::fingerToScreen(c.normalised, {320, 480}), c.want);
    }
}

TEST(Events, KeysMapToEngineKeys) {
    struct Case {
        SDL_Keycode code;
        std::optional<Key> want;
    };
    // Several SDL keys may share one engine key: the system's back key acts as Escape, and the
    // keypad's digits and Enter act as the main ones. Keys without a counterpart give no value.
    const Case cases[] = {
        {SDLK_ESCAPE, Key::Escape},
        {SDLK_AC_BACK, Key::Escape},
        {SDLK_BACKSPACE, Key::Backspace},
        {SDLK_RETURN, Key::Return},
        {SDLK_KP_ENTER, Key::Return},
        {SDLK_a, Key::A},
        {SDLK_m, Key::M},
        {SDLK_z, Key::Z},
        {SDLK_0, Key::Digit0},
        {SDLK_9, Key::Digit9},
        {SDLK_KP_0, Key::Digit0},
        {SDLK_KP_5, Key::Digit5},
        {SDLK_MINUS, Key::Minus},
        {SDLK_EQUALS, Key::Equals},
        {SDLK_SPACE, Key::Space},
        {SDLK_LEFT, Key::Left},
        {SDLK_F1, std::nullopt},
        {SDLK_LSHIFT, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(SDL_GetKeyName(c.code));
        EXPECT_EQ(desktop::keyFromSdl(c.code), c.want);
    }
}

TEST(Events, MouseButtonsFeedTheirButtonAndThePointer) {
    struct Case {
        Uint8 sdlButton;
        int engineButton; // -1: none
    };
    const Case cases[] = {
        {SDL_BUTTON_LEFT, 0}, {SDL_BUTTON_RIGHT, 1}, {SDL_BUTTON_MIDDLE, 2}, {SDL_BUTTON_X1, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.sdlButton));
        desktop::EventTranslator t;
        t.setSizes({320, 480}, {640, 960});
        engine::Input input;
        // The pointer moves even for a button the engine does not know. Window point (10, 20)
        // doubles to (20, 40), and 960 - 1 - 40 = 919.
        EXPECT_EQ(t.apply(mouseButton(SDL_MOUSEBUTTONDOWN, c.sdlButton, 10, 20), input), EventEffect::None);
        EXPECT_EQ(input.pointer(), Vec2(20, 919));
        for (int b = 0; b < engine::Input::kButtons; ++b)
            EXPECT_EQ(input.buttonDown(b), b == c.engineButton) << b;
        // Ends the frame of the press, so that the release below is seen in a frame of its own.
        input.endFrame();
        t.apply(mouseButton(SDL_MOUSEBUTTONUP, c.sdlButton, 11, 20), input);
        for (int b = 0; b < engine::Input::kButtons; ++b)
            EXPECT_EQ(input.buttonUp(b), b == c.engineButton) << b;
    }
}

// Counts the pointer callbacks the world's ray-cast picking gives its object.
class PressCounter : public engine::Component {
public:
    int downs = 0, ups = 0;

protected:
    void OnPointerDown() override { ++downs; }
    void OnPointerUp() override { ++ups; }
};

TEST(Events, TheMouseTouchesWhatRayCastPickingFindsUnderIt) {
    engine::World world;
    // Must equal the drawable size given to the translator below, or the pointer and the camera
    // would disagree about where a pixel is.
    world.setScreenSize(640, 960); // a window of 320 x 480 units at two pixels each
    engine::Object& eye = world.createObject("camera");
    eye.transform().setPosition({0, 0, -10});
    engine::Camera& camera = eye.addComponent<engine::Camera>();
    camera.orthographic = true;
    camera.orthographicSize = 480; // one world unit per pixel, world (0, 0) at pixel (320, 480)
    engine::Object& button = world.createObject("button");
    button.transform().setPosition({100, 200, 0}); // pixel (420, 680): window point (210, 140)
    button.addComponent<engine::BoxCollider>().size = {40, 40, 0};
    PressCounter& presses = button.addComponent<PressCounter>();

    desktop::EventTranslator t;
    t.setSizes({320, 480}, {640, 960});
    struct Case {
        int x, y; // window point
        bool onTheButton;
    };
    // The button reaches 20 pixels to each side of its centre. Window point (201, 131) becomes
    // pixel (402, 697), which is 18 left and 17 up, so it hits. Point (225, 140) becomes x = 450,
    // which is 30 to the right and misses.
    const Case cases[] = {{210, 140, true}, {201, 131, true}, {225, 140, false}, {10, 10, false}};
    int wantDowns = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        t.apply(mouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, c.x, c.y), world.input());
        // The callbacks run inside step, so press and release each get a step before the counters
        // are read.
        world.step(0.1f);
        // Adds 1 for a hit and 0 for a miss. The counters run on over all cases, so a miss must
        // leave both totals unchanged.
        wantDowns += c.onTheButton;
        EXPECT_EQ(presses.downs, wantDowns);
        t.apply(mouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, c.x, c.y), world.input());
        world.step(0.1f);
        EXPECT_EQ(presses.ups, wantDowns) << "the release goes where the press went";
    }
}

TEST(Events, MotionMovesThePointer) {
    desktop::EventTranslator t;
    t.setSizes({320, 480}, {320, 480});
    engine::Input input;
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = 5;
    e.motion.y = 470;
    t.apply(e, input);
    // 480 - 1 - 470 = 9.
    EXPECT_EQ(input.pointer(), Vec2(5, 9));
}

TEST(Events, TheWheelCountsAwayFromThePlayer) {
    struct Case {
        float preciseY;
        Uint32 direction;
        float want;
    };
    // With a flipped direction SDL reports the opposite sign, so it is turned back: 1 becomes -1.
    // Fractions of a notch are kept.
    const Case cases[] = {{1, SDL_MOUSEWHEEL_NORMAL, 1},
                          {-2.5f, SDL_MOUSEWHEEL_NORMAL, -2.5f},
                          {1, SDL_MOUSEWHEEL_FLIPPED, -1}};
    for (const Case& c : cases) {
        desktop::EventTranslator t;
        engine::Input input;
        SDL_Event e{};
        e.type = SDL_MOUSEWHEEL;
        e.wheel.preciseY = c.preciseY;
        e.wheel.direction = c.direction;
        t.apply(e, input);
        EXPECT_FLOAT_EQ(input.wheel(), c.want);
    }
}

TEST(Events, FingersBecomeTouchesThroughTheirPhases) {
    desktop::EventTranslator t;
    t.setSizes({320, 480}, {320, 480});
    engine::Input input;
    // SDL's finger ids can be arbitrary numbers. The engine hands out small ones in order of
    // arrival, so 901 becomes 0 and 77 becomes 1.
    t.apply(finger(SDL_FINGERDOWN, 901, 0.5f, 0.5f), input);
    t.apply(finger(SDL_FINGERDOWN, 77, 0.0f, 1.0f), input);
    ASSERT_EQ(input.touches().size(), 2u);
    EXPECT_EQ(input.touches()[0].fingerId, 0);
    EXPECT_EQ(input.touches()[0].phase, TouchPhase::Began);
    EXPECT_EQ(input.touches()[0].position, Vec2(160, 239));
    EXPECT_EQ(input.touches()[1].fingerId, 1);
    EXPECT_EQ(input.touches()[1].position, Vec2(0, 0));
    input.endFrame();

    t.apply(finger(SDL_FINGERMOTION, 901, 0.75f, 0.5f), input);
    ASSERT_EQ(input.touches().size(), 2u);
    EXPECT_EQ(input.touches()[0].phase, TouchPhase::Moved);
    // The move from 0.5 to 0.75 of 320 pixels is 240 - 160 = 80.
    EXPECT_EQ(input.touches()[0].deltaPosition, Vec2(80, 0));
    // The second finger sent no event in this frame, yet it stays in the list as resting.
    EXPECT_EQ(input.touches()[1].phase, TouchPhase::Stationary);
    input.endFrame();

    t.apply(finger(SDL_FINGERUP, 901, 0.75f, 0.5f), input);
    // A lifted finger stays listed for the rest of its frame, so that game code can see the end.
    // The endFrame below removes it.
    EXPECT_EQ(input.touches()[0].phase, TouchPhase::Ended);
    input.endFrame();
    ASSERT_EQ(input.touches().size(), 1u);
    // The remaining finger moves to index 0 but keeps its id, so a touch must be followed by id
    // and not by index.
    EXPECT_EQ(input.touches()[0].fingerId, 1);

    // A new finger takes the lowest free id again.
    t.apply(finger(SDL_FINGERDOWN, 5, 0.1f, 0.1f), input);
    ASSERT_EQ(input.touches().size(), 2u);
    // Id 0 is free again, but the new touch goes to the end of the list, behind id 1.
    EXPECT_EQ(input.touches()[1].fingerId, 0);
}

TEST(Events, KeysGoDownOnceAndBackspaceRepeats) {
    desktop::EventTranslator t;
    engine::Input input;
    t.apply(key(SDL_KEYDOWN, SDLK_a), input);
    EXPECT_TRUE(input.keyDown(Key::A));
    input.endFrame();
    t.apply(key(SDL_KEYDOWN, SDLK_a, true), input);
    EXPECT_FALSE(input.keyDown(Key::A)); // a held letter is one press
    EXPECT_TRUE(input.key(Key::A));
    t.apply(key(SDL_KEYUP, SDLK_a), input);
    EXPECT_TRUE(input.keyUp(Key::A));

    t.apply(key(SDL_KEYDOWN, SDLK_BACKSPACE), input);
    input.endFrame();
    t.apply(key(SDL_KEYDOWN, SDLK_BACKSPACE, true), input);
    // A repeated Backspace counts as a new press, so that holding it goes on deleting. The letter
    // above does not do this.
    EXPECT_TRUE(input.keyDown(Key::Backspace));
    EXPECT_TRUE(input.key(Key::Backspace));
}

TEST(Events, TextQuitAndResize) {
    desktop::EventTranslator t;
    engine::Input input;
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    // The text is UTF-8, three bytes for the Korean syllable and one for the letter, and must
    // arrive whole.
    std::strcpy(text.text.text, "한a");
    EXPECT_EQ(t.apply(text, input), EventEffect::None);
    EXPECT_EQ(input.typedText(), "한a");

    SDL_Event quit{};
    quit.type = SDL_QUIT;
    EXPECT_EQ(t.apply(quit, input), EventEffect::Quit);
    SDL_Event close{};
    close.type = SDL_WINDOWEVENT;
    // Closing the window is a separate SDL event from quitting, but both must lead to the same
    // effect.
    close.window.event = SDL_WINDOWEVENT_CLOSE;
    EXPECT_EQ(t.apply(close, input), EventEffect::Quit);
    SDL_Event resized{};
    resized.type = SDL_WINDOWEVENT;
    resized.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
    EXPECT_EQ(t.apply(resized, input), EventEffect::Resized);
}

} // namespace
