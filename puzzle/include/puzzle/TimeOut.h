// TimeOut.h — the test's timer bar: a clipping plane that widens by clipSpeed per second of game time over
// the looping bar clip "an_timecount". SetTime(s) makes it reach 51 units in s seconds (and the stripes
// run 1/s as fast); it keeps widening and ends nothing. Main thread only.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/EngineObject.h"

namespace sprites {
class ClippingPlane;
class SpriteAnimation;
} // namespace sprites

class TimeOut : public engine::Component {
public:
    static constexpr float kFullWidth = 51;

    engine::Ref<sprites::ClippingPlane> clip;
    engine::Ref<sprites::SpriteAnimation> exa;
    float maxtime = 0;   // the clip's current width
    float clipSpeed = 0; // width gained per second

    void SetTime(float ats);

protected:
    void Start() override;
    void Update() override;
};
