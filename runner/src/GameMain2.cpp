// GameMain2.cpp — the runner screen's controller.
#include "runner/GameMain2.h"

#include "app/Global.h"
#include "app/MainData.h"
#include "app/NumberFormat.h"
#include "platform/engine/Camera.h"
#include "platform/engine/EngineMath.h"
#include "platform/engine/Input.h"
#include "platform/engine/Light.h"
#include "platform/engine/Log.h"
#include "platform/engine/Object.h"
#include "platform/engine/Physics.h"
#include "platform/engine/Transform.h"
#include "platform/engine/World.h"
#include "platform/skeletal/SkeletonPlayer.h"
#include "platform/sprites/BorderedSprite.h"
#include "platform/sprites/Sprite.h"
#include "platform/sprites/TextSprite.h"
#include "runner/AdsSeam.h"
#include "runner/EnemyAni.h"
#include "runner/GItem.h"
#include "runner/Land.h"
#include "runner/RunRules.h"
#include "runner/ShowText.h"
#include "runner/WorldLayer.h"

#include <cmath>

namespace {

constexpr float kUiPickDistance = 1000;
constexpr float kWorldPickDistance = 5000;
constexpr float kLowestLightPitch = 4; // degrees: the light never looks above the ground's horizon
constexpr float kStarSpin = 3.6f;      // radians per second of game time
constexpr float kRadToDeg = 57.2957795f;

// The static inside the function is made on first use, so it doesn't depend on the order in which
// other globals are set up.
engine::Ref<GameMain2>& running() {
    static engine::Ref<GameMain2> instance;
    return instance;
}

// With no application object the game time is 0: meters, distance and the star's spin stand still
// while input goes on working.
float gameDelta() {
    const MainData* main = MainData::Handle();
    return main ? main->TimeDelta : 0;
}

void play(std::string_view clip) {
    if (MainData* main = MainData::Handle())
        main->PlayClip(nullptr, clip);
}

} // namespace

GameMain2* GameMain2::H() {
    return running().get();
}

void GameMain2::OnCreate() {
    // Registered at creation, ahead of Start, so H() already finds this screen when other
    // components start.
    running() = this;
    // Opened on its own (the program's --screen), the run makes the application object the title would
    // have made, with the design aspect; after the title it finds the one that lives on.
    if (!world().find("MainDataFile"))
        if (engine::Object* made = world().instantiate("MainDataFile")) {
            made->setName("MainDataFile");
            if (MainData* main = MainData::Handle())
                main->SetAspect(kDesignWidth, kDesignHeight);
        }
}

void GameMain2::OnDestroy() {
    // A following screen may have registered itself before this one is destroyed; the test keeps
    // its entry from being wiped.
    if (running().get() == this)
        running() = nullptr;
}

// Sets up either a new run or one continued after a won duel. The distance and hp of a continued
// run come from Global, where GameOver left them; the light meter mp is not carried over.
void GameMain2::Start() {
    runner::loadInterstitial();
    openScreen(true);
    m_state = STATE::LOGO;
    m_count = 20;
    openFade();
    if (sprites::Sprite* doll = mDoll.get())
        doll->object().setActive(false);
    MainData* main = MainData::Handle();
    Global& global = Global::H();
    EnemyAni* enemy = ema.get();
    if (main && main->isRestart) {
        engine::log::info("GameMain2: the run goes on from " + app::formatNumber(global.Record, "#0.00m"));
        main->AddMovey(runner::kRestartBonus);
        score = global.Record;
        showDistance();
        // With a record of 350 m the enemy starts at 250 m. The gap of 100 is Safe, so a continued
        // run opens calm.
        if (enemy)
            enemy->SetLenth(score - runner::kRestartEnemyBehind);
        hp = global.mHP;
    } else {
        engine::log::info("GameMain2: a new run");
        if (main)
            main->SetMovey(0);
        if (enemy)
            enemy->SetLenth(runner::kNewRunEnemyLength);
    }
    // The check's first pass comes once the enemy has its starting distance, so a run never opens with a
    // false alarm at a gap of 0.
    startRoutine(DrawScore());
    play("sound/gm03");
}

void GameMain2::showDistance() {
    if (sprites::TextSprite* t = next.get())
        runner::showText(*t, app::formatNumber(score, "#.00m"), shown_);
}

// The state decides only the first part. Escape, the heartbeat, touch and the star are handled in
// every state, in that order.
void GameMain2::Update() {
    switch (m_state) {
    case STATE::LOGO:
        m_time = 0;
        m_state = STATE::RUN;
        if (sprites::TextSprite* t = next.get())
            runner::showText(*t, app::formatNumber(m_count, "#0.0m"), shown_);
        break;
    case STATE::TITLE:
        if (m_time < 99)
            m_time += world().time().unscaledDeltaTime;
        break;
    case STATE::RUN: {
        const float dt = gameDelta();
        // The meters drain before anything reads them, so the ground's target and both bars show
        // this frame's values.
        hp = runner::drainMeter(hp, dt);
        mp = runner::drainMeter(mp, dt);
        Land* ground = land.get();
        if (ground)
            ground->SetSpeed(hp * runner::kGroundPerHp);
        if (sprites::BorderedSprite* bar = uihp.get())
            bar->width(hp);
        if (sprites::BorderedSprite* bar = uimp.get())
            bar->width(mp);
        if (ground) {
            // The distance uses the speed before Run eases it. At 1024 units/s a 0.1 s frame adds
            // 1 metre.
            score += runner::distanceStep(ground->speed, dt);
            ground->Run();
        }
        break;
    }
    case STATE::END:
        m_state = STATE::LOGO;
        break;
    default:
        break;
    }

    if (world().input().keyDown(engine::Key::Escape)) {
        world().loadScreen("title");
        return;
    }
    // A new beat starts only when the last one has ended, so the clip's length sets the pace. The
    // sound belongs to beats started here; those DrawScore starts on a change of danger are
    // silent.
    if (skeletal::SkeletonPlayer* heart = mHeart.get(); heart && !heart->IsPlaying()) {
        heart->Play(isDanger ? 1 : 0);
        play("sound/heartbeat");
    }
    // touch() returns false only for a press that hit neither interface nor world, and the star
    // then rests for that frame.
    if (!touch())
        return;
    if (sprites::Sprite* star = mStar.get()) {
        // Only a point the world camera shows can find an item: one off the screen (or behind the
        // camera) would pick what passes unseen below the view.
        if (const engine::Camera* view = gameCam.get()) {
            const engine::Vec3 p = view->worldToScreenPoint(star->transform().position());
            const engine::Rect r = view->pixelRect();
            if (p.z > 0 && p.x >= r.x && p.x < r.x + r.width && p.y >= r.y && p.y < r.y + r.height)
                pickWorld({p.x, p.y}, false);
        }
        // 3.6 radians is about 206 degrees, so a 0.02 s frame turns the star by roughly 4.1
        // degrees. Being game time, it stops with the game.
        star->transform().rotate({0, 0, -1}, kStarSpin * gameDelta() * kRadToDeg);
    }
}

// A press is offered to the interface first and reaches the world only if nothing there was hit.
// Pressing ground or an item sets bRepeat, and later frames then move the star and steer the light
// until the button is released.
bool GameMain2::touch() {
    const engine::Input& input = world().input();
    const bool scenePress = input.pressTakenBy() == engine::PressTaker::Scene;
    // New presses count only while the run is on, so nothing can be pressed again after
    // fourButtonGuess has moved to MENU.
    if (input.buttonDown(0) && scenePress && m_state == STATE::RUN) {
        engine::RaycastHit hit;
        if (engine::Object* ui = GetClickedObjectLen(hit, input.pointer(), miniCam.get(), kUiPickDistance)) {
            engine::log::info("GameMain2: touched " + ui->tag());
            if (ui->compareTag("START")) {
                play("sound/select");
                world().loadScreen("menu");
            } else if (ui->compareTag("GAMEEXIT")) {
                world().loadScreen("title");
            } else if (ui->compareTag("FBUTTON")) {
                fourButtonGuess(*ui);
            } else if (ui->compareTag("LAND") || ui->compareTag("GITEM")) {
                bRepeat = true;
                mRepeatType = REPEATTYPE::LIGHT;
            }
            return true;
        }
        engine::Object* hitWorld =
            GetClickedObjectLen(hit, input.pointer(), gameCam.get(), kWorldPickDistance);
        if (!hitWorld)
            return false;
        if (hitWorld->compareTag("LAND") || hitWorld->compareTag("GITEM")) {
            bRepeat = true;
            mRepeatType = REPEATTYPE::LIGHT;
        }
        // The tag alone is not enough: an object tagged GITEM may lack the component, and then
        // nothing is eaten.
        if (hitWorld->compareTag("GITEM"))
            if (GItem* item = hitWorld->getComponent<GItem>())
                item->Eat(*this);
    } else if (input.buttonUp(0)) {
        bRepeat = false;
    } else if (bRepeat) {
        if (const engine::Camera* ui = miniCam.get()) {
            // Only x and y are used; SetStar gives the star its own fixed depth.
            const engine::Vec3 p = ui->screenToWorldPoint({input.pointer().x, input.pointer().y, 0});
            SetStar({p.x, p.y});
        }
        if (mRepeatType == REPEATTYPE::LIGHT)
            pickWorld(input.pointer(), true);
    }
    return true;
}

// Shared by the held finger, which steers, and the star, which doesn't. An item under the point is
// eaten and ends the call, so the light turns only toward things that aren't items.
void GameMain2::pickWorld(engine::Vec2 screen, bool steer) {
    engine::RaycastHit hit;
    engine::Object* found = GetClickedObjectLen(hit, screen, gameCam.get(), kWorldPickDistance);
    if (!found)
        return;
    if (found->compareTag("GITEM")) {
        if (GItem* item = found->getComponent<GItem>())
            item->Eat(*this);
        return;
    }
    engine::Object* rig = light.get();
    if (!steer || !rig)
        return;
    rig->transform().lookAt(hit.point);
    engine::Vec3 angles = rig->transform().localEulerAngles();
    // lookAt may leave the light almost level when the point is far off. A pitch of 1.5 degrees is
    // raised to 4, and the other two angles stay as lookAt set them.
    if (angles.x < kLowestLightPitch) {
        angles.x = kLowestLightPitch;
        rig->transform().setLocalEulerAngles(angles);
    }
}

void GameMain2::fourButtonGuess(engine::Object& button) {
    play("sound/select");
    engine::Vec3 at = button.transform().position();
    at.z -= 1;
    if (engine::Object* fx = world().instantiate("fx/menu_fx", at))
        runner::putOnLayer(*fx, button.layer());
    Global::SetBlack("gblack", {0, 0, 400});
    // Leaving RUN stops the drain, the ground and the distance while the guess is on screen.
    m_state = STATE::MENU;
    const int a = world().random().Int(0, 3);
    // The guess's result object belongs to the test game; this screen only draws and logs the outcome.
    static constexpr std::string_view kButtons[] = {"menu1", "menu2", "menu3", "menu4"};
    // The position in kButtons is the number compared with the draw: "menu3" matches when a is 2.
    for (int k = 0; k < 4; ++k)
        if (button.name() == kButtons[k])
            engine::log::info("GameMain2: guess " + std::string(kButtons[k]) +
                              (a != k ? " failed" : " matched"));
}

void GameMain2::SetStar(engine::Vec2 pos) {
    mStarTime = 1;
    if (sprites::Sprite* star = mStar.get())
        star->transform().setPosition({pos.x, pos.y, 10});
}

// The cone narrows as mp drains, from 26 degrees at 100 to 10 at 0. DrawScore calls this once a
// second, so the angle changes in small steps.
void GameMain2::SetLight() {
    engine::Object* rig = light.get();
    engine::Light* spot = rig ? rig->getComponentInChildren<engine::Light>() : nullptr;
    if (spot)
        spot->spotAngle = runner::spotAngle(mp);
}

// The once-a-second check. Its first pass needs no wait, which is why Start launches it last. It
// waits in real time, so it goes on while game time stands still.
engine::Routine GameMain2::DrawScore() {
    while (isGameRun) {
        showDistance();
        SetLight();
        if (EnemyAni* enemy = ema.get()) {
            // SetMeter also updates the enemy's label and its top speed, so skipping this call
            // would freeze both.
            const float gap = enemy->SetMeter(score);
            switch (runner::judgeGap(gap)) {
            case runner::Gap::Caught:
                GameOver();
                // This leaves only the switch. The loop itself ends after the next wait, because
                // GameOver has cleared isGameRun.
                break;
            case runner::Gap::Danger:
                // isDanger limits the alarm to the moment the gap falls below 50. Without it the
                // sound and the fast beat would restart every second.
                if (!isDanger) {
                    play("sound/gm01");
                    isDanger = true;
                    if (skeletal::SkeletonPlayer* heart = mHeart.get())
                        heart->Play(1);
                }
                break;
            case runner::Gap::Safe:
                if (isDanger) {
                    isDanger = false;
                    if (skeletal::SkeletonPlayer* heart = mHeart.get())
                        heart->Play(0);
                }
                break;
            }
        }
        co_await engine::waitRealSeconds(1);
    }
}

// Reached when the enemy catches up or when an eaten item ends the run. Record and mHP are what
// the duel screen works with: mHP decides whether a choice is offered, Record sets the payout, and
// a won duel brings both back to Start.
void GameMain2::GameOver() {
    engine::log::info("GameMain2: the run is over at " + app::formatNumber(score, "#0.00m"));
    isGameRun = false;
    Global& global = Global::H();
    global.Record = score;
    global.mHP = hp;
    world().loadScreen("game2end");
}
