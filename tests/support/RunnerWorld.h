// RunnerWorld.h — a headless runner screen made in code around the application object: the world camera
// looking down the ground, the interface camera, the ground ("LAND", with its collider and the spotlight
// rig), the enemy, one item ("GITEM") and the runner's controller wired to them, plus counting stand-ins
// for the screens the runner leaves for. The enemy has no animation, so it runs only when a test says so.
#pragma once

#include "app/Global.h"
#include "app/MainData.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Light.h"
#include "platform/engine/Object.h"
#include "platform/engine/Physics.h"
#include "platform/engine/Transform.h"
#include "platform/skeletal/SkeletonData.h"
#include "platform/skeletal/SkeletonPlayer.h"
#include "platform/sprites/BorderedSprite.h"
#include "platform/sprites/Sprite.h"
#include "platform/sprites/TextSprite.h"
#include "runner/EnemyAni.h"
#include "runner/GItem.h"
#include "runner/GameMain2.h"
#include "runner/Land.h"
#include "support/MainDataFixture.h"

#include <map>
#include <string>

namespace support {

class RunnerWorld {
public:
    static constexpr float kGroundLength = 1000;

    RunnerWorld() {
        for (const char* name : {"game2end", "menu", "game2"})
            world().registerScreen(name, [this, name](engine::World&) { ++loads[name]; });
        world().setScreenSize(320, 480);
        app.start();
        app.kit.step();                // the application object's first screen ("title") comes and goes
        app.main->SetAspect(320, 480); // as the title screen leaves it
    }

    engine::World& world() { return app.world(); }
    engine::testkit::TestWorld& kit() { return app.kit; }
    MainData& main() { return *app.main; }

    // Makes the screen's objects; the controller starts with the next frame. hp and mp as a layout gives.
    GameMain2& build(float hp = 60, float mp = 50) {
        engine::World& w = world();
        engine::Object& camObject = w.createObject("gameCam");
        camObject.transform().setPosition({0, 300, -300});
        camObject.transform().setEulerAngles({25, 0, 0});
        gameCam = &camObject.addComponent<engine::Camera>();
        gameCam->farClipPlane = 8000;
        engine::Object& uiObject = w.createObject("miniCam");
        uiObject.transform().setPosition({0, 0, -100000}); // far from the world: its rays see no ground
        miniCam = &uiObject.addComponent<engine::Camera>();
        miniCam->orthographic = true;
        miniCam->orthographicSize = 240;

        engine::Object& rig = w.createObject("light");
        rig.transform().setPosition({0, 200, 0});
        engine::Object& spotObject = w.createObject("spot", &rig.transform());
        spot = &spotObject.addComponent<engine::Light>();

        engine::Object& ground = w.createObject("land");
        ground.setTag("LAND");
        ground.transform().setPosition({0, 0, kGroundLength});
        engine::BoxCollider& box = ground.addComponent<engine::BoxCollider>();
        box.size = {400, 0, 12000};
        land = &ground.addComponent<Land>();
        land->length = kGroundLength;
        land->sy = 200;
        land->zindong = 10;
        land->light = &rig;

        engine::Object& enemyObject = w.createObject("enemy");
        enemy = &enemyObject.addComponent<EnemyAni>();
        enemy->meter = &w.createObject("meter").addComponent<sprites::TextSprite>();

        engine::Object& itemObject = w.createObject("item");
        itemObject.setTag("GITEM");
        itemObject.transform().setPosition({0, 0, 2500});
        itemObject.addComponent<engine::BoxCollider>().size = {60, 60, 0};
        item = &itemObject.addComponent<GItem>();
        item->gameCam = gameCam;
        item->land = land;

        engine::Object& screen = w.createObject("game2");
        runner = &screen.addComponent<GameMain2>();
        runner->miniCam = miniCam;
        runner->gameCam = gameCam;
        runner->next = &w.createObject("next").addComponent<sprites::TextSprite>();
        runner->light = &rig;
        runner->land = land;
        runner->ema = enemy;
        runner->uihp = &w.createObject("uihp").addComponent<sprites::BorderedSprite>();
        runner->uimp = &w.createObject("uimp").addComponent<sprites::BorderedSprite>();
        runner->mDoll = &w.createObject("mDoll").addComponent<sprites::Sprite>();
        heart = &w.createObject("heart").addComponent<skeletal::SkeletonPlayer>();
        heart->skeleton(&heartSkeleton());
        runner->mHeart = heart;
        runner->hp = hp;
        runner->mp = mp;
        return *runner;
    }

    // A heart of one bone with the runner's two one-beat clips: 0 calm (1 s), 1 fast (0.4 s).
    skeletal::SkeletonData& heartSkeleton() {
        auto& s = world().createAsset<skeletal::SkeletonData>();
        s.bones.push_back({"root", -1, {}});
        s.parents.push_back(-1);
        for (const auto& [name, seconds] : {std::pair{"calm", 1.0f}, std::pair{"fast", 0.4f}}) {
            skeletal::ClipData clip;
            clip.name = name;
            clip.duration = seconds;
            clip.timelines.push_back(
                {0, skeletal::Channel::Scale, {{0, {1, 1}}, {seconds / 2, {1.2f, 1.2f}}}});
            s.clips.push_back(clip);
        }
        return s;
    }

    // The screen point the world camera sees a world point at.
    engine::Vec2 onScreen(engine::Vec3 p) const {
        const engine::Vec3 s = gameCam->worldToScreenPoint(p);
        return {s.x, s.y};
    }

    MainDataFixture app;
    std::map<std::string, int> loads;
    engine::Camera* gameCam = nullptr;
    engine::Camera* miniCam = nullptr;
    engine::Light* spot = nullptr;
    Land* land = nullptr;
    EnemyAni* enemy = nullptr;
    GItem* item = nullptr;
    GameMain2* runner = nullptr;
    skeletal::SkeletonPlayer* heart = nullptr;
};

} // namespace support
