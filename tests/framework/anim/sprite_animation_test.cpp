// qzSpriteAnimation: playback of a layered sprite's clips through the world's frames — the wrap modes, the
// frame events (forward, backward in ping-pong, across a loop), the stop actions, playing from a frame,
// showing a frame, what "playing" means, and where in the frame the player steps.
#include "framework/anim/qzSpriteAnimation.h"
#include "framework/anim/qzSpriteAnimationClip.h"
#include "framework/render/qzSprite.h"
#include "framework/render/qzTextureInfo.h"
#include "platform/engine/Component.h"
#include "platform/engine/Log.h"
#include "platform/engine/Object.h"
#include "platform/engine/World.h"
#include "platform/engine/testkit/TestKit.h"
#include "support/Recorder.h"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace qz2D {
namespace {

using animtest::Recorder;
using engine::WrapMode;
using Clip = qzSpriteAnimationClip;
using ParamType = Clip::ParamType;
using StopAction = Clip::StopAction;

// A power of two, so sums of steps and products with 8 are exact in float and the tests can name
// the frame reached after each step.
constexpr float kFrame = 0.125f; // one world frame = one frame of an 8 fps clip, exactly

// Remembers the sprite's region as later after-update services see it.
class Probe : public engine::Component {
public:
    // The order is a parameter so that one class can watch from either side of the player's own
    // step.
    Probe(const qzSprite& sprite, engine::AfterUpdateOrder order) : sprite_(sprite), order_(order) {}
    engine::AfterUpdateOrder afterUpdateOrder() const override { return order_; }
    std::vector<std::string> seen;

protected:
    void AfterUpdate() override {
        seen.push_back(sprite_.textureInfo() ? sprite_.textureInfo()->name() : "none");
    }

private:
    const qzSprite& sprite_;
    engine::AfterUpdateOrder order_;
};

// Plain pointers into an object the world owns. They dangle once that object is destroyed, so
// tests that expect its end watch it through an engine::Ref instead.
struct Rig {
    engine::Object* object = nullptr;
    qzSprite* sprite = nullptr;
    qzSpriteAnimation* player = nullptr;
    Recorder* recorder = nullptr;

    std::string shown() const { return sprite->textureInfo() ? sprite->textureInfo()->name() : "none"; }
};

class PlaybackTest : public ::testing::Test {
protected:
    PlaybackTest() {
        // Eight regions are the limit for clip(), which takes the region for frame i by index.
        for (int i = 0; i < 8; ++i)
            regions.push_back(std::make_unique<qzTextureInfo>("r" + std::to_string(i)));
    }

    // Frames r0, r1, … of one frame each at 8 fps.
    Clip& clip(const std::string& name, WrapMode mode, int frames = 4) {
        // Each call makes a new clip that lives as long as the fixture, so a loop over cases can
        // ask for "walk" again without touching the earlier one. The reference survives growth of
        // the vector, since just the owning pointers move.
        auto& c = *clips.emplace_back(std::make_unique<Clip>(name));
        c.wrapMode = mode;
        c.frameRate(8);
        for (int i = 0; i < frames; ++i)
            c.AddFrame(regions[std::size_t(i)].get(), 1);
        return c;
    }
    static Clip::EventInfo& event(Clip& c, int frame, const std::string& method) {
        // The event is returned so that a test can go on to set its parameter or send options.
        Clip::EventInfo& e = c.AddEmptyEvent(frame);
        e.methodName = method;
        return e;
    }

    // An object with a sprite showing "start", a recorder and a player of `all`, built in one go.
    Rig rig(const std::vector<Clip*>& all, Clip* defaultClip, bool autoPlay = true) {
        Rig r;
        r.object = &t.world().createObject("hero");
        // The clip list, the default clip and the auto-play flag are all set inside the build, so
        // the player has them when it comes to life: with auto-play the first picture is already
        // shown when rig() returns. Handlers can be added to the recorder only after that.
        t.world().build([&] {
            r.sprite = &r.object->addComponent<qzSprite>();
            r.sprite->textureInfo(&start);
            r.recorder = &r.object->addComponent<Recorder>();
            r.player = &r.object->addComponent<qzSpriteAnimation>();
            for (Clip* c : all)
                r.player->animations.emplace_back(c);
            r.player->defaultAnimation = defaultClip;
            r.player->playAutomatically = autoPlay;
        });
        return r;
    }

    // The region shown after each of `frames` world frames.
    std::vector<std::string> run(const Rig& r, int frames) {
        std::vector<std::string> shown;
        for (int i = 0; i < frames; ++i) {
            t.step();
            shown.push_back(r.shown());
        }
        return shown;
    }

    // A step moves the world on by kFrame, so a clip at 8 fps and speed 1 that starts at 0 is at
    // frame n after n steps.
    engine::testkit::TestWorld t{kFrame};
    qzTextureInfo start{"start"};
    std::vector<std::unique_ptr<qzTextureInfo>> regions;
    std::vector<std::unique_ptr<Clip>> clips;
};

TEST_F(PlaybackTest, WrapModesMapTheFramesOntoTheClip) {
    struct Case {
        WrapMode mode;
        std::vector<std::string> shown; // after world frames 1 … 7
        bool playingAtEnd;
    };
    // With four frames, Loop shows frame i mod 4, so frame 4 is r0 again. PingPong mirrors frames
    // 4 to 7 as 7 - i: frame 4 shows r3 a second time and frame 7 shows r0. Once and ClampForever
    // show the same pictures and differ in whether the player still counts as playing.
    const std::vector<Case> cases{
        {WrapMode::Once, {"r1", "r2", "r3", "r3", "r3", "r3", "r3"}, false},
        {WrapMode::Default, {"r1", "r2", "r3", "r3", "r3", "r3", "r3"}, false},
        {WrapMode::Loop, {"r1", "r2", "r3", "r0", "r1", "r2", "r3"}, true},
        {WrapMode::PingPong, {"r1", "r2", "r3", "r3", "r2", "r1", "r0"}, true},
        {WrapMode::ClampForever, {"r1", "r2", "r3", "r3", "r3", "r3", "r3"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.mode));
        Clip& walk = clip("walk", c.mode);
        const Rig r = rig({&walk}, &walk);
        EXPECT_EQ(r.shown(), "r0"); // shown by Play at creation
        EXPECT_EQ(run(r, 7), c.shown);
        EXPECT_EQ(r.player->IsPlaying(), c.playingAtEnd);
        // Removes this case's player so that the steps of the next case do not drive it as well.
        t.world().destroyImmediate(*r.object);
    }
}

TEST_F(PlaybackTest, AOnceClipFiresEachFrameOnceAndStopsInTheStepThatReachesItsEnd) {
    Clip& walk = clip("walk", WrapMode::Once);
    // The digit in the name is the frame: "e2a" and "e2b" both go to frame 2 and must fire in the
    // order added, while "e4" lies one past the last picture.
    for (const char* m : {"e0", "e1", "e2a", "e2b", "e3", "e4"})
        event(walk, m[1] - '0', m);
    const Rig r = rig({&walk}, &walk);
    for (const char* m : {"e0", "e1", "e2a", "e2b", "e3", "e4"})
        r.recorder->listen(m);

    // The recorder started listening after rig() had already played the clip, and e0 still
    // arrives: events of frame 0 fire in the first step, not in Play.
    t.step(3);
    EXPECT_EQ(r.recorder->calls, (std::vector<std::string>{"e0", "e1", "e2a", "e2b", "e3"}));
    EXPECT_TRUE(r.player->IsPlaying());
    t.step(); // frame 4 = totalFrames: the end-of-clip event, then the stop
    EXPECT_EQ(r.recorder->calls.back(), "e4");
    // Stopping disables the player, which is also what makes IsPlaying false.
    EXPECT_FALSE(r.player->enabled());
    EXPECT_EQ(r.shown(), "r3"); // DoNothing keeps the last image
    // Five more steps add nothing to the six calls, so neither the end event nor an earlier one is
    // repeated.
    t.step(5);
    EXPECT_EQ(r.recorder->calls.size(), 6u);
}

TEST_F(PlaybackTest, ALoopFiresTheEndOfItsCycleBeforeTheRestartEveryCycle) {
    // The same events, once scanned from the list and once looked up by frame (more than 8 events).
    for (int padding : {0, 6}) {
        SCOPED_TRACE(padding);
        Clip& walk = clip("walk", WrapMode::Loop);
        for (const char* m : {"e0", "e1", "e4"})
            event(walk, m[1] - '0', m);
        // Six more events make nine, enough for the lookup by frame. Frames 20 to 25 lie outside
        // the four-frame cycle, so they change the number of events and nothing else.
        for (int i = 0; i < padding; ++i)
            event(walk, 20 + i, "never");
        const Rig r = rig({&walk}, &walk);
        for (const char* m : {"e0", "e1", "e4", "never"})
            r.recorder->listen(m);

        t.step(3); // frames 1, 2, 3
        // Drops the e0 and e1 of the first cycle, so that the next check sees the one long step
        // alone.
        r.recorder->calls.clear();
        // Frame 4 is both the end of one cycle and frame 0 of the next, so it fires e4 and then
        // e0; frame 5 is frame 1 again and fires e1. The step must go through the frames in
        // between instead of jumping to the last one, or e4 and e0 would be lost.
        r.player->Step(2 * kFrame); // frame 3 → frame 5 in one step
        EXPECT_EQ(r.recorder->calls, (std::vector<std::string>{"e4", "e0", "e1"}));
        EXPECT_EQ(r.shown(), "r1");
        r.recorder->calls.clear();
        // Frame 8 fires e4 and e0, frame 9 fires e1, and frames 6 and 7 have no events.
        t.step(4); // frames 6 … 9: the next cycle's end and start once more
        EXPECT_EQ(r.recorder->calls, (std::vector<std::string>{"e4", "e0", "e1"}));
        t.world().destroyImmediate(*r.object);
    }
}

TEST_F(PlaybackTest, PingPongFiresTheBackwardLegInReverseListOrder) {
    Clip& swing = clip("swing", WrapMode::PingPong);
    // Two events share frame 3 to show that the way back also reverses the order within a frame.
    for (auto [frame, m] : {std::pair{1, "a1"}, std::pair{3, "b3"}, std::pair{3, "c3"}, std::pair{4, "d4"}})
        event(swing, frame, m);
    const Rig r = rig({&swing}, &swing);
    for (const char* m : {"a1", "b3", "c3", "d4"})
        r.recorder->listen(m);

    // The event on the turn fires once, not once for each direction: frame 4 gives d4, frame 5
    // already gives c3 and b3, and frame 7 gives a1.
    t.step(8); // frames 1 … 8: out to the end and back to the start
    // Backward, frame i fires the events of 2·4 − i: the turn (4) first, then 3 in reverse, then 1.
    EXPECT_EQ(r.recorder->calls, (std::vector<std::string>{"a1", "b3", "c3", "d4", "c3", "b3", "a1"}));
}

TEST_F(PlaybackTest, ClampForeverHoldsTheLastImageAndFiresNothingTwice) {
    Clip& walk = clip("walk", WrapMode::ClampForever);
    event(walk, 3, "e3");
    event(walk, 4, "e4");
    const Rig r = rig({&walk}, &walk);
    r.recorder->listen("e3");
    r.recorder->listen("e4");

    t.step(12);
    EXPECT_EQ(r.recorder->calls, (std::vector<std::string>{"e3", "e4"}));
    EXPECT_EQ(r.shown(), "r3");
    EXPECT_TRUE(r.player->IsPlaying("walk"));
    // Twelve steps add up to 1.5 s, but the time is held at the clip's length, 4 / 8 = 0.5 s.
    EXPECT_FLOAT_EQ(r.player->GetCurrentAnimation()->time, walk.GetLength());
}

TEST_F(PlaybackTest, StopActionsRunWhenAClampingClipEnds) {
    struct Case {
        StopAction action;
        const char* shown;
        bool spriteEnabled;
        bool objectAlive;
    };
    // "start" is the region the sprite had before the player touched it. Hide leaves the last
    // picture in place and disables the sprite. In the Destroy row the picture and the sprite flag
    // are not checked, because no sprite is left to ask.
    const std::vector<Case> cases{
        {StopAction::DoNothing, "r3", true, true},
        {StopAction::DefaultSprite, "start", true, true},
        {StopAction::Hide, "r3", false, true},
        {StopAction::Destroy, "r3", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.action));
        Clip& walk = clip("walk", WrapMode::Once);
        walk.stopAction = c.action;
        const Rig r = rig({&walk}, &walk);
        // Turns false when the object is destroyed, which the plain pointers in r cannot show. It
        // has to be tested before anything is read through r.
        const engine::Ref<engine::Object> object(r.object);
        t.step(4); // the step that ends the clip; destruction happens at the end of that frame
        ASSERT_EQ(bool(object), c.objectAlive);
        if (object) {
            EXPECT_EQ(r.shown(), c.shown);
            EXPECT_EQ(r.sprite->enabled(), c.spriteEnabled);
            EXPECT_FALSE(r.player->enabled());
            // The stop puts the time back to 0 even though the sprite may go on showing the last
            // picture.
            EXPECT_EQ(r.player->GetCurrentAnimation()->time, 0.0f); // rewound
            t.world().destroyImmediate(*r.object);
        }
    }
}

TEST_F(PlaybackTest, ACallerStopAppliesTheStopActionOfALoop) {
    Clip& walk = clip("walk", WrapMode::Loop);
    walk.stopAction = StopAction::DefaultSprite;
    const Rig r = rig({&walk}, &walk);
    // Six steps are one and a half cycles, so the clip has passed its end once without running the
    // stop action.
    t.step(6);
    EXPECT_TRUE(r.player->IsPlaying()); // a loop never stops by itself
    r.player->Stop();
    EXPECT_EQ(r.shown(), "start");
    EXPECT_FALSE(r.player->IsPlaying());
    // Stop ends the playback but does not forget the state, so callers can still read it
    // afterwards.
    ASSERT_TRUE(r.player->GetCurrentAnimation()); // the current state is kept
    EXPECT_EQ(r.player->GetCurrentAnimation()->time, 0.0f);
}

TEST_F(PlaybackTest, PlayByFrameStartsThereAndSetFrameOnlyShows) {
    Clip& walk = clip("walk", WrapMode::Loop);
    Clip& jump = clip("jump", WrapMode::Loop, 3);
    // Gives jump a picture that walk does not have; with r1 in both clips the check on
    // SetFrame("jump", 1) could not tell which clip was used.
    jump.frameInfos[1].textureInfo = regions[6].get();
    // Without a default clip and without auto-play the player starts disabled; PlayByFrame has to
    // enable it.
    const Rig r = rig({&walk, &jump}, nullptr, false);
    EXPECT_FALSE(r.player->enabled());

    r.player->PlayByFrame("walk", 2);
    EXPECT_EQ(r.shown(), "r2");
    EXPECT_TRUE(r.player->IsPlaying("walk"));
    EXPECT_FLOAT_EQ(r.player->GetCurrentAnimation()->time, 2 * kFrame);

    r.player->SetFrame(0); // the current clip's frame info 0; playback goes on from frame 2
    EXPECT_EQ(r.shown(), "r0");
    EXPECT_FLOAT_EQ(r.player->GetCurrentAnimation()->time, 2 * kFrame);
    r.player->SetFrame("jump", 1);
    EXPECT_EQ(r.shown(), "r6");
    // Showing a picture of another clip does not make that clip the current one.
    EXPECT_TRUE(r.player->IsPlaying("walk"));

    // The clip has frame infos 0 to 3. An index past them logs a problem and leaves the picture
    // alone.
    r.player->SetFrame(4); // no such frame info
    EXPECT_EQ(r.shown(), "r6");
    EXPECT_TRUE(t.loggedProblem("has no frame info 4"));
    r.player->PlayByFrame("run", 1); // no such state
    EXPECT_TRUE(r.player->IsPlaying("walk"));

    // The step goes from frame 2 to frame 3, which proves that none of the SetFrame calls moved
    // the playback time.
    t.step();
    EXPECT_EQ(r.shown(), "r3"); // frame 3 of walk
}

TEST_F(PlaybackTest, PlayByFrameShowsExactlyTheFrameAskedForAtEveryRate) {
    Clip& walk = clip("walk", WrapMode::Once, 8);
    const Rig r = rig({&walk}, nullptr, false);
    int wrong = 0;
    // A plain frame / rate can be rounded slightly down in float, and cutting time · rate to a
    // whole number would then show the frame before. All 240 · 8 = 1920 pairs are tried because
    // such misses are scattered over the rates.
    for (int rate = 1; rate <= 240; ++rate) {
        walk.frameRate(float(rate));
        for (int frame = 0; frame < 8; ++frame) {
            r.player->PlayByFrame("walk", frame);
            // The short circuit counts each mismatch but prints just the first five, so a general
            // failure does not flood the output.
            if (r.shown() != "r" + std::to_string(frame) && ++wrong <= 5)
                ADD_FAILURE() << "frame " << frame << " at " << rate << " fps shows " << r.shown();
        }
    }
    EXPECT_EQ(wrong, 0);
    // Far frames as well: the time reaches the frame and nothing earlier does.
    for (float rate : {24.0f, 25.0f, 29.97f, 60.0f, 144.0f})
        for (int frame : {1, 5, 99, 1000, 123457}) {
            // Here t is a time and hides the fixture's world of the same name.
            const float t = qzSpriteAnimationState::timeOfFrame(frame, rate);
            EXPECT_EQ(int(t * rate), frame) << frame << " at " << rate;
            // The next smaller float must still belong to an earlier frame, so t is the very first
            // time that counts as the frame asked for.
            EXPECT_LT(int(std::nextafter(t, 0.0f) * rate), frame) << frame << " at " << rate;
        }
}

TEST_F(PlaybackTest, IsPlayingNeedsTheEnabledPlayerAndMatchesTheCurrentName) {
    Clip& walk = clip("walk", WrapMode::Loop);
    Clip& jump = clip("jump", WrapMode::Loop);
    const Rig r = rig({&walk, &jump}, &walk, false);
    struct Case {
        const char* when;
        std::function<void()> act;
        bool any, walking, jumping;
    };
    // The cases run in order on one player, each from what the one before left behind. The first
    // shows that a default clip becomes the current state even when it is not played.
    const std::vector<Case> cases{
        {"idle with a current state", [] {}, false, false, false},
        {"playing walk", [&] { r.player->Play("walk"); }, true, true, false},
        {"playing jump", [&] { r.player->Play("jump", 0.25f); }, true, false, true},
        {"stopped", [&] { r.player->Stop(); }, false, false, false},
        {"disabled by hand",
         [&] {
             r.player->Play("walk");
             // The current state is still walk here, yet IsPlaying("walk") must be false: a
             // matching name counts only while the player is enabled.
             r.player->setEnabled(false);
         },
         false, false, false},
    };
    for (const Case& c : cases) {
        c.act();
        EXPECT_EQ(r.player->IsPlaying(), c.any) << c.when;
        EXPECT_EQ(r.player->IsPlaying("walk"), c.walking) << c.when;
        EXPECT_EQ(r.player->IsPlaying("jump"), c.jumping) << c.when;
    }
}

TEST_F(PlaybackTest, EventsPassTheirParameterAndReportAMissingReceiverWhenOneIsRequired) {
    qzTextureInfo target{"target"};
    struct Case {
        const char* what;
        std::function<void(Clip::EventInfo&)> setUp;
        std::vector<std::string> calls;
        std::size_t errors;
    };
    // The expected texts are what the recorder writes: the method, then the parameter in brackets
    // if one was passed. An event without a method or with an unknown parameter type is not sent
    // at all, so it logs no error either. The bool is true by default because intParam starts at
    // -1.
    const std::vector<Case> cases{
        {"none", [](Clip::EventInfo&) {}, {"Hit"}, 0},
        {"string",
         [](Clip::EventInfo& e) {
             e.paramType = ParamType::String;
             e.stringParam = "hello";
         },
         {"Hit(\"hello\")"},
         0},
        {"float",
         [](Clip::EventInfo& e) {
             e.paramType = ParamType::Float;
             e.floatParam = 2.5f;
         },
         {"Hit(2.500000)"},
         0},
        {"int",
         [](Clip::EventInfo& e) {
             e.paramType = ParamType::Int;
             e.intParam = 7;
         },
         {"Hit(7)"},
         0},
        {"bool by default", [](Clip::EventInfo& e) { e.paramType = ParamType::Bool; }, {"Hit(true)"}, 0},
        {"bool false",
         [](Clip::EventInfo& e) {
             e.paramType = ParamType::Bool;
             e.boolParam(false);
         },
         {"Hit(false)"},
         0},
        {"object",
         [&](Clip::EventInfo& e) {
             e.paramType = ParamType::Object;
             e.objectParam = &target;
         },
         {"Hit(target)"},
         0},
        {"no method", [](Clip::EventInfo& e) { e.methodName.clear(); }, {}, 0},
        {"unknown parameter type", [](Clip::EventInfo& e) { e.paramType = ParamType(9); }, {}, 0},
        {"no receiver, required", [](Clip::EventInfo& e) { e.methodName = "Nobody"; }, {}, 1},
        {"no receiver, not required",
         [](Clip::EventInfo& e) {
             e.methodName = "Nobody";
             e.msgOptions = engine::SendOptions::DontRequireReceiver;
         },
         {},
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Errors are counted per case, so those of the case before must be gone.
        t.clearLogs();
        Clip& walk = clip("walk", WrapMode::Once);
        // The event is set up before the player exists, so the player meets it in its final form.
        c.setUp(event(walk, 1, "Hit"));
        const Rig r = rig({&walk}, &walk);
        r.recorder->listen("Hit");
        // The second step goes past frame 1 and must not send the event again.
        t.step(2);
        EXPECT_EQ(r.recorder->calls, c.calls);
        EXPECT_EQ(engine::testkit::LogCapture::count(engine::LogLevel::Error), c.errors);
        if (c.errors) {
            EXPECT_TRUE(t.logged("SendMessage Nobody has no receiver!"));
        }
        t.world().destroyImmediate(*r.object);
    }
}

TEST_F(PlaybackTest, APlayerOfNegativeSpeedRunsBackAndEndsAtTheStart) {
    struct Case {
        WrapMode mode;
        std::vector<std::string> shown; // after world frames 1 … 5, from frame 3
        bool playingAtEnd;
    };
    const std::vector<Case> cases{
        {WrapMode::Once, {"r2", "r1", "r0", "r0", "r0"}, false},
        {WrapMode::ClampForever, {"r2", "r1", "r0", "r0", "r0"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.mode));
        Clip& back = clip("back", c.mode);
        // Set before the rig is built, so the player's state is made from a clip that already runs
        // backward.
        back.speed = -1;
        back.stopAction = StopAction::Hide;
        const Rig r = rig({&back}, nullptr, false);
        // Starts at 3 · 0.125 = 0.375 s and loses 0.125 s a step, so the third step reaches 0. For
        // a clip running backward that is the end: Once stops there, while ClampForever holds r0
        // and keeps playing.
        r.player->PlayByFrame("back", 3);
        EXPECT_EQ(run(r, 5), c.shown);
        EXPECT_EQ(r.player->IsPlaying(), c.playingAtEnd);
        EXPECT_EQ(r.sprite->enabled(), c.playingAtEnd); // Hide ran only for the clip that ended
        t.world().destroyImmediate(*r.object);
    }
}

TEST_F(PlaybackTest, ClipsOfOneOrNoFramesNeverEndAndFireNothing) {
    struct Case {
        int frames;
        const char* shown;
    };
    // One frame is enough to replace the picture; with none the sprite keeps the one it had.
    for (const Case& c : {Case{1, "r0"}, Case{0, "start"}}) {
        SCOPED_TRACE(c.frames);
        Clip& still = clip("still", WrapMode::Once, c.frames);
        event(still, 0, "Hit");
        // Frame 1 is the total of the one-frame clip, where a longer clip would fire its end
        // event. Nothing fires here, because clips this short are never sampled for a frame.
        event(still, 1, "Hit");
        const Rig r = rig({&still}, &still);
        r.recorder->listen("Hit");
        t.step(5);
        EXPECT_EQ(r.shown(), c.shown);
        // Even in Once mode no end is reached, so such a clip plays until somebody stops it.
        EXPECT_TRUE(r.player->IsPlaying());
        EXPECT_TRUE(r.recorder->calls.empty());
        t.world().destroyImmediate(*r.object);
    }
}

TEST_F(PlaybackTest, AHandlerMayDestroyTheAnimatedObject) {
    Clip& walk = clip("walk", WrapMode::Once);
    event(walk, 1, "Boom");
    // A second event on the same frame: after the first handler the player must notice that it is
    // gone and not go on through the list or touch its sprite.
    event(walk, 1, "After");
    const Rig r = rig({&walk}, &walk);
    engine::World& world = t.world();
    engine::Object& object = *r.object;
    r.recorder->publish("Boom",
                        [&world, &object](const engine::MessageArg&) { world.destroyImmediate(object); });
    // From the first step on the pointers in r dangle, so the result is read from this reference
    // alone. The other two steps check that the world runs on without the object.
    const engine::Ref<engine::Object> alive(r.object);
    t.step(3);
    EXPECT_FALSE(alive);
}

TEST_F(PlaybackTest, TheEndOfClipStopActsOnTheStateAnEndEventLeftCurrent) {
    Clip& burst = clip("burst", WrapMode::Once);
    burst.stopAction = StopAction::Destroy;
    // Frame 4 is the end of burst, so the handler plays idle in the middle of the step that is
    // about to stop burst. The stop must look up the current state after the events, not remember
    // the one it began with.
    event(burst, 4, "Next");
    Clip& idle = clip("idle", WrapMode::Once);
    idle.stopAction = StopAction::Hide;
    const Rig r = rig({&burst, &idle}, nullptr, false);
    r.recorder->publish("Next", [&r](const engine::MessageArg&) { r.player->Play("idle"); });
    const engine::Ref<engine::Object> alive(r.object);
    r.player->Play("burst");
    // Idle starts in step 4 and would reach its own end in step 8. That it is hidden and stopped
    // after step 6 shows that the end of burst stopped it.
    t.step(6);
    ASSERT_TRUE(alive) << "the ended clip's Destroy reached the clip its end event played";
    ASSERT_TRUE(r.player->GetCurrentAnimation());
    EXPECT_EQ(r.player->GetCurrentAnimation()->name, "idle");
    EXPECT_FALSE(r.sprite->enabled()) << "the current clip's own stop action (Hide) runs";
    EXPECT_FALSE(r.player->IsPlaying());
}

TEST_F(PlaybackTest, LaterAfterUpdateServicesSeeTheNewFrameInTheSameFrame) {
    Clip& walk = clip("walk", WrapMode::Loop);
    const Rig r = rig({&walk}, &walk);
    // Made after the player, yet the ordinary one runs before it and the clipping-group one after it.
    auto& before = r.object->addComponent<Probe>(*r.sprite, engine::AfterUpdateOrder::Normal);
    auto& after = r.object->addComponent<Probe>(*r.sprite, engine::AfterUpdateOrder::Clipping);
    t.step(2);
    // Rig already showed r0, and the Normal probe looks before the player steps, so it is one
    // picture behind. The Clipping probe looks after the step and sees what this frame will draw.
    EXPECT_EQ(before.seen, (std::vector<std::string>{"r0", "r1"}));
    EXPECT_EQ(after.seen, (std::vector<std::string>{"r1", "r2"}));
}

TEST_F(PlaybackTest, AddingAndRemovingClipsKeepsTheListAndTheStatesInStep) {
    Clip& walk = clip("walk", WrapMode::Loop);
    Clip& run = clip("run", WrapMode::Loop);
    // A different clip under the same name, so adding it as "run" has to replace the first one.
    Clip& runFast = clip("run", WrapMode::Loop, 2);
    const Rig r = rig({&walk}, &walk);

    const auto runState = r.player->AddAnimation(run);
    EXPECT_EQ(r.player->AddAnimation(run), runState); // the same clip under the same name: the same state
    EXPECT_EQ(r.player->animations.size(), 2u);
    const auto fastState = r.player->AddAnimation("run", runFast); // takes the old clip's place
    // The caller's runState still holds the replaced state, so the two can be compared, but the
    // name now leads to the new one.
    EXPECT_NE(fastState, runState);
    EXPECT_EQ((*r.player)["run"], fastState);
    ASSERT_EQ(r.player->animations.size(), 2u);
    // The new clip takes over place 1 instead of being appended, so the order of the list is kept.
    EXPECT_EQ(r.player->animations[1].get(), &runFast);
    // One clip may have several states under different names, while the list holds it once.
    const auto alias = r.player->AddAnimation("stroll", walk); // already listed: not listed twice
    EXPECT_EQ(r.player->animations.size(), 2u);
    EXPECT_EQ(alias->clip.get(), &walk);

    t.step(); // walk at frame 1
    // Takes the clip out of the list and its state out of the lookup by name, but leaves the
    // current state alone, so the playback is not cut off.
    r.player->RemoveAnimation(walk);
    EXPECT_EQ(r.player->GetAnimation("walk"), nullptr);
    EXPECT_EQ(r.player->animations.size(), 1u);
    t.step(); // the removed state is still the current one and plays on
    EXPECT_EQ(r.shown(), "r2");
    // An unknown name leaves the current state as it is. IsPlaying compares with the name of that
    // state and not with the lookup, so it is still true for "walk".
    r.player->Play("walk"); // gone: nothing changes
    EXPECT_TRUE(r.player->IsPlaying("walk"));
}

TEST_F(PlaybackTest, FrameInfosRemovedAfterTheStateWasMadeAreSkipped) {
    Clip& walk = clip("walk", WrapMode::Once);
    const Rig r = rig({&walk}, &walk); // the state keeps the counts of four frames
    // The state goes on with totals for four frames while the clip has three frame infos left, so
    // the index it computes can lie past the end of the list.
    walk.RemoveFrame(walk.frameInfos.back());
    t.step(2);
    EXPECT_EQ(r.shown(), "r2");
    // Index 3 has no frame info any more: the player must skip the picture instead of reading past
    // the list, and r2 stays on screen.
    t.step(); // frame 3 belongs to the frame info that is gone
    EXPECT_EQ(r.shown(), "r2");
    EXPECT_EQ(r.player->GetCurFrameIndex(), 3);
    // The index is reported as computed but the frame info is null, so callers must test the
    // pointer even when the index is not negative.
    EXPECT_EQ(r.player->GetCurFrameInfo(), nullptr);
}

} // namespace
} // namespace qz2D
