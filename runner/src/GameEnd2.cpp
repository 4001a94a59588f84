// GameEnd2.cpp — the duel after a run.
#include "runner/GameEnd2.h"

#include "app/Global.h"
#include "app/MainData.h"
#include "platform/engine/Animation.h"
#include "platform/engine/Camera.h"
#include "platform/engine/EngineMath.h"
#include "platform/engine/Input.h"
#include "platform/engine/Log.h"
#include "platform/engine/Object.h"
#include "platform/engine/Transform.h"
#include "platform/engine/World.h"
#include "platform/sprites/SpriteAnimation.h"
#include "platform/sprites/TextSprite.h"
#include "runner/AdsSeam.h"
#include "runner/RunRules.h"
#include "runner/WorldLayer.h"

#include <cmath>
#include <variant>

namespace {

constexpr float kUiPickDistance = 1000;
constexpr engine::Vec3 kEnemyStart{0, 0, 3000};
constexpr std::string_view kNicknamePopup = "rank/rankadd_popup";
constexpr engine::Vec3 kPopupAhead{0, 0, 50}; // the popups' z 40 before a camera at z -10

void play(std::string_view clip) {
    if (MainData* main = MainData::Handle())
        main->PlayClip(nullptr, clip);
}

void setShown(sprites::TextSprite* text, bool shown) {
    if (text)
        text->object().setActive(shown);
}

} // namespace

void GameEnd2::OnCreate() {
    makeScreen();
    // A control of the layout may ask for the report by name; a bool argument says whether to show the
    // leaderboard, none shows it.
    publish("ScoreReport", [this](const engine::MessageArg& arg) {
        // get_if gives null when the message holds no bool, which is how a call without an
        // argument comes to show the leaderboard.
        const bool* isOK = std::get_if<bool>(&arg);
        ScoreReport(isOK ? *isOK : true);
    });
    // mHP is the run meter GameMain2::GameOver stored. A runner who arrives with less than 1 is
    // offered no choice, and without a choice duelWon never matches.
    if (Global::H().mHP < 1)
        hideChoices(), setShown(mInfo.get(), false);
}

void GameEnd2::hideChoices() {
    setShown(mLeft.get(), false);
    setShown(mRight.get(), false);
    setShown(mDown.get(), false);
}

void GameEnd2::Start() {
    openScreen(false);
    m_state = STATE::LOGO;
    if (sprites::SpriteAnimation* enemy = ema.get())
        enemy->transform().setPosition(kEnemyStart);
    openFade();
    MainData* main = MainData::Handle();
    if (main && main->isFirst) {
        main->PlayClipBGM("sound/title", false);
        main->PlayClip(nullptr, "sound/gm01");
    }
}

// LOGO prepares one duel and hands over to TITLE, where approach() runs until the enemy arrives. A
// win leads to GOOD and back to the run; a loss leads to RUN, which waits for a press and then
// calls lost(). MENU has no case, so nothing more happens here after that.
void GameEnd2::Update() {
    switch (m_state) {
    case STATE::LOGO:
        m_time = 0;
        isAttack = false;
        // A step in units per Update call, not per second: at 25, a stretch of 3000 units takes
        // 120 calls.
        mEndSpeed = float(world().random().Int(20, 29));
        m_state = STATE::TITLE;
        break;
    case STATE::TITLE:
        approach();
        break;
    case STATE::RUN: {
        if (sprites::SpriteAnimation* enemy = ema.get(); enemy && !enemy->isPlaying())
            enemy->play("attack");
        const engine::Input& input = world().input();
        // Only a fresh press that the scene itself received counts, so one taken elsewhere doesn't
        // end the screen.
        if (!input.buttonDown(0) || input.pressTakenBy() != engine::PressTaker::Scene)
            break;
        lost();
        break;
    }
    case STATE::GOOD: {
        sprites::SpriteAnimation* enemy = ema.get();
        if (m_time < 1) {
            if (enemy) {
                engine::Transform& t = enemy->transform();
                // The position is worked out anew from m_time, with the depth based on tpos.z
                // rather than on the last frame. At 0.5 the enemy is 100 up and about 707 beyond
                // tpos.z. Only x is carried over.
                t.setLocalPosition(runner::goodFlight(t.localPosition().x, tpos.z, m_time));
            }
            const MainData* main = MainData::Handle();
            m_time += main ? main->TimeDelta : 0;
        } else {
            if (MainData* main = MainData::Handle())
                main->isRestart = true;
            play("sound/select");
            world().loadScreen("game2");
        }
        break;
    }
    case STATE::END:
        m_state = STATE::LOGO;
        break;
    default:
        break;
    }
}

// Each call either judges the duel, once the enemy is within kArrival of tpos, or moves it one
// step closer and listens for the player's choice. The outcome is drawn only on arrival, so a
// choice counts up to the last step.
void GameEnd2::approach() {
    sprites::SpriteAnimation* enemy = ema.get();
    // Without an enemy the distance comes out as 0, so there is no walk to wait for.
    const engine::Vec3 at = enemy ? enemy->transform().position() : tpos;
    const float away = glm::length(at - tpos);
    if (away < kArrival && !isAttack) {
        hideChoices();
        // The draw has three outcomes, so a player who chose wins one time in three.
        if (runner::duelWon(selectButton, world().random())) {
            engine::log::info("GameEnd2: the duel is won");
            if (sprites::TextSprite* info = mInfo.get())
                info->text("GREAT!");
            m_state = STATE::GOOD;
            if (enemy)
                enemy->play("die");
            // The flight in GOOD reads m_time as its progress from 0 to 1, so it has to restart
            // here. The return keeps the frame time below from being added to it.
            m_time = 0;
            return;
        }
        engine::log::info("GameEnd2: the duel is lost");
        if (sprites::TextSprite* info = mInfo.get())
            info->text("Aaaaaaah!");
        // Together with the move to RUN this keeps one arrival from being judged twice; LOGO
        // clears it for the next duel.
        isAttack = true;
        if (engine::Camera* cam = gameCam.get())
            if (engine::Animation* shake = cam->object().getComponent<engine::Animation>())
                shake->play("badend");
        if (sprites::SpriteAnimation* over = next.get()) {
            over->object().setActive(true);
            over->play("an_gameover");
        }
        m_state = STATE::RUN;
    } else if (away >= kArrival && enemy) {
        enemy->transform().setPosition(engine::math::moveTowards(at, tpos, mEndSpeed));
        if (!enemy->isPlaying())
            enemy->play("run");
        const engine::Input& input = world().input();
        if (input.buttonDown(0) && input.pressTakenBy() == engine::PressTaker::Scene) {
            engine::RaycastHit hit;
            engine::Object* go = GetClickedObjectLen(hit, input.pointer(), miniCam.get(), kUiPickDistance);
            if (go && go->compareTag("FBUTTON")) {
                play("sound/select");
                engine::Vec3 p = go->transform().position();
                // One unit off the button's own depth, so the effect and the button don't share a
                // plane.
                p.z -= 1;
                if (engine::Object* fx = world().instantiate("fx/menu_fx", p))
                    runner::putOnLayer(*fx, go->layer());
                // The numbers must match the draw in duelWon: 0 left, 1 down, 2 right. A button
                // with another name leaves selectButton as it was, yet still uses up the choice.
                if (go->name() == "left")
                    selectButton = 0;
                else if (go->name() == "down")
                    selectButton = 1;
                else if (go->name() == "right")
                    selectButton = 2;
                engine::log::info("GameEnd2: chose " + go->name());
                // Hiding the buttons after the first pick makes the choice final.
                hideChoices();
            }
        }
    }
    if (m_time < 99)
        m_time += world().time().unscaledDeltaTime;
}

// Pays out the run: with 50 money and a record of 123.7 m the player ends with 173. The state
// moves to MENU so that another press can't pay again.
void GameEnd2::lost() {
    MainData* main = MainData::Handle();
    Global& global = Global::H();
    if (main)
        main->SetMovey(float(runner::moneyAfterLoss(main->GetMoney(), global.Record)));
    runner::showInterstitialIfLoaded();
    m_state = STATE::MENU;
    if (world().hasTemplate(kNicknamePopup)) {
        // In front of the interface camera, which looks at the interface far below the road.
        const engine::Camera* cam = miniCam.get();
        const engine::Vec3 eye = cam ? cam->transform().position() : engine::Vec3{0, 0, -10};
        Global::AddPop(kNicknamePopup, eye + kPopupAhead);
        // With the popup open the screen stays. The title is then reached through ScoreReport.
        return;
    }
    // Until the nickname popup exists the run's money is kept and the player goes back to the title.
    engine::log::info("GameEnd2: no nickname popup yet: back to the title");
    world().loadScreen("title");
}

void GameEnd2::ScoreReport(bool isOK) {
    if (isOK)
        runner::showLeaderboard(world(), "zelvaran.board");
    world().loadScreen("title");
}
