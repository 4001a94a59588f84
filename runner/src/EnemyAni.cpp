// EnemyAni.cpp — the pursuing enemy.
#include "runner/EnemyAni.h"

#include "app/MainData.h"
#include "app/NumberFormat.h"
#include "framework/anim/qzSpriteAnimationClip.h"
#include "platform/engine/EngineMath.h"
#include "platform/engine/Object.h"
#include "platform/engine/Transform.h"
#include "platform/engine/World.h"
#include "platform/sprites/SpriteAnimation.h"
#include "platform/sprites/TextSprite.h"
#include "runner/RunRules.h"
#include "runner/ShowText.h"

// The enemy's length is not reset here, because GameMain2::Start sets the starting distance
// itself.
void EnemyAni::Start() {
    anm = object().getComponent<sprites::SpriteAnimation>();
    if (sprites::SpriteAnimation* a = anm.get())
        if (qz2D::qzSpriteAnimationClip* clip = a->defaultClip.get())
            an_name = clip->name();
    pos = an_pos[0];
    isRun = false;
    speed = 0;
    maxspeed = runner::kEnemyStartTopSpeed;
}

void EnemyAni::Update() {
    engine::Transform& t = transform();
    // The lerp covers a share of what is left: at a 0.02 s frame, 4% of the way to pos. It uses
    // unscaled time, unlike the chase below.
    t.setLocalPosition(engine::math::lerp(t.localPosition(), pos, 2 * world().time().unscaledDeltaTime));
    if (isRun) {
        const MainData* main = MainData::Handle();
        const float gameDelta = main ? main->TimeDelta : 0;
        speed = engine::math::lerp(speed, maxspeed, gameDelta);
        length += speed * gameDelta;
    }
    sprites::SpriteAnimation* a = anm.get();
    // The chase begins when the opening animation ends. Later passes through here just start "run"
    // again.
    if (a && !a->isPlaying()) {
        an_name = "run";
        pos = an_pos[1];
        count = 8;
        isRun = true;
        a->play("run");
    }
}

// A positive gap means the runner leads: at 120 m against the enemy's 80 m it is 40. The top speed
// follows the enemy's own distance, not the gap, so 80 m gives 80 ÷ 50 + 10 = 11.6 m/s.
float EnemyAni::SetMeter(float mlen) {
    const float gap = mlen - length;
    if (sprites::TextSprite* m = meter.get())
        runner::showText(*m, app::formatNumber(gap, "#0.00m"), shown_);
    maxspeed = runner::enemyTopSpeed(length);
    return gap;
}
