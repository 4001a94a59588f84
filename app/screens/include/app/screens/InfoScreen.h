// InfoScreen.h — what the help, rank and result controllers share: the common creation and opening with
// the state TITLE, the clock that wraps at 2 s there, picking a touch with miniCam up to 1000 units, and
// the select effect and the way out by the buttons "back" and "next".
//
// A controller says whether it places the small camera "ecam", does its own opening work (opened, after
// the common steps and before the fade) and acts on what a touch hit (touched). Main thread only.
#pragma once

#include "app/Scene.h"

namespace engine {
class Object;
}

enum class InfoState { LOGO = 0, TITLE = 1, MENU = 2, END = 3 };

class InfoScreen : public SceneOf<InfoState> {
public:
    static constexpr float kPickDistance = 1000;
    static constexpr float kClockWrap = 2;     // seconds
    static constexpr float kLeaveDelay = 0.2f; // seconds before "back" and "next" leave

protected:
    void OnCreate() override { makeScreen(); }
    void Start() override;
    void Update() override;

    virtual bool placesSmallCamera() const { return false; }
    virtual void opened() {}
    virtual void touched(engine::Object& hit) = 0;

    void playSelect();
    // "sound/select" and the effect "fx/menu_fx" just in front of `at`.
    void playEffect(const engine::Object& at);
    // "back" loads "title", "next" loads "game", each after kLeaveDelay; other names stay.
    void leaveBy(const engine::Object& button);
};
