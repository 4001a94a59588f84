// RunRules.h — the runner's rules as plain functions of plain values: the meters, the ground's and the
// enemy's speeds, the distance, the gap check, the item table with its effects, the duel's draw and the
// won duel's flight. The components (GameMain2, Land, EnemyAni, GItem, GameEnd2) call these; every draw
// comes from the engine::Random handed in, so a seeded world plays the same run every time.
#pragma once

#include "platform/engine/Random.h"
#include "platform/engine/Types.h"

#include <string_view>

// Item kinds, in the order of the game's item table.
enum class GITEMTYPE : int { HP = 0, MP = 1, STONE = 2, SKULL = 3, GHOST = 4, DOLL = 5, SHOES = 6, END = 7 };

namespace runner {

inline constexpr float kUnitsPerMetre = 102.4f;   // world units the ground moves per metre run
inline constexpr float kGroundBaseSpeed = 128;    // units/s the ground aims at with an empty run meter
inline constexpr float kGroundPerHp = 20;         // units/s more per point of the run meter
inline constexpr float kMeterMax = 100;           // both meters' ceiling
inline constexpr float kDangerGap = 50;           // metres: a smaller gap is danger
inline constexpr float kNewRunEnemyLength = -50;  // the enemy's distance at a new run's start
inline constexpr float kRestartEnemyBehind = 100; // metres the enemy starts behind a continued run
inline constexpr float kRestartBonus = 100;       // money a continued run gains
inline constexpr float kEnemyStartTopSpeed = 5;   // m/s, until the first check sets it

// A meter one frame on: 0 below 1, otherwise less the frame's game time. Never negative.
float drainMeter(float value, float gameDelta);
// The ground's target speed for a run meter: hp × 20 + 128 units/s.
float groundTarget(float hp);
// Metres run in one frame at a ground speed (units/s) over that frame's game time.
float distanceStep(float groundSpeed, float gameDelta);
// The enemy's top speed at its distance: min(length ÷ 50 + 10, 30) m/s.
float enemyTopSpeed(float length);
// The spot light's whole cone angle for the light meter: mp × 0.16 + 10 degrees.
float spotAngle(float mp);

// What the once-a-second check makes of the gap between the runner and the enemy (metres).
enum class Gap { Caught, Danger, Safe };
// Caught below 0 (exactly 0 is not caught), Danger below 50, Safe from 50.
Gap judgeGap(float gap);

// ---- items
struct ItemDraw {
    GITEMTYPE type = GITEMTYPE::HP;
    int subid = -1; // frame of "an_gitems"; -1 keeps the previous one (the skull shows its own child)
};
// The kind for a table roll r (0–99): 0–59 HP, 60–74 MP, 75–84 STONE, 85–89 SKULL, 90–92 SHOES,
// 93–94 GHOST, 95–99 DOLL. Rolls outside 0–99 are clamped into it.
GITEMTYPE itemKindFor(int r);
// The frame a kind shows; `hpFrame` is the HP item's own draw (0–5). SKULL gives -1 (no frame).
int itemFrameFor(GITEMTYPE type, int hpFrame);
// One re-spawn's draw: r = Int(0, 99), then for HP its frame Int(0, 5).
ItemDraw drawItem(engine::Random& random);
// Where a re-spawned item goes: depth Int(3000, 3599), then x Int(−200, 199), on the ground (y 0).
engine::Vec3 respawnPlace(engine::Random& random);

// The run's values an item changes.
struct RunMeters {
    float hp = 0;
    float mp = 0;
    bool isDoll = false;
};
// What collecting an item did beside changing the meters.
struct ItemOutcome {
    int money = 0;               // to add to the player's money (0: none)
    bool stopsGround = false;    // the ground's speed drops to 0 at once
    bool endsRun = false;        // the run is over
    bool dollChanged = false;    // isDoll changed: show or hide the doll indicator
    std::string_view sound = {}; // the effect to play ("sound/ok", …), empty for none
};
// Applies the effect of collecting an item of `type` showing frame `subid` (table in the item rules). The
// stone's damage is drawn from `random` (Int(10, 24)); nothing else draws.
ItemOutcome eatItem(GITEMTYPE type, int subid, RunMeters& meters, engine::Random& random);

// ---- the duel
// The enemy's draw c = Int(0, 2) against the player's choice (0 left, 1 down, 2 right, −1 none): a match
// wins. With no choice it never matches.
bool duelWon(int selectButton, engine::Random& random);
// The won duel's flight: the enemy's local position at time t (0–1) of its fling, from (x, 0, tposZ):
// height sin(t × 180°) × 100, depth tposZ + sin(t × 90°) × 1000.
engine::Vec3 goodFlight(float x, float tposZ, float t);
// The money after a lost duel's touch: money plus the whole metres of the record.
int moneyAfterLoss(int money, float record);

// ---- the stick
// `end` when it lies within maxDistance of `mid`, else the point at maxDistance from mid towards end.
engine::Vec2 clampToRadius(engine::Vec2 mid, engine::Vec2 end, float maxDistance);

} // namespace runner
