// GameMain2.h — the controller of the runner screen "game2": the run's rules, its input and its once-a-
// second check, driving the ground (Land), the enemy (EnemyAni) and the items (GItem).
//
// A component of the screen (Scene.h); H() is the running instance from its creation until it goes. It
// keeps the previous screen's aspect and the application object that screen made; only when opened on its
// own does it make that object (from "MainDataFile", with the design aspect). The
// meters drain by game time; the check runs on real time, so it goes on under a popup. References are
// wired by the screen document; a missing one leaves out the steps that need it. The heart is a
// bone-animated skeleton whose clips are one beat each: the runner plays the next whenever one ends.
#pragma once

#include "app/Scene.h"
#include "platform/engine/EngineObject.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Types.h"

#include <string>

namespace engine {
class Object;
class Texture2D;
} // namespace engine
namespace skeletal {
class SkeletonPlayer;
}
namespace sprites {
class BorderedSprite;
class Sprite;
class TextSprite;
} // namespace sprites
class EnemyAni;
class Land;

class GameMain2 : public Scene {
public:
    enum class STATE : int {
        LOGO = 0,
        TITLE = 1,
        MENU = 2,
        WAIT = 3,
        RUN = 4,
        GHOST = 5,
        DOLL = 6,
        BAD = 7,
        END = 8
    };
    enum class REPEATTYPE : int { NONE = 0, LIGHT = 1, ETC = 2, END = 3 };

    static GameMain2* H();

    STATE m_state = STATE::LOGO;
    engine::Ref<engine::Texture2D> logo;   // not used by the rules
    engine::Ref<sprites::TextSprite> next; // the distance run
    engine::Ref<sprites::TextSprite> name; // not used by the rules
    int m_count = 20;                      // shown once as "#0.0m" when the run begins
    REPEATTYPE mRepeatType = REPEATTYPE::NONE;
    engine::Ref<engine::Object> light; // the spotlight rig
    float hp = 0;                      // run meter, 0…100
    float mp = 0;                      // light meter, 0…100
    float score = 0;                   // metres run
    float enemymeter = 0;              // not used by the rules
    engine::Ref<Land> land;
    engine::Ref<sprites::BorderedSprite> uihp, uimp; // the meters' bars, as wide as the meters
    engine::Ref<EnemyAni> ema;
    bool isDoll = false;
    engine::Ref<sprites::Sprite> mDoll;           // doll indicator
    engine::Ref<skeletal::SkeletonPlayer> mHeart; // the heart: clip 0 calm, clip 1 danger
    engine::Ref<sprites::Sprite> mStar;           // the touch marker
    float mStarTime = 0;                          // 1 whenever the marker moves; nothing reads it
    float mStarRot = 0;                           // not used by the rules
    bool isDanger = false;                        // the enemy is within 50 m
    bool isGameRun = true;                        // until the run ends
    bool bRepeat = false;                         // a touch is held

    // Ends the run: the distance and the run meter go to Global, then "game2end".
    void GameOver();
    // The marker to (pos.x, pos.y, 10).
    void SetStar(engine::Vec2 pos);
    // The spot light among the rig's children opens to mp × 0.16 + 10 degrees.
    void SetLight();
    // The once-a-second check (started at start).
    engine::Routine DrawScore();

protected:
    void OnCreate() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    bool keepsPreviousAspect() const override { return true; }
    // The opening fade's end handler sees the state; the runner never lets it step the state.
    int stateValue() const override { return int(m_state); }

private:
    // The frame's input; false when the frame's work ends early (a touch that hit nothing).
    bool touch();
    // Collects the item the ray from gameCam through a screen point finds, if any; steers the light at
    // anything else when `steer`.
    void pickWorld(engine::Vec2 screen, bool steer);
    void fourButtonGuess(engine::Object& button);
    void showDistance();

    std::u16string shown_; // the distance label's text, kept so showing it allocates nothing
};
