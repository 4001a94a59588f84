// MenuMain.h — the controller of the screen "menu": the three buttons of BtEvent and the entries to the other
// screens.
//
// Opens as every screen does (state TITLE) with the captions in the player's language. The sprite buttons
// under it call BtEvent on release: id 0 loads "game", 1 "help", 2 quits. A touch picked with miniCam on an
// object tagged "FBUTTON" plays the select effect and, by name, "rank", "result", "good" and "bubble" load
// those screens and "back" the title, each after 0.2 s under a black cover; "GAMEEXIT" quits. Escape
// returns to the title at once. Main thread only.
#pragma once

#include "app/Scene.h"
#include "app/screens/InfoScreen.h"

#include <string_view>

namespace engine {
class Object;
}

// The menu has the four states of the help, rank and result screens.
class MenuMain : public SceneOf<InfoState> {
public:
    static constexpr float kPickDistance = 1000;
    static constexpr float kLeaveDelay = 0.2f;

    // The screen an entry leads to; empty for an object that is not an entry.
    static std::string_view entryScreen(std::string_view name);

protected:
    void OnCreate() override { makeScreen(); }
    void Start() override;
    void Update() override;

private:
    void touched(engine::Object& hit);
};
