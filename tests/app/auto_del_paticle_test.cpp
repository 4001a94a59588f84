// AutoDelPaticle removes its object once the particle effect there has finished, and not before.
#include "app/AutoDelPaticle.h"
#include "platform/engine/Object.h"
#include "platform/engine/Particles.h"
#include "platform/engine/testkit/TestKit.h"

#include <gtest/gtest.h>

namespace {

// Checks that a component removes its own object, children included, once the particle effect
// beside it has died. shortBurst() releases three particles at once and emits no more; they live
// 0.5 s, so the effect outlasts its 0.25 s duration. The tests step the world and watch through
// engine::Ref, which turns false when its object is destroyed.
engine::ParticleSettings shortBurst() {
    engine::ParticleSettings s;
    s.looping = false;
    s.duration = 0.25f;
    s.startLifetime = 0.5f;
    s.emissionRate = 0;
    s.burstCount = 3;
    return s;
}

TEST(AutoDelPaticleTest, DestroysTheObjectAfterTheFrameInWhichTheEffectDied) {
    engine::testkit::TestWorld t;
    engine::Object& o = t.world().createObject("fx");
    engine::Object& child = t.world().createObject("spark", &o.transform());
    auto& effect = o.addComponent<engine::ParticleEffect>(shortBurst());
    o.addComponent<AutoDelPaticle>();
    engine::Ref<engine::Object> alive(o), part(child);
    int frames = 0;
    // The cap ends the loop if the object is never removed.
    while (alive && frames < 200) {
        // Read before the step, because the step may destroy the effect along with its object.
        const bool wasAlive = effect.isAlive();
        t.step();
        ++frames;
        if (alive) {
            ASSERT_TRUE(wasAlive) << "kept one frame after the effect died";
        }
    }
    EXPECT_FALSE(alive);
    EXPECT_FALSE(part);
    // The last particle dies at 0.5 s (the burst at 0); the object goes in that frame's end.
    EXPECT_NEAR(frames * t.frameSeconds(), 0.5, 2 * t.frameSeconds());
}

// An object without an effect has nothing to wait for and must be kept, not treated as finished.
TEST(AutoDelPaticleTest, KeepsObjectsWhoseEffectLivesOrThatHaveNone) {
    engine::testkit::TestWorld t;
    engine::Object& looping = t.world().createObject("loop");
    engine::ParticleSettings endless = shortBurst();
    endless.looping = true;
    looping.addComponent<engine::ParticleEffect>(endless);
    looping.addComponent<AutoDelPaticle>();
    engine::Object& bare = t.world().createObject("bare");
    bare.addComponent<AutoDelPaticle>();
    engine::Ref<engine::Object> a(looping), b(bare);
    t.stepSeconds(2);
    EXPECT_TRUE(a);
    EXPECT_TRUE(b);
    looping.getComponent<engine::ParticleEffect>()->stop();
    // Particles already out may live another 0.5 s after stop(), so one second is enough.
    t.stepSeconds(1);
    EXPECT_FALSE(a) << "gone once stopped and its particles are dead";
    EXPECT_TRUE(b);
}

} // namespace
