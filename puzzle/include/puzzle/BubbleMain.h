// BubbleMain.h — the controller of the screen "bubble": the bubble field played on its own.
//
// Opens as every screen does and restarts the field in its first frame. While it plays, the texts show the
// level, the removals the level still needs and the shots before the next row. Once the field is full the
// round is over: a popup ("ui/basic_popup") shows the level reached and the bubbles removed, and closing it
// returns to the test screen "game" (without the popup template, after overDelay). "BACK" leaves for
// "menu" ("title" while there is none), "EXIT" quits. Main thread only.
#pragma once

#include "app/Scene.h"
#include "platform/engine/EngineObject.h"

#include <string>

namespace engine {
class Object;
}
namespace sprites {
class TextSprite;
}
class GameProc;

enum class BubbleState { LOGO = 0, PLAY = 1, OVER = 2 };

class BubbleMain : public SceneOf<BubbleState> {
public:
    static constexpr float kPickDistance = 1000;
    static constexpr float kPopupDepth = 300;

    engine::Ref<GameProc> field;
    engine::Ref<sprites::TextSprite> levelText, leftText, shotsText;
    float overDelay = 2;
    float popupWidth = 240;

    // The round's summary shown when the field is full.
    std::string summary() const;

protected:
    void OnCreate() override { makeScreen(); }
    void Start() override;
    void Update() override;

private:
    void showCounters();
    void over();

    int shownLevel_ = -1, shownLeft_ = -1, shownShots_ = -1;
};
