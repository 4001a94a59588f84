// Sprite animations: play from the start or from a frame, stop, set a frame without playing, and speed,
// over a layered and a stand-alone sprite; clips set before creation and the default clip; the error for
// an object without a sprite.
#include "framework/anim/qzSpriteAnimationClip.h"
#include "platform/engine/WrapMode.h"
#include "platform/sprites/Sprite.h"
#include "platform/sprites/SpriteAnimation.h"
#include "support/SpritePackageFixture.h"

#include <array>

namespace sprites::test {
namespace {

constexpr float kFrame = 0.125f; // one world frame = one frame of the 8 fps clip

class SpriteAnimationTest : public SpritePackageFixture {
protected:
    SpriteAnimationTest() : SpritePackageFixture(kFrame) {
        for (std::size_t i = 0; i < frames.size(); ++i) {
            frame(frames[i], 10, 10);
            walk.AddFrame(&frames[i], 1);
        }
        walk.frameRate(8);
        walk.wrapMode = engine::WrapMode::Loop;
        idle.AddFrame(&plain, 1);
        idle.frameRate(8);
    }

    // A sprite with an animation of both clips, in the layer or stand-alone.
    SpriteAnimation& animated(bool layered) {
        engine::Object& o = layered ? inLayer("animated") : outside("animated");
        SpriteAnimation* animation = nullptr;
        t.world().build([&] {
            o.addComponent<Sprite>().region(&plain);
            animation = &o.addComponent<SpriteAnimation>();
            animation->clips = {&walk, &idle};
        });
        return *animation;
    }
    // Index of the frame region the sprite shows; −1 for another region.
    int shown(SpriteAnimation& a) {
        const qz2D::qzTextureInfo* info = a.object().getComponent<Sprite>()->texturedSprite()->textureInfo();
        for (std::size_t i = 0; i < frames.size(); ++i)
            if (info == &frames[i])
                return int(i);
        return -1;
    }

    std::array<qz2D::qzTextureInfo, 4> frames{qz2D::qzTextureInfo{"walk_00"}, qz2D::qzTextureInfo{"walk_01"},
                                              qz2D::qzTextureInfo{"walk_02"}, qz2D::qzTextureInfo{"walk_03"}};
    qz2D::qzSpriteAnimationClip walk{"walk"};
    qz2D::qzSpriteAnimationClip idle{"idle"};
};

TEST_F(SpriteAnimationTest, PlayStopSetFrameAndSpeedInBothPlacements) {
    for (const bool layered : {true, false}) {
        SCOPED_TRACE(layered ? "layered" : "stand-alone");
        SpriteAnimation& a = animated(layered);
        EXPECT_EQ(a.placement(), layered ? Placement::Layered : Placement::StandAlone);
        EXPECT_FALSE(a.isPlaying());
        EXPECT_EQ(shown(a), -1) << "no clip plays by itself";

        a.play("walk");
        EXPECT_TRUE(a.isPlaying("walk"));
        EXPECT_EQ(a.currentClip(), "walk");
        EXPECT_EQ(shown(a), 0);
        t.step();
        EXPECT_EQ(shown(a), 1);
        t.step(3);
        EXPECT_EQ(shown(a), 0) << "the loop comes round";

        a.speed(2);
        t.step();
        EXPECT_EQ(shown(a), 2) << "twice as fast";
        a.play("walk", 1);
        EXPECT_EQ(shown(a), 1);
        t.step();
        EXPECT_EQ(shown(a), 3) << "the speed holds for clips played later";
        a.speed(1);

        a.stop();
        EXPECT_FALSE(a.isPlaying());
        const int stoppedAt = shown(a);
        t.step(2);
        EXPECT_EQ(shown(a), stoppedAt) << "a stopped clip stays";

        a.setFrame(2);
        EXPECT_EQ(shown(a), 2);
        EXPECT_FALSE(a.isPlaying()) << "setting a frame does not play";
        a.setFrame(3, "walk");
        EXPECT_EQ(shown(a), 3);
        EXPECT_EQ(a.currentFrame(), 3);

        a.play("nothing");
        EXPECT_FALSE(a.isPlaying());
        a.play("idle");
        EXPECT_TRUE(a.isPlaying("idle"));
        EXPECT_FALSE(a.isPlaying("walk"));
    }
}

// Frames of another size than the first are drawn at their own design size, as soon as they show.
TEST_F(SpriteAnimationTest, EachFrameShowsAtItsOwnDesignSize) {
    atlas.scale(2);
    engine::Object& o = inLayer("animated");
    Sprite* sprite = nullptr;
    SpriteAnimation* animation = nullptr;
    t.world().build([&] {
        sprite = &o.addComponent<Sprite>();
        sprite->atlas(&atlas);
        sprite->frame("plain");
        animation = &o.addComponent<SpriteAnimation>();
        animation->clips = {&walk, &idle};
    });
    t.step();
    EXPECT_FLOAT_EQ(sprite->texturedSprite()->width(), 10);
    EXPECT_FLOAT_EQ(sprite->texturedSprite()->height(), 5);
    animation->play("walk");
    t.step();
    ASSERT_GE(shown(*animation), 0);
    EXPECT_FLOAT_EQ(sprite->width(), 5);
    EXPECT_FLOAT_EQ(sprite->texturedSprite()->width(), 5);
    EXPECT_FLOAT_EQ(sprite->texturedSprite()->height(), 5);
}

TEST_F(SpriteAnimationTest, TheDefaultClipPlaysAtCreationWhenAsked) {
    engine::Object& o = inLayer("auto");
    SpriteAnimation* a = nullptr;
    t.world().build([&] {
        o.addComponent<Sprite>().region(&plain);
        a = &o.addComponent<SpriteAnimation>();
        a->clips = {&walk};
        a->defaultClip = &walk;
        a->playAutomatically = true;
    });
    EXPECT_TRUE(a->isPlaying("walk"));
    EXPECT_EQ(shown(*a), 0);
}

TEST_F(SpriteAnimationTest, WithoutASpriteItLogsAndDoesNothing) {
    auto& a = inLayer("bare").addComponent<SpriteAnimation>();
    EXPECT_TRUE(t.loggedProblem("a sprite animation needs a Sprite on bare"));
    a.play("walk");
    EXPECT_FALSE(a.isPlaying());
    EXPECT_EQ(a.currentFrame(), -1);
}

} // namespace
} // namespace sprites::test
