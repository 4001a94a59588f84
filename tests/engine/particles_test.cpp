/*
 * Runs ParticleEffect in small worlds and compares its particles, states and bounds with values
 * worked out by hand. A test fills a ParticleSettings and hands it to addComponent, which with
 * playOnAwake starts the effect and emits its burst at once, before any step. Stepping the world
 * then emits, moves, ages and removes particles, and the test reads the outcome from the effect.
 * Settings and the object's position therefore have to be in place before the component is added.
 * The last test leaves time alone and checks the list of effects the world keeps.
 */
#include "platform/engine/Particles.h"
#include "platform/engine/Random.h"
#include "platform/engine/World.h"
#include "platform/engine/testkit/TestKit.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <vector>

namespace engine {
namespace {

constexpr float kStep = 0.125f; // a binary fraction: durations and lifetimes end exactly on frames

// One second of emission at 16 per second (two per frame); each particle lives half a second.
ParticleSettings shortBurst() {
    ParticleSettings s;
    s.duration = 1;
    s.looping = false;
    s.startLifetime = 0.5f;
    s.emissionRate = 16;
    s.startSpeed = 2;
    return s;
}

// isPlaying() tells whether emission goes on, while isAlive() also counts particles still living,
// so a finished or stopped effect stays alive without playing until its last particle is gone.
TEST(ParticleEffect, AliveUntilTheLastParticleDies) {
    struct Check {
        int frame;
        bool alive;
        bool playing;
    };
    struct Case {
        const char* name;
        bool looping;
        int stopAfter; // frame after which stop() is called, 0 for never
        // Must be in ascending frame order: the loop steps forward only, and the frame count runs
        // on from one check to the next.
        std::vector<Check> checks;
    };
    // Once: emission ends at 1 s (frame 8); the particles of that frame die 0.5 s later (frame 12).
    // Stopped after frame 4 (0.5 s): its last particles die at 1 s (frame 8).
    const std::vector<Case> cases = {
        {"once",
         false,
         0,
         {{7, true, true}, {8, true, false}, {11, true, false}, {12, false, false}, {30, false, false}}},
        {"looping", true, 0, {{8, true, true}, {12, true, true}, {80, true, true}}},
        {"stopped", true, 4, {{4, true, false}, {7, true, false}, {8, false, false}, {30, false, false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testkit::TestWorld t(kStep);
        ParticleSettings settings = shortBurst();
        settings.looping = c.looping;
        auto& fx = t.world().createObject("fx").addComponent<ParticleEffect>(settings);
        int frame = 0;
        for (const Check& check : c.checks) {
            while (frame < check.frame) {
                std::size_t before = fx.particles().size();
                t.step();
                ++frame;
                if (frame == c.stopAfter)
                    fx.stop();
                // Testing stopAfter itself keeps out the cases that never stop, since with 0 every
                // frame would count as being after the stop. Once emission has ended the count may
                // stay or fall but not rise.
                if (c.stopAfter && frame > c.stopAfter) {
                    EXPECT_LE(fx.particles().size(), before) << "frame " << frame << ": emitted after stop";
                }
            }
            EXPECT_EQ(fx.isAlive(), check.alive) << "frame " << frame;
            EXPECT_EQ(fx.isPlaying(), check.playing) << "frame " << frame;
        }
    }
}

// The object goes when its effect has both played and run out of particles. The "never played"
// case has no particles either, yet its object has to stay.
TEST(ParticleEffect, DestroyWhenDoneRemovesTheObjectOnceItHasPlayedAndDied) {
    struct Case {
        const char* name;
        bool destroyWhenDone, playOnAwake, looping;
        bool existsAt11, existsAt13; // the last particles die at frame 12 (see above)
    };
    const Case cases[] = {
        {"one shot", true, true, false, true, false},
        {"kept", false, true, false, true, true},
        {"never played", true, false, false, true, true},
        {"looping never dies", true, true, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testkit::TestWorld t(kStep);
        ParticleSettings settings = shortBurst();
        settings.destroyWhenDone = c.destroyWhenDone;
        settings.playOnAwake = c.playOnAwake;
        settings.looping = c.looping;
        Object& o = t.world().createObject("fx");
        o.addComponent<ParticleEffect>(settings);
        Object& child = t.world().createObject("child", &o.transform());
        // The plain references o and child dangle once the effect has destroyed its object, so
        // these handles, which can still answer alive() afterwards, are asked instead.
        const Ref<Object> root(&o), below(&child);
        t.step(11);
        EXPECT_EQ(root.alive(), c.existsAt11);
        // Two more frames reach 13, one past the last death at 12, so the result does not hang on
        // whether the object goes in that very frame or the next.
        t.step(2);
        EXPECT_EQ(root.alive(), c.existsAt13);
        EXPECT_EQ(below.alive(), c.existsAt13) << "children go with it";
    }
}

TEST(ParticleEffect, NeverMoreThanMaxParticles) {
    struct Case {
        int burst;
        float rate;
        int max;
        std::size_t expected; // living after the first frames
    };
    // At kStep a rate of 10000 asks for 1250 particles per frame, against a cap of 25.
    const Case cases[] = {
        {50, 0, 10, 10},    // a burst larger than the cap
        {0, 10000, 25, 25}, // a rate that would overflow it in one frame
        {3, 0, 10, 3},      // under the cap nothing is lost
        {5, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "burst " << c.burst << ", rate " << c.rate << ", max " << c.max);
        testkit::TestWorld t(kStep);
        ParticleSettings s;
        s.burstCount = c.burst;
        s.emissionRate = c.rate;
        s.maxParticles = c.max;
        // Ten seconds outlast the four frames (0.5 s), so no particle dies and the count has to be
        // the same in each of them.
        s.startLifetime = 10;
        auto& fx = t.world().createObject("fx").addComponent<ParticleEffect>(s);
        for (int i = 0; i < 4; ++i) {
            t.step();
            EXPECT_EQ(fx.particles().size(), c.expected) << "frame " << i + 1;
        }
    }
}

TEST(ParticleEffect, ParticlesLeaveTheObjectAndStayInTheWorld) {
    // Directions are random; a fixed seed makes the run repeatable, and with it the check on their
    // sum at the end.
    Random::global().seed(7);
    testkit::TestWorld t(kStep);
    Object& parent = t.world().createObject("parent");
    parent.transform().setPosition({10, 0, 0});
    Object& o = t.world().createObject("fx", &parent.transform());
    // The emitter's world position is (10, 0, 0) + (0, 5, 0), the origin used below. It is set
    // before addComponent because the burst leaves from there at that moment.
    o.transform().setLocalPosition({0, 5, 0});
    ParticleSettings s;
    s.burstCount = 20;
    s.emissionRate = 0;
    s.startSpeed = 3;
    auto& fx = o.addComponent<ParticleEffect>(s);
    t.step(2);
    parent.transform().setPosition({-100, 0, 0}); // emitted particles must not follow
    t.step(2);

    const Vec3 origin{10, 5, 0};
    ASSERT_EQ(fx.particles().size(), 20u);
    Vec3 sum{0};
    for (const Particle& p : fx.particles()) {
        // The burst is four frames old here: 0.5 s at speed 3 puts each particle 1.5 from where it
        // was emitted, though the parent has since moved 110 units.
        EXPECT_NEAR(glm::length(p.position - origin), s.startSpeed * p.age, 1e-4f);
        EXPECT_NEAR(glm::length(p.velocity), s.startSpeed, 1e-4f);
        // Twenty equal unit vectors would add up to length 20, so a sum below 18 shows that the
        // directions differ.
        sum += glm::normalize(p.velocity);
    }
    // Random directions, not one shared one.
    EXPECT_LT(glm::length(sum), 20 * 0.9f);
}

TEST(ParticleEffect, GravityBendsEveryPath) {
    testkit::TestWorld t(kStep);
    ParticleSettings s;
    s.burstCount = 5;
    s.emissionRate = 0;
    s.startSpeed = 1;
    s.gravity = {0, -8, 0};
    auto& fx = t.world().createObject("fx").addComponent<ParticleEffect>(s);
    // Read before the first step: the burst already exists, and gravity has not acted on it yet.
    std::vector<Vec3> start;
    for (const Particle& p : fx.particles())
        start.push_back(p.velocity);
    t.step(4);
    // Starting and present velocities are paired by index below, so all five particles must still
    // be there.
    ASSERT_EQ(fx.particles().size(), start.size());
    for (std::size_t i = 0; i < start.size(); ++i) {
        Vec3 gained = fx.particles()[i].velocity - start[i];
        EXPECT_NEAR(gained.x, 0, 1e-5f);
        // After four frames the age is 0.5 s, so y has gained −8 · 0.5 = −4.
        EXPECT_NEAR(gained.y, s.gravity.y * fx.particles()[i].age, 1e-4f);
        EXPECT_NEAR(gained.z, 0, 1e-5f);
    }
}

TEST(ParticleEffect, ColourAndSizeFollowTheLife) {
    testkit::TestWorld t(kStep);
    // Designated initialisers must follow the order in which the members are declared. A life of 1
    // s makes eight frames, so frame n is n/8 of the way through it.
    const ParticleSettings s{.startLifetime = 1,
                             .startSpeed = 0,
                             .startSize = 2,
                             .startColor = {1, 0.5f, 1, 1},
                             .emissionRate = 0,
                             .burstCount = 3,
                             .birthTint = {1, 1, 1, 1},
                             .deathTint = {0, 1, 0.5f, 0},
                             .endSizeScale = 3};
    Object& o = t.world().createObject("fx");
    o.transform().setPosition({1, 2, 3});
    auto& fx = o.addComponent<ParticleEffect>(s);
    struct Check {
        int frames; // since the burst
        Color color;
        float size;
    };
    // Colour is startColor times a blend from birthTint to deathTint, and size is startSize times
    // a factor going from 1 to endSizeScale, both linear in age. Frame 2 is a quarter of the life:
    // red 1 · 0.75, blue 1 · 0.875, size 2 · 1.5 = 3.
    const Check checks[] = {
        {0, {1, 0.5f, 1, 1}, 2},
        {2, {0.75f, 0.5f, 0.875f, 0.75f}, 3},
        {4, {0.5f, 0.5f, 0.75f, 0.5f}, 4},
        {7, {0.125f, 0.5f, 0.5625f, 0.125f}, 5.5f},
    };
    int frame = 0;
    for (const Check& c : checks) {
        // Checks count from the burst, so just the difference is stepped. For the first one that
        // is 0, and the particles are seen as emitted.
        t.step(c.frames - frame);
        frame = c.frames;
        SCOPED_TRACE(testing::Message() << "frame " << frame);
        ASSERT_EQ(fx.particles().size(), 3u);
        for (const Particle& p : fx.particles()) {
            EXPECT_NEAR(p.color.r, c.color.r, 1e-5f);
            EXPECT_NEAR(p.color.g, c.color.g, 1e-5f);
            EXPECT_NEAR(p.color.b, c.color.b, 1e-5f);
            EXPECT_NEAR(p.color.a, c.color.a, 1e-5f);
            EXPECT_NEAR(p.size, c.size, 1e-5f);
        }
        // Still particles at the object: the box is one particle across, around it.
        Bounds b = fx.bounds();
        EXPECT_NEAR(glm::length(b.center - Vec3(1, 2, 3)), 0, 1e-5f);
        EXPECT_NEAR(b.extents.x, c.size / 2, 1e-5f);
    }
    // Frame 8: the age reaches the full lifetime and the particles are removed.
    t.step(1);
    EXPECT_TRUE(fx.particles().empty());
    EXPECT_NEAR(glm::length(fx.bounds().extents), 0, 1e-6f) << "nothing left: an empty box";
}

TEST(ParticleEffect, PlayOnAwakeDecidesWhetherItStartsByItself) {
    struct Case {
        bool playOnAwake;
        bool aliveBeforePlay;
    };
    const Case cases[] = {{true, true}, {false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.playOnAwake);
        testkit::TestWorld t(kStep);
        ParticleSettings s = shortBurst();
        s.playOnAwake = c.playOnAwake;
        auto& fx = t.world().createObject("fx").addComponent<ParticleEffect>(s);
        t.step(3);
        EXPECT_EQ(fx.isAlive(), c.aliveBeforePlay);
        // Starts the idle effect of the second case; in the first the effect is playing already
        // and goes on.
        fx.play();
        EXPECT_TRUE(fx.isPlaying());
        t.step();
        EXPECT_FALSE(fx.particles().empty());
        // Drops the living particles without ending emission. At most 0.5 s of the 1 s duration
        // has passed, so the effect has not finished by itself either.
        fx.clear();
        EXPECT_TRUE(fx.particles().empty());
        EXPECT_TRUE(fx.isAlive()); // still emitting
    }
}

TEST(ParticleEffect, PlayingAgainBurstsOnlyAfterAStop) {
    struct Case {
        bool stopFirst;
        std::size_t particles; // after the second play
    };
    const Case cases[] = {{false, 4}, {true, 8}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stopFirst);
        testkit::TestWorld t(kStep);
        ParticleSettings s;
        s.burstCount = 4;
        // With no continuous emission and no steps the count is made of bursts alone, and no
        // particle gets old enough to die.
        s.emissionRate = 0;
        auto& fx = t.world().createObject("fx").addComponent<ParticleEffect>(s); // plays on awake
        if (c.stopFirst)
            fx.stop();
        // While playing, this adds nothing and the count stays at 4. After stop() it bursts again
        // beside the 4 that live on, making 8.
        fx.play();
        EXPECT_EQ(fx.particles().size(), c.particles);
        EXPECT_TRUE(fx.isPlaying());
    }
}

TEST(ParticleEffect, AWarmEffectKeepsItsStorage) {
    testkit::TestWorld t(kStep);
    ParticleSettings s;
    s.maxParticles = 64;
    // 25 per frame; with a life of two frames about 50 are alive at a time, below the cap of 64.
    s.emissionRate = 200;
    s.startLifetime = 0.25f; // particles die and are replaced every frame
    auto& fx = t.world().createObject("fx").addComponent<ParticleEffect>(s);
    // Four frames are two lifetimes, so the population has settled before the address is noted. A
    // later reallocation would change that address.
    t.step(4);
    const Particle* storage = fx.particles().data();
    for (int i = 0; i < 100; ++i) {
        t.step();
        ASSERT_EQ(fx.particles().data(), storage) << "frame " << i;
    }
}

TEST(ParticleEffect, TheWorldListsTheEnabledEffectsInSceneOrder) {
    World world;
    Object& a = world.createObject("a");
    Object& b = world.createObject("b");
    Object& c = world.createObject("c");
    // Added in the order c, a, b, so a list kept in order of addition would fail the first check.
    auto& fc = c.addComponent<ParticleEffect>(shortBurst());
    auto& fa = a.addComponent<ParticleEffect>(shortBurst());
    auto& fb = b.addComponent<ParticleEffect>(shortBurst());
    auto listed = [&] {
        auto span = world.particleEffects();
        return std::vector<ParticleEffect*>(span.begin(), span.end());
    };
    EXPECT_EQ(listed(), (std::vector<ParticleEffect*>{&fa, &fb, &fc}));
    // Two ways out of the list: one effect has its component disabled, the other sits on an
    // inactive object.
    fb.setEnabled(false);
    a.setActive(false);
    EXPECT_EQ(listed(), (std::vector<ParticleEffect*>{&fc}));
    // Both have to return to their scene places, not to the end behind fc.
    a.setActive(true);
    fb.setEnabled(true);
    EXPECT_EQ(listed(), (std::vector<ParticleEffect*>{&fa, &fb, &fc}));
    // Takes effect at once, without a step; c and fc dangle from here on.
    world.destroyImmediate(c);
    EXPECT_EQ(listed(), (std::vector<ParticleEffect*>{&fa, &fb}));
}

} // namespace
} // namespace engine
