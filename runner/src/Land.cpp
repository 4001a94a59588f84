// Land.cpp — the ground strip.
#include "runner/Land.h"

#include "app/MainData.h"
#include "app/NumberFormat.h"
#include "platform/engine/EngineMath.h"
#include "platform/engine/Object.h"
#include "platform/engine/Transform.h"
#include "platform/engine/World.h"
#include "platform/sprites/TextSprite.h"
#include "runner/RunRules.h"
#include "runner/ShowText.h"

#include <cmath>

void Land::Start() {
    SetSpeed(maxspeed);
}

void Land::SetSpeed(float s) {
    maxspeed = s + runner::kGroundBaseSpeed;
    sprites::TextSprite* label = speedfont.get();
    if (!label)
        return;
    // The label changes a few times a second at most; rewriting it only then keeps frames free of work.
    const int tenths = int(std::lround(speed / runner::kUnitsPerMetre * 10));
    if (tenths == shownTenths_)
        return;
    shownTenths_ = tenths;
    runner::showText(*label, app::formatNumber(float(tenths) / 10, "#00.0m/s"), shown_);
}

void Land::Run() {
    const MainData* main = MainData::Handle();
    const float gameDelta = main ? main->TimeDelta : 0;
    speed = engine::math::lerp(speed, maxspeed, gameDelta);
    if (engine::Object* rig = light.get()) {
        engine::Vec3 p = rig->transform().position();
        const float t = float(world().time().time);
        p.y = sy + engine::math::pingPong(t * zindong * 3, zindong);
        rig->transform().setPosition(p);
    }
    engine::Transform& t = transform();
    t.translate({0, 0, -speed * world().time().unscaledDeltaTime}, engine::Space::Self);
    if (t.position().z < 0)
        t.setPosition({0, 0, length});
}
