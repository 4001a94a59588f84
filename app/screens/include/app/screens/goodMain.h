// goodMain.h — the controller of the good screen ("good"): the last run's distance and money, then the way
// to the nickname popup.
//
// Opening: the common steps with the state LOGO; the heading `name` shows the result text and `mInfo` the
// nickname invitation; `mScore` shows the last run's distance ("#0.00m"), the money ("#0G") and what it
// held before, each time the screen opens; on the application's first start the music "sound/title" plays
// once and "sound/gm01" sounds. Each frame: LOGO resets the clock and enters TITLE; TITLE loads "title" once
// 5 s have passed, and before that, when `next` is hidden and more than 1 s has passed, shows `next` and
// enters RUN; in RUN a touch opens the nickname popup "rank/rankadd_popup" and enters MENU; END goes back
// to LOGO; MENU and WAIT wait. A touch on "back" (tag "FBUTTON") returns to the title at once in
// every state. Main thread only.
#pragma once

#include "app/Scene.h"
#include "platform/engine/EngineObject.h"
#include "platform/engine/Texture2D.h"
#include "platform/engine/Types.h"

namespace engine {
class Object;
}
namespace sprites {
class SpriteAnimation;
class TextSprite;
} // namespace sprites

enum class GoodState { LOGO = 0, TITLE = 1, MENU = 2, WAIT = 3, RUN = 4, END = 5 };

class goodMain : public SceneOf<GoodState> {
public:
    using STATE = GoodState;
    enum class REPEATTYPE { NONE = 0, LIGHT = 1, ETC = 2, END = 3 };
    static constexpr float kPickDistance = 1000;
    static constexpr float kShowNextAfter = 1; // seconds in TITLE before `next` shows
    static constexpr float kBackAfter = 5;     // seconds in TITLE before the title returns
    static constexpr float kPopupDepth = 40;

    engine::Ref<engine::Texture2D> logo;
    engine::Ref<sprites::TextSprite> next, name;
    engine::Ref<sprites::SpriteAnimation> ema;
    engine::Vec3 tpos{0};
    bool isAttack = false;
    float mEndSpeed = 0;
    engine::Ref<sprites::TextSprite> mInfo, mScore;
    int selectButton = -1;
    bool bRepeat = false;

protected:
    void OnCreate() override { makeScreen(); }
    void Start() override;
    void Update() override;

private:
    // The RUN touch: the nickname popup.
    void askNickname();
};
