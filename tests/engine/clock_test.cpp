// The clocks under frames of zero, bad or stopped time: nothing turns NaN or infinite. The wall clock:
// the frames' own time in a headless world, the clock it is given otherwise.
#include "platform/engine/Animation.h"
#include "platform/engine/Audio.h"
#include "platform/engine/Particles.h"
#include "platform/engine/testkit/TestKit.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <memory>

namespace engine {
namespace {

bool finite(Vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

TEST(Clocks, StayFiniteForZeroBadAndStoppedFrames) {
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    constexpr float kInf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* what;
        float dt;
        float timeScale;
        double time;         // game clock after five frames
        double unscaledTime; // unscaled clock after five frames
    };
    // Five frames of 0.1 s advance the unscaled clock to 0.5, while a time scale of 0 or NaN holds
    // the game clock at 0. A bad frame length counts as zero on both clocks.
    const Case cases[] = {
        {"zero frames", 0, 1, 0, 0},
        {"time scale 0", 0.1f, 0, 0, 0.5},
        {"NaN frames count as zero", kNaN, 1, 0, 0},
        {"infinite frames count as zero", kInf, 1, 0, 0},
        {"negative frames count as zero", -0.1f, 1, 0, 0},
        {"a NaN time scale stops the game clock", 0.1f, kNaN, 0, 0.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testkit::TestWorld kit;
        World& world = kit.world();
        world.setTimeScale(c.timeScale);

        Object& o = world.createObject("moving");
        auto clip = std::make_shared<AnimationClip>("slide", 1.0f, WrapMode::PingPong);
        clip->addTrack("", AnimatedProperty::PositionX, AnimationCurve::linear(0, 0, 1, 10));
        o.addComponent<Animation>().addClip(clip);
        ParticleSettings settings;
        settings.burstCount = 3;
        settings.gravity = {0, -9.8f, 0};
        ParticleEffect& particles = o.addComponent<ParticleEffect>(settings);
        AudioClip& sound = world.createAsset<AudioClip>("hum", 1.0f);
        AudioSource& audio = o.addComponent<AudioSource>();
        audio.setClip(sound);
        audio.setLoop(true);
        audio.play();
        bool waited = false;
        // The flag is passed as a parameter, not captured. A coroutine keeps its parameters in its
        // own frame, but captures would live in the temporary lambda, which is gone when this
        // statement ends, before the routine resumes.
        audio.startRoutine([](bool& flag) -> Routine {
            co_await waitSeconds(0.05);
            flag = true;
        }(waited));

        for (int i = 0; i < 5; ++i)
            world.step(c.dt);

        const Time& t = world.time();
        EXPECT_DOUBLE_EQ(t.time, c.time);
        // Needs a tolerance, since 0.1f is not exactly 0.1 and the difference adds up over five
        // frames.
        EXPECT_NEAR(t.unscaledTime, c.unscaledTime, 1e-6);
        // The casts give the braced list a single element type, without which the loop would not
        // compile. timeScale is included because the NaN that was set must not be readable here.
        for (double v : {double(t.deltaTime), double(t.unscaledDeltaTime), double(t.smoothDeltaTime),
                         double(t.timeScale), t.realtimeSinceStartup}) {
            EXPECT_TRUE(std::isfinite(v));
            EXPECT_GE(v, 0);
        }
        // The game clock stays at 0 in these cases, so the 0.05 s wait must not end, even where
        // 0.5 s of unscaled time have passed.
        EXPECT_EQ(waited, c.time > 0);
        EXPECT_TRUE(finite(o.transform().localPosition()));
        EXPECT_TRUE(std::isfinite(audio.time()));
        EXPECT_TRUE(std::isfinite(particles.time()));
        // No game time passes, so the burst of three neither ages out nor grows. The assertion
        // also keeps the loop below from passing on an empty list.
        ASSERT_EQ(particles.particles().size(), 3u);
        for (const Particle& p : particles.particles())
            EXPECT_TRUE(finite(p.position) && finite(p.velocity) && std::isfinite(p.age));
    }
}

TEST(Clocks, TheWallClockIsTheFramesUntilOneIsGiven) {
    testkit::TestWorld kit;
    World& world = kit.world();
    world.setTimeScale(0); // a held game clock does not hold the wall
    for (int i = 0; i < 4; ++i)
        world.step(0.25f);
    // 0.25 is exact in binary, so four frames add up to exactly 1.
    EXPECT_DOUBLE_EQ(world.wallSeconds(), 1.0);
    double wall = 42;
    // Captures wall by reference, so later assignments show without setting the clock again; wall
    // must outlive its use as the clock.
    world.setWallClock([&] { return wall; });
    EXPECT_DOUBLE_EQ(world.wallSeconds(), 42);
    world.step(0.25f);
    EXPECT_DOUBLE_EQ(world.wallSeconds(), 42) << "frames no longer move it";
    wall = 50;
    EXPECT_DOUBLE_EQ(world.wallSeconds(), 50) << "read when asked";
    world.setWallClock(nullptr);
    // Five frames of 0.25 s: the frames' own time went on counting during the step taken under the
    // given clock.
    EXPECT_DOUBLE_EQ(world.wallSeconds(), 1.25);
}

} // namespace
} // namespace engine
