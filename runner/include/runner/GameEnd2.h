// GameEnd2.h — the controller of "game2end", the last duel after a run: the enemy rushes in from far away
// while the player may pick left, down or right; on its arrival a draw decides. A match wins: the enemy is
// flung away and the run goes on in "game2". Otherwise the player is caught; a touch turns the distance
// into money and hands over to the nickname popup (or, while there is none, to the title).
//
// A component of the screen (Scene.h). With Global's mHP below 1 the choices are hidden at creation and
// the duel is always lost. The enemy approaches by `mEndSpeed` units per frame; the won flight runs on game
// time. References are wired by the screen document; a missing one leaves out the steps that need it.
#pragma once

#include "app/Scene.h"
#include "platform/engine/EngineObject.h"
#include "platform/engine/Types.h"

namespace engine {
class Texture2D;
}
namespace sprites {
class SpriteAnimation;
class TextSprite;
} // namespace sprites

class GameEnd2 : public Scene {
public:
    enum class STATE : int {
        LOGO = 0,
        TITLE = 1,
        MENU = 2,
        WAIT = 3,
        RUN = 4,
        GOOD = 5,
        GHOST = 6,
        DOLL = 7,
        BAD = 8,
        END = 9
    };
    enum class REPEATTYPE : int { NONE = 0, LIGHT = 1, ETC = 2, END = 3 };

    static constexpr float kArrival = 10; // units from tpos at which the enemy has arrived

    STATE m_state = STATE::LOGO;
    engine::Ref<engine::Texture2D> logo;                   // not used
    engine::Ref<sprites::SpriteAnimation> next;            // plays "an_gameover"
    engine::Ref<sprites::TextSprite> name;                 // not used
    engine::Ref<sprites::SpriteAnimation> ema;             // the enemy's animation; its object is the enemy
    engine::Vec3 tpos{0};                                  // where the enemy stops
    bool isAttack = false;                                 // the duel is lost
    float mEndSpeed = 0;                                   // the approach, units per frame
    engine::Ref<sprites::TextSprite> mInfo;                // the duel's message
    engine::Ref<sprites::TextSprite> mLeft, mRight, mDown; // the choices
    int selectButton = -1;                                 // 0 left, 1 down, 2 right, −1 none
    bool bRepeat = false;                                  // not used

    // Opens the game service's leaderboard "zelvaran.board" when isOK, then loads "title". Published under
    // its name too, for a control of the layout (a bool argument, or none for true).
    void ScoreReport(bool isOK);

protected:
    void OnCreate() override;
    void Start() override;
    void Update() override;
    // The opening fade's end handler sees the state; this screen never lets it step the state.
    int stateValue() const override { return int(m_state); }

private:
    void approach();
    void hideChoices();
    void lost();
};
