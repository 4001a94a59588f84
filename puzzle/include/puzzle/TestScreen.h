// TestScreen.h — the four-choice prediction test of 20 turns, shared by the controllers of the screen
// "game" (GameMain.h).
//
// Each turn: a touch on one of the choices "menu1" … "menu4" (tag "FBUTTON") covers the screen ("gblack"),
// draws a hidden number 0–3 and plays the result animation (Gbutton), which records the outcome and ends
// the turn; the counter `next` shows the turns left as "<n>/20". After the 20th turn the last and best
// results are saved and the nickname popup "rank/rankadd_popup" opens; once it is done it loads
// `reportNext` (the result screen, so the player sees the grade). Without the popup the screen logs a
// warning and loads `reportNext` after kResultDelay. "START" leaves for "menu", "EXIT" quits; touches
// while the animation plays, and after the test, are ignored. Main thread only.
#pragma once

#include "app/Scene.h"
#include "platform/engine/EngineObject.h"
#include "platform/engine/Texture2D.h"

#include <string>

namespace engine {
class Object;
}
namespace sprites {
class TextSprite;
}
class Gbutton;

enum class TestState { LOGO = 0, TITLE = 1, MENU = 2, WAIT = 3, END = 4 };
enum class REPEATTYPE { NONE = 0, LIGHT = 1, ETC = 2, END = 3 };

class TestScreen : public SceneOf<TestState> {
public:
    static constexpr int kTurns = 20;
    static constexpr float kPickDistance = 1000;
    static constexpr float kClockLimit = 99;    // seconds a choice is timed up to
    static constexpr float kCoverDepth = 400;   // the cover "gblack" during the result animation
    static constexpr float kPopupDepth = 300;   // the nickname popup
    static constexpr float kResultDelay = 1.5f; // seconds before reportNext without the nickname popup

    engine::Ref<engine::Texture2D> logo; // not used
    engine::Ref<Gbutton> gbutton;
    engine::Ref<sprites::TextSprite> next; // turns left
    engine::Ref<sprites::TextSprite> name; // not used
    int m_count = kTurns;                  // turns left
    REPEATTYPE mRepeatType = REPEATTYPE::NONE;
    bool bRepeat = false;              // a touch that hit nothing is held
    std::string reportNext = "result"; // where the nickname popup goes once done (setting)

    // A result entry: the turns left, ":" and the seconds with two decimals ("17:3.25").
    static std::string resultEntry(int turnsLeft, float seconds);

protected:
    void OnCreate() override { makeScreen(); }
    void Start() override;
    void Update() override;
    // The controller's own opening, before the fade.
    virtual void opened() {}

private:
    void nextTurn();
    void finish();
    void touched(engine::Object& hit);
    void choose(const engine::Object& choice);
    void showCount();

    int shownCount_ = -1;
};
