// Playing clips: the play head and its events (once per pass, across wraps and long steps), one-shot ends,
// the component's Play / IsPlaying, the attached sprites following their bones, copies, and no heap
// allocation in a warm frame.
#include "platform/engine/Log.h"
#include "platform/engine/Object.h"
#include "platform/engine/Transform.h"
#include "platform/engine/testkit/AllocationCounter.h"
#include "platform/engine/testkit/Near.h"
#include "platform/skeletal/SkeletonFile.h"
#include "platform/skeletal/SkeletonPlayer.h"
#include "platform/sprites/Sprite.h"
#include "support/SpritePackageFixture.h"

#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

using engine::Vec2;
using engine::Vec3;
using engine::testkit::near;
using skeletal::ClipData;
using skeletal::ClipEvent;
using skeletal::PlayHead;
using skeletal::Repeat;
using skeletal::SkeletonPlayer;

// ---------------------------------------------------------------- the play head alone

struct Step {
    float seconds;
    std::vector<std::string> fired; // names in the order fired
    float time;                     // where the head is after the step
    bool playing;
};

struct HeadCase {
    const char* what;
    bool loop;
    float startTime;
    std::vector<Step> steps;
};

TEST(PlayHead, FiresEachEventOncePerPassOfItsTime) {
    ClipData clip;
    clip.duration = 1;
    clip.events = {{0, "start"}, {0.5f, "mid"}, {1, "end"}};
    const HeadCase cases[] = {
        {"one-shot in small steps",
         false,
         0,
         {{0.25f, {"start"}, 0.25f, true},
          {0.25f, {"mid"}, 0.5f, true},
          {0.25f, {}, 0.75f, true},
          {0.25f, {"end"}, 1, false},
          {0.25f, {}, 1, false}}},
        {"one-shot in one long step", false, 0, {{5, {"start", "mid", "end"}, 1, false}}},
        {"a loop wraps: the next pass's start comes with the end",
         true,
         0,
         {{0.4f, {"start"}, 0.4f, true},
          {0.6f, {"mid", "end", "start"}, 0, true},
          {0.5f, {"mid"}, 0.5f, true}}},
        {"across the wrap, in the order crossed", true, 0.9f, {{0.7f, {"end", "start", "mid"}, 0.6f, true}}},
        {"a long step covers three passes",
         true,
         0,
         {{3.25f,
           {"start", "mid", "end", "start", "mid", "end", "start", "mid", "end", "start"},
           0.25f,
           true}}},
        {"a zero step fires only the start", false, 0, {{0, {"start"}, 0, true}, {0, {}, 0, true}}},
    };
    for (const HeadCase& c : cases) {
        SCOPED_TRACE(c.what);
        PlayHead head{c.startTime, c.startTime == 0, true};
        for (const Step& s : c.steps) {
            std::vector<std::string> fired;
            clip.advance(head, s.seconds, c.loop, [&](const ClipEvent& e) {
                fired.push_back(e.name);
                return true;
            });
            EXPECT_EQ(fired, s.fired) << "step of " << s.seconds;
            EXPECT_NEAR(head.time, s.time, 1e-5);
            EXPECT_EQ(head.playing, s.playing);
        }
    }
}

TEST(PlayHead, AHandlerThatAnswersFalseDropsTheRestOfTheStep) {
    ClipData clip;
    clip.duration = 1;
    clip.events = {{0.2f, "a"}, {0.4f, "b"}};
    PlayHead head{0, true, true};
    int calls = 0;
    clip.advance(head, 5, true, [&](const ClipEvent&) { return ++calls < 1; });
    EXPECT_EQ(calls, 1);
}

// ---------------------------------------------------------------- the component

// A two-bone arm: "shoulder" at the skeleton's origin, "elbow" 10 along it, a hand sprite 5 beyond the
// elbow. "swing" turns the shoulder a quarter in 1 s (one-shot, an event at 0.5); "pulse" scales the
// elbow (a 0.5 s loop, an event at its start).
constexpr const char* kArm = R"({
  "kind": "Skeleton", "atlas": "atlas/ui",
  "bones": [ { "name": "shoulder" }, { "name": "elbow", "parent": "shoulder", "position": [10, 0] } ],
  "attachments": [ { "name": "Hand", "bone": "elbow", "frame": "plain", "position": [5, 0], "depth": 2 },
                   { "name": "Upper", "bone": "shoulder", "frame": "panel", "depth": 1 } ],
  "clips": [
    { "name": "swing", "duration": 1,
      "bones": { "shoulder": { "rotation": [ { "time": 0, "value": 0 }, { "time": 1, "value": 90 } ] } },
      "events": [ { "time": 0.5, "name": "half" } ] },
    { "name": "pulse", "duration": 0.5, "loop": true,
      "bones": { "elbow": { "scale": [ { "time": 0, "value": [1, 1] }, { "time": 0.25, "value": [2, 2] },
                                       { "time": 0.5, "value": [1, 1] } ] } },
      "events": [ { "time": 0, "name": "beat" } ] }
  ] })";

class Playback : public sprites::test::SpritePackageFixture {
protected:
    // Frames of 1/8 s, so that clip times add up exactly.
    Playback() : SpritePackageFixture(0.125f) {
        skeleton = skeletal::parseSkeleton(kArm, "arm.json", [this](std::string_view path) {
            return path == "atlas/ui" ? &atlas : nullptr;
        });
        if (!skeleton)
            return;
        skeleton->setName("skeletal/arm");
        engine::Object& o = inLayer("Arm");
        o.transform().setLocalPosition({100, 20, 0});
        anim = &o.addComponent<SkeletonPlayer>();
        anim->depth = 10;
        anim->skeleton(skeleton.get()); // after creation: the attachments are made now
        beats = 0;
        anim->onEvent.add([this](const skeletal::SkeletonEvent& e) { beats += e.event->name == "beat"; });
    }

    engine::Transform& hand() { return anim->attachmentSprite(0)->transform(); }

    std::unique_ptr<skeletal::SkeletonData> skeleton;
    SkeletonPlayer* anim = nullptr;
    int beats = 0;
};

TEST_F(Playback, AttachesASpritePerAttachmentThatFollowsItsBone) {
    ASSERT_TRUE(skeleton && anim);
    ASSERT_EQ(anim->object().transform().childCount(), 2u);
    sprites::Sprite* handSprite = anim->attachmentSprite(0);
    sprites::Sprite* upper = anim->attachmentSprite(1);
    ASSERT_TRUE(handSprite && upper);
    EXPECT_EQ(handSprite->object().name(), "Hand");
    EXPECT_EQ(handSprite->frame(), "plain");
    EXPECT_EQ(handSprite->region(), &plain);
    EXPECT_EQ(handSprite->placement(), sprites::Placement::Layered);
    EXPECT_FLOAT_EQ(handSprite->depth(), 12);
    EXPECT_EQ(upper->region(), &panel);

    // The setup pose before any clip.
    t.step();
    EXPECT_TRUE(near(Vec2(hand().localPosition()), Vec2(15, 0)));

    // Half way through the swing the shoulder is turned 45°: the hand is 15 out along that direction.
    anim->Play("swing");
    t.step(4);
    const float r = 15 / std::sqrt(2.0f);
    EXPECT_TRUE(near(Vec2(hand().localPosition()), Vec2(r, r)));
    EXPECT_NEAR(hand().localEulerAngles().z, 45, 1e-3);
    EXPECT_TRUE(near(Vec2(hand().position()), Vec2(100 + r, 20 + r)));
    EXPECT_TRUE(
        near(Vec2(anim->boneWorld(1).apply({0, 0})), Vec2(10 / std::sqrt(2.0f), 10 / std::sqrt(2.0f))));

    // The elbow's scale reaches the hand's offset and its size.
    anim->Play("pulse");
    t.step(2); // 0.25 s: scale 2
    EXPECT_TRUE(near(Vec2(hand().localPosition()), Vec2(20, 0)));
    EXPECT_TRUE(near(Vec2(hand().localScale()), Vec2(2, 2)));
}

TEST_F(Playback, AOneShotClipStopsAtItsEndWithItsLastPose) {
    ASSERT_TRUE(anim);
    EXPECT_FALSE(anim->IsPlaying());
    anim->Play(0);
    EXPECT_TRUE(anim->IsPlaying());
    t.step(7); // 0.875 s
    EXPECT_TRUE(anim->IsPlaying());
    t.step(); // 1 s: the end
    EXPECT_FALSE(anim->IsPlaying());
    EXPECT_EQ(anim->currentClip(), 0);
    EXPECT_TRUE(near(Vec2(hand().localPosition()), Vec2(0, 15)));
    t.step(3);
    EXPECT_TRUE(near(Vec2(hand().localPosition()), Vec2(0, 15)));

    // Looped on request, the same clip plays on past its end.
    anim->Play("swing", Repeat::Loop);
    t.step(10);
    EXPECT_TRUE(anim->IsPlaying());
    EXPECT_NEAR(anim->time(), 0.25, 1e-6);
    // And a looping clip played once ends.
    anim->Play("pulse", Repeat::Once);
    t.step(4);
    EXPECT_FALSE(anim->IsPlaying());
}

TEST_F(Playback, EventsReachTheHandlersOncePerPass) {
    ASSERT_TRUE(anim);
    anim->Play("pulse");
    t.step(); // the start
    EXPECT_EQ(beats, 1);
    t.step(3); // 0.5 s: the wrap brings the second beat
    EXPECT_EQ(beats, 2);
    t.step(4); // 1.0 s
    EXPECT_EQ(beats, 3);
    // A frame ten times as long covers 2.5 passes: two more wraps.
    anim->speed = 10;
    t.step();
    EXPECT_EQ(beats, 5);
    EXPECT_NEAR(anim->time(), 0.25, 1e-6);
}

TEST_F(Playback, AHandlerMayPlayAnotherClip) {
    ASSERT_TRUE(anim);
    std::vector<int> seen;
    anim->onEvent.add([&](const skeletal::SkeletonEvent& e) {
        seen.push_back(e.clip);
        if (e.event->name == "half")
            anim->Play("pulse");
    });
    anim->Play("swing");
    anim->speed = 8; // one frame is a whole swing: "half" fires, the pulse replaces it
    t.step();
    EXPECT_EQ(seen, std::vector<int>{0});
    EXPECT_EQ(anim->currentClip(), 1);
    EXPECT_FLOAT_EQ(anim->time(), 0);
    EXPECT_TRUE(anim->IsPlaying());
    anim->speed = 1;
    t.step();
    EXPECT_EQ(seen, (std::vector<int>{0, 1}));
}

TEST_F(Playback, AnUnknownClipIsRefusedWithAWarning) {
    ASSERT_TRUE(anim);
    anim->Play("pulse");
    t.step();
    anim->Play(7);
    anim->Play("dance");
    EXPECT_TRUE(t.loggedProblem("skeletal: no clip 7 in skeletal/arm"));
    EXPECT_TRUE(t.loggedProblem("skeletal: no clip dance in skeletal/arm"));
    EXPECT_EQ(anim->currentClip(), 1);
    EXPECT_TRUE(anim->IsPlaying());
}

TEST_F(Playback, ACopyReusesTheCopiedAttachments) {
    ASSERT_TRUE(anim);
    anim->Play("swing");
    engine::Object* copy = t.world().instantiate(anim->object(), &layer->transform());
    ASSERT_NE(copy, nullptr);
    t.step(4);
    EXPECT_EQ(copy->transform().childCount(), 2u);
    auto* other = copy->getComponent<SkeletonPlayer>();
    ASSERT_NE(other, nullptr);
    ASSERT_NE(other->attachmentSprite(0), nullptr);
    EXPECT_EQ(&other->attachmentSprite(0)->object().transform().parent()->object(), copy);
    EXPECT_TRUE(
        near(Vec2(other->attachmentSprite(0)->transform().localPosition()), Vec2(hand().localPosition())));
}

TEST_F(Playback, AWarmFrameAllocatesNothing) {
    ASSERT_TRUE(anim);
    anim->Play("pulse");
    t.step(8);
    // The log capture keeps every line (the layer logs each frame); a real frame's sinks drop them.
    engine::log::setCapture(false);
    const int before = beats;
    const long allocations = engine::testkit::allocationsDuring([&] { t.step(16); });
    engine::log::setCapture(true);
    EXPECT_EQ(allocations, 0);
    EXPECT_EQ(beats - before, 4); // the frames counted did fire events: one per 0.5 s pass
}

} // namespace
