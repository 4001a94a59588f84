// EnemyAni.h — the pursuing enemy of the runner: it plays its entry clip where it first stands, then runs,
// easing toward its top speed and adding up its own distance, which the runner's once-a-second check
// compares with the distance run.
//
// A component beside a sprite animation (sprites::SpriteAnimation) on the enemy's object. The animation
// holds the entry clip as its default and the clip "run"; `an_pos` are the two places it is drawn toward
// (entry, running), layout values. Speeds are m/s, distances metres; the speed eases and the distance grows
// by game time, the drawn place by unscaled frame time. Without an animation the enemy never starts
// running.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/EngineObject.h"
#include "platform/engine/Types.h"

#include <array>
#include <string>

namespace sprites {
class SpriteAnimation;
class TextSprite;
} // namespace sprites

class EnemyAni : public engine::Copyable<EnemyAni> {
public:
    engine::Ref<sprites::SpriteAnimation> anm; // its animation (found at start)
    std::string an_name;                       // the current clip's name
    std::array<engine::Vec3, 2> an_pos{};      // 0: where it stands during its entry, 1: while running
    engine::Vec3 pos{0};                       // the local position it is drawn toward
    bool isRun = false;
    engine::Ref<sprites::TextSprite> meter; // shows the gap
    float speed = 0;                        // m/s
    float maxspeed = 0;                     // m/s
    float length = 0;                       // its distance, metres
    int count = 0;                          // 8 once running; nothing reads it

    void SetLenth(float len) { length = len; }
    // The gap to the distance run `mlen`: shown as "#0.00m"; the top speed follows the enemy's distance.
    float SetMeter(float mlen);

    void setEntryPosition(engine::Vec3 p) { an_pos[0] = p; }
    void setRunPosition(engine::Vec3 p) { an_pos[1] = p; }

protected:
    void Start() override;
    void Update() override;

private:
    std::u16string shown_; // the meter's text, kept so showing it allocates nothing
};
