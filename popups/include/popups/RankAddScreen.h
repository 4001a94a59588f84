// RankAddScreen.h — a small screen that opens one popup at once: the "rankadd" screen (the nickname popup)
// and the "rankboard" screen (the popup ranking board), for trying the registration and the boards without
// playing a run first (scripts, the end-to-end test).
//
// A component on the screen's controller object: the common creation and opening of a screen (Scene),
// then the template `popup` 100 units in front of the interface camera (miniCam), as the game-over screen
// opens the nickname popup. Main thread.
#pragma once

#include "app/Scene.h"

#include <string>

class RankAddScreen : public Scene {
public:
    std::string popup = "rank/rankadd_popup"; // the template opened (setting); empty: none

protected:
    void OnCreate() override { makeScreen(); }
    void Start() override;
};
