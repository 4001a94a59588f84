// qz3DSpriteAnimation: what the stand-alone player does beyond the shared playback — the new frame in the
// sprite's mesh at once, events sent to another object, Stop only for the current state, Play() without
// a name — and the stepping of its sprite's region through the frames.
#include "framework/anim/qz3DSpriteAnimation.h"
#include "framework/anim/qzSpriteAnimationClip.h"
#include "framework/render/qz3DSprite.h"
#include "framework/render/qzTextureInfo.h"
#include "platform/engine/Mesh.h"
#include "platform/engine/MeshRenderer.h"
#include "platform/engine/Object.h"
#include "platform/engine/Texture2D.h"
#include "platform/engine/World.h"
#include "platform/engine/testkit/TestKit.h"
#include "support/Recorder.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace qz2D {
namespace {

using animtest::Recorder;
using Clip = qzSpriteAnimationClip;

constexpr float kFrame = 0.125f; // one world frame = one frame of an 8 fps clip

class StandalonePlaybackTest : public ::testing::Test {
protected:
    StandalonePlaybackTest() {
        // Four 16 × 16 pictures side by side in a 64 × 16 strip.
        for (int i = 0; i < 4; ++i) {
            auto& r = *regions.emplace_back(std::make_unique<qzTextureInfo>("r" + std::to_string(i)));
            r.texture = &strip;
            r.x = 16 * i;
            r.width = r.rawWidth = r.height = r.rawHeight = 16;
        }
        walk.wrapMode = engine::WrapMode::Loop;
        walk.frameRate(8);
        for (const auto& r : regions)
            walk.AddFrame(r.get(), 1);
        object.addComponent<Recorder>();
    }

    // A sprite showing r0, built once, and a player of `walk`.
    qz3DSpriteAnimation& player(bool autoPlay) {
        qz3DSpriteAnimation* p = nullptr;
        t.world().build([&] {
            object.addComponent<qz3DSprite>().textureInfo(regions[0].get());
            p = &object.addComponent<qz3DSpriteAnimation>();
            p->animations.emplace_back(&walk);
            p->defaultAnimation = &walk;
            p->playAutomatically = autoPlay;
        });
        return *p;
    }
    qz3DSprite& sprite() { return *object.getComponent<qz3DSprite>(); }
    // The left edge of the picture in the mesh, in texels of the strip.
    float meshLeftTexel() { return sprite().mesh()->uv()[0].x * 64; }

    engine::testkit::TestWorld t{kFrame};
    engine::Texture2D strip{64, 16, "strip"};
    std::vector<std::unique_ptr<qzTextureInfo>> regions;
    Clip walk{"walk"};
    engine::Object& object = t.world().createObject("hero");
};

TEST_F(StandalonePlaybackTest, PlayPutsTheFrameIntoTheMeshAtOnce) {
    qz3DSpriteAnimation& p = player(false);
    t.step();
    EXPECT_FLOAT_EQ(meshLeftTexel(), 0);

    p.Play("walk", 2 * kFrame); // no frame runs in between
    EXPECT_EQ(sprite().textureInfo(), regions[2].get());
    EXPECT_FLOAT_EQ(meshLeftTexel(), 32);

    t.step(); // stepped before the sprite's own per-frame update, so the mesh follows in the same frame
    EXPECT_FLOAT_EQ(meshLeftTexel(), 48);
}

TEST_F(StandalonePlaybackTest, EventsGoToTheSendObjectWhenOneIsSet) {
    walk.AddEmptyEvent(1).methodName = "Hit";
    engine::Object& other = t.world().createObject("other");
    auto& otherRecorder = other.addComponent<Recorder>();
    auto& ownRecorder = *object.getComponent<Recorder>();
    otherRecorder.listen("Hit");
    ownRecorder.listen("Hit");

    qz3DSpriteAnimation& p = player(true);
    t.step(); // frame 1 without a send object: the player's own object
    EXPECT_EQ(ownRecorder.calls.size(), 1u);
    p.sendObject = &otherRecorder;
    t.step(4); // frame 5 = frame 1 of the next cycle
    EXPECT_EQ(ownRecorder.calls.size(), 1u);
    EXPECT_EQ(otherRecorder.calls.size(), 1u);
}

TEST_F(StandalonePlaybackTest, StopActsOnTheCurrentStateOnly) {
    walk.stopAction = Clip::StopAction::Hide;
    Clip other("other");
    other.AddFrame(regions[3].get(), 2);
    qz3DSpriteAnimation& p = player(true);
    const auto otherState = p.AddAnimation(other);
    t.step(2);

    p.Stop(otherState); // not the current state: nothing at all
    EXPECT_TRUE(p.IsPlaying("walk"));
    EXPECT_TRUE(sprite().enabled());
    EXPECT_EQ(otherState->time, 0.0f);

    p.Stop();
    EXPECT_FALSE(p.IsPlaying());
    EXPECT_FALSE(sprite().enabled());
    EXPECT_FALSE(object.getComponent<engine::MeshRenderer>()->enabled());
}

TEST_F(StandalonePlaybackTest, TheEndOfClipStopActsOnTheStateAnEndEventLeftCurrent) {
    Clip burst("burst");
    burst.frameRate(8);
    burst.AddFrame(regions[1].get(), 1);
    burst.AddFrame(regions[2].get(), 1);
    burst.stopAction = Clip::StopAction::Destroy;
    burst.AddEmptyEvent(2).methodName = "Next";
    qz3DSpriteAnimation& p = player(false);
    p.AddAnimation(burst);
    object.getComponent<Recorder>()->publish("Next", [&p](const engine::MessageArg&) { p.Play("walk"); });
    const engine::Ref<engine::Object> alive(&object);
    p.Play("burst");
    t.step(4);
    ASSERT_TRUE(alive) << "the ended clip's Destroy reached the clip its end event played";
    EXPECT_EQ(p.GetCurrentAnimation()->name, "walk");
    EXPECT_FALSE(p.IsPlaying()) << "the end of the clip stops the player";
    EXPECT_TRUE(sprite().enabled()) << "with the current clip's own stop action (DoNothing)";
}

TEST_F(StandalonePlaybackTest, PlayWithoutANameRestartsTheCurrentStateOrElseTheDefault) {
    qz3DSpriteAnimation& p = player(false); // the default clip's state is current but idle
    p.Play();
    EXPECT_TRUE(p.IsPlaying("walk"));
    t.step(3);
    EXPECT_EQ(sprite().textureInfo(), regions[3].get());
    p.Play();
    EXPECT_EQ(sprite().textureInfo(), regions[0].get());
    EXPECT_EQ(p.GetCurrentAnimation()->time, 0.0f);

    p.Play(qz3DSpriteAnimation::StatePtr{}, 0); // no current state any more
    ASSERT_FALSE(p.GetCurrentAnimation());
    t.step(2);
    p.Play();
    EXPECT_TRUE(p.IsPlaying("walk"));
    EXPECT_EQ(p.GetCurrentAnimation(), p.GetAnimation("walk"));
}

} // namespace
} // namespace qz2D
