// RunRules.cpp — the runner's rules.
#include "runner/RunRules.h"

#include <algorithm>
#include <cmath>

namespace runner {

namespace {
constexpr float kPi = 3.14159265358979f;
}

float drainMeter(float value, float gameDelta) {
    return value < 1 ? 0 : std::max(0.0f, value - gameDelta);
}

float groundTarget(float hp) {
    return hp * kGroundPerHp + kGroundBaseSpeed;
}

float distanceStep(float groundSpeed, float gameDelta) {
    return groundSpeed / kUnitsPerMetre * gameDelta;
}

float enemyTopSpeed(float length) {
    return std::min(length / 50 + 10, 30.0f);
}

float spotAngle(float mp) {
    return mp * 0.16f + 10;
}

Gap judgeGap(float gap) {
    if (gap < 0)
        return Gap::Caught;
    return gap < kDangerGap ? Gap::Danger : Gap::Safe;
}

GITEMTYPE itemKindFor(int r) {
    r = std::clamp(r, 0, 99);
    if (r < 60)
        return GITEMTYPE::HP;
    if (r < 75)
        return GITEMTYPE::MP;
    if (r < 85)
        return GITEMTYPE::STONE;
    if (r < 90)
        return GITEMTYPE::SKULL;
    if (r < 93)
        return GITEMTYPE::SHOES;
    if (r < 95)
        return GITEMTYPE::GHOST;
    return GITEMTYPE::DOLL;
}

int itemFrameFor(GITEMTYPE type, int hpFrame) {
    switch (type) {
    case GITEMTYPE::HP:
        return std::clamp(hpFrame, 0, 5);
    case GITEMTYPE::MP:
        return 6;
    case GITEMTYPE::SHOES:
        return 7;
    case GITEMTYPE::DOLL:
        return 8;
    case GITEMTYPE::STONE:
        return 9;
    case GITEMTYPE::GHOST:
        return 10;
    default:
        return -1;
    }
}

ItemDraw drawItem(engine::Random& random) {
    ItemDraw draw;
    draw.type = itemKindFor(random.Int(0, 99));
    const int hpFrame = draw.type == GITEMTYPE::HP ? random.Int(0, 5) : 0;
    draw.subid = itemFrameFor(draw.type, hpFrame);
    return draw;
}

engine::Vec3 respawnPlace(engine::Random& random) {
    const float z = float(random.Int(3000, 3599));
    const float x = float(random.Int(-200, 199));
    return {x, 0, z};
}

ItemOutcome eatItem(GITEMTYPE type, int subid, RunMeters& meters, engine::Random& random) {
    constexpr std::string_view kOk = "sound/ok";
    ItemOutcome out;
    switch (type) {
    case GITEMTYPE::HP: {
        const int s = std::clamp(subid, 0, 5);
        meters.hp = std::min(kMeterMax, meters.hp + float(s + 3));
        out.money = 5 * s + 5;
        out.sound = kOk;
        break;
    }
    case GITEMTYPE::MP:
        meters.mp = std::min(kMeterMax, meters.mp + 10);
        out.money = 10;
        out.sound = kOk;
        break;
    case GITEMTYPE::STONE:
        meters.hp = std::max(0.0f, meters.hp - float(random.Int(10, 24)));
        out.stopsGround = true;
        out.sound = "sound/gm05";
        break;
    case GITEMTYPE::SKULL:
        out.endsRun = true;
        break;
    case GITEMTYPE::SHOES:
        meters.hp = kMeterMax;
        out.money = 15;
        out.sound = kOk;
        break;
    case GITEMTYPE::GHOST:
        if (meters.isDoll) {
            meters.isDoll = false;
            out.dollChanged = true;
        } else {
            meters.hp = 0;
            out.stopsGround = true;
            out.sound = "sound/gm01";
        }
        break;
    case GITEMTYPE::DOLL:
        if (!meters.isDoll) {
            meters.isDoll = true;
            out.dollChanged = true;
        }
        out.money = 20;
        out.sound = kOk;
        break;
    case GITEMTYPE::END:
        break;
    }
    return out;
}

bool duelWon(int selectButton, engine::Random& random) {
    return random.Int(0, 2) == selectButton;
}

engine::Vec3 goodFlight(float x, float tposZ, float t) {
    return {x, std::sin(t * kPi) * 100, tposZ + std::sin(t * kPi / 2) * 1000};
}

int moneyAfterLoss(int money, float record) {
    return money + int(record);
}

engine::Vec2 clampToRadius(engine::Vec2 mid, engine::Vec2 end, float maxDistance) {
    const engine::Vec2 d = end - mid;
    const float len = std::sqrt(d.x * d.x + d.y * d.y);
    if (len <= maxDistance)
        return end;
    return mid + d * (maxDistance / len);
}

} // namespace runner
