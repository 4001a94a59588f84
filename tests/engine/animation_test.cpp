/*
 * Steps small worlds by fixed amounts of time and checks what an Animation does to its object: the
 * pose it writes, the events it sends and which clip counts as playing. A test builds a clip from
 * curves, adds it to the component, calls step and then reads the transform, the clip's state or
 * the log. Events travel from the clip to handlers published by Recorder, which notes name and
 * frame in a list owned by the test. Playback starts by itself in the first step unless that is
 * switched off, and this step already moves the clip on by a full step.
 */
#include "platform/engine/Animation.h"
#include "platform/engine/EngineMath.h"
#include "platform/engine/Log.h"
#include "platform/engine/World.h"
#include "platform/engine/testkit/TestKit.h"

#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {
namespace {

// Steps are binary fractions of a second, so clip times land exactly on keys and events.
constexpr float kStep = 0.25f;
// Absorbs float rounding in curve and rotation arithmetic; it is far below the change a single
// step makes, so a pose one frame off still fails.
constexpr float kTolerance = 1e-4f;

using Calls = std::vector<std::pair<std::string, int>>; // handler name, frame it was called in

// Publishes a handler per name and records each call, outside itself so the record outlives the object.
class Recorder : public Component {
public:
    // `out` is kept by reference and must outlive the component, so tests declare the list before
    // anything is stepped. The name is captured by copy because the loop variable is gone when the
    // handler runs.
    Recorder(Calls& out, std::vector<std::string> names) {
        for (const std::string& n : names)
            publish(n, [this, &out, n](const MessageArg&) {
                // Recorded before the action runs, so a call stays in the list even when its
                // action stops or destroys the player. The action is looked up at call time, which
                // lets a test fill `actions` after the component was made.
                out.emplace_back(n, int(world().time().frameCount));
                if (auto it = actions.find(n); it != actions.end())
                    it->second();
            });
    }
    std::map<std::string, std::function<void()>> actions; // run after recording the call
};

// Error or warning lines that mention `fragment`.
std::size_t problemsMentioning(const testkit::TestWorld& t, std::string_view fragment) {
    std::size_t n = 0;
    for (const LogLine& line : t.logs())
        if (line.level != LogLevel::Info && line.text.find(fragment) != std::string::npos)
            ++n;
    return n;
}

// A clip of length 1 that moves x from 0 to 1.
std::shared_ptr<AnimationClip> rampClip(std::string name, WrapMode mode = WrapMode::Default) {
    // The empty track path means the object that carries the Animation. As x equals the clip time,
    // expected positions in the tests below can be read as times.
    auto clip = std::make_shared<AnimationClip>(std::move(name), 1.0f, mode);
    clip->addTrack("", AnimatedProperty::PositionX, AnimationCurve::linear(0, 0, 1, 1));
    return clip;
}

// The clip is given no length; its last keys at 2 s set it. Speed multiplies the step: speed 2 for
// 3 frames gives 3 × 0.25 × 2 = 1.5 s. A negative speed starts from the end: 2 - 2 × 0.25 = 1.5 s.
TEST(Animation, PoseFollowsTheTracksAtTheClipTime) {
    struct Case {
        float speed;
        int frames;
        float clipTime; // where the head stands after the frames (the clip lasts 2 s)
    };
    const Case cases[] = {
        {1, 1, 0.25f}, {1, 4, 1.0f},    {1, 8, 2.0f},  {1, 12, 2.0f}, // holds the last pose after the end
        {2, 3, 1.5f},  {0.5f, 4, 0.5f}, {-1, 2, 1.5f},                // backwards from the end
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "speed " << c.speed << ", frames " << c.frames);
        testkit::TestWorld t(kStep);
        Object& o = t.world().createObject("o");
        auto& anim = o.addComponent<Animation>();
        auto clip = std::make_shared<AnimationClip>("move");
        clip->addTrack("", AnimatedProperty::PositionX, AnimationCurve::linear(0, 0, 2, 10));
        clip->addTrack("", AnimatedProperty::RotationZ, AnimationCurve::linear(0, 0, 2, 90));
        clip->addTrack("", AnimatedProperty::ScaleY, AnimationCurve::linear(0, 1, 2, 3));
        anim.addClip(clip)->speed = c.speed;
        t.step(c.frames);
        // The factors are the slopes of the three curves: 10 / 2 = 5, 90 / 2 = 45 and (3 - 1) / 2
        // = 1 on top of the starting scale 1. At clip time 1.5 that makes x 7.5, z 67.5° and a y
        // scale of 2.5.
        EXPECT_NEAR(o.transform().localPosition().x, 5 * c.clipTime, kTolerance);
        EXPECT_NEAR(o.transform().localEulerAngles().z, 45 * c.clipTime, kTolerance);
        EXPECT_NEAR(o.transform().localScale().y, 1 + c.clipTime, kTolerance);
        EXPECT_NEAR(o.transform().localPosition().y, 0, kTolerance); // untracked axes stay
    }
}

// The end is reached in frame 4 (4 × 0.25 = 1). Once and Default write the last pose and stop
// playing in that same frame, Loop already shows 0 there, and ClampForever holds the last pose but
// still counts as playing. PingPong turns back: frame 5 is at 1.25 s and shows 0.75, and frame 8
// is back at 0.
TEST(Animation, WrapModesDecideWhatHappensAtTheEnd) {
    struct Case {
        const char* name;
        WrapMode mode;
        bool setOnState;           // the override a screen applies, instead of the clip's own mode
        std::vector<float> x;      // pose after each frame
        std::vector<bool> playing; // isPlaying after each frame
    };
    const std::vector<Case> cases = {
        {"once",
         WrapMode::Once,
         false,
         {0.25f, 0.5f, 0.75f, 1, 1, 1},
         {true, true, true, false, false, false}},
        {"default", WrapMode::Default, false, {0.25f, 0.5f, 0.75f, 1, 1}, {true, true, true, false, false}},
        {"loop",
         WrapMode::Loop,
         false,
         {0.25f, 0.5f, 0.75f, 0, 0.25f, 0.5f},
         {true, true, true, true, true, true}},
        {"loop set on the state",
         WrapMode::Loop,
         true,
         {0.25f, 0.5f, 0.75f, 0, 0.25f},
         {true, true, true, true, true}},
        {"ping-pong",
         WrapMode::PingPong,
         false,
         {0.25f, 0.5f, 0.75f, 1, 0.75f, 0.5f, 0.25f, 0, 0.25f},
         {true, true, true, true, true, true, true, true, true}},
        {"clamp forever",
         WrapMode::ClampForever,
         false,
         {0.25f, 0.5f, 0.75f, 1, 1, 1},
         {true, true, true, true, true, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testkit::TestWorld t(kStep);
        Object& o = t.world().createObject("o");
        auto& anim = o.addComponent<Animation>();
        // For the override case the clip itself says Once, so the looping poses can only come from
        // the mode set on the state.
        AnimationState* s = anim.addClip(rampClip("ramp", c.setOnState ? WrapMode::Once : c.mode));
        if (c.setOnState)
            s->wrapMode = c.mode;
        // Stepped one frame at a time because pose and playing flag are compared after each frame,
        // the one in which the clip ends included.
        for (std::size_t f = 0; f < c.x.size(); ++f) {
            t.step();
            EXPECT_NEAR(o.transform().localPosition().x, c.x[f], kTolerance) << "frame " << f + 1;
            EXPECT_EQ(anim.isPlaying(), c.playing[f]) << "frame " << f + 1;
            EXPECT_EQ(anim.isPlaying("ramp"), c.playing[f]) << "frame " << f + 1;
        }
    }
}

// An event exactly on the start or on a frame's edge must fire once, neither skipped nor repeated
// by the next frame. On a loop's edge the end comes before the new start, both in one frame. With
// steps of 0.375 the head goes 0.75, 1.125, so frame 3 sends "end" and then "start". At a
// ping-pong turn the end event fires once, not once per direction. A step of 3 s passes all three
// events and sends them in time order.
TEST(Animation, EventsFireOncePerCrossing) {
    struct Case {
        const char* name;
        WrapMode mode;
        float step;
        int frames;
        Calls expected;
    };
    // Events at 0, 0.5 and at the very end (1).
    const std::vector<Case> cases = {
        {"once", WrapMode::Once, 0.25f, 6, {{"start", 1}, {"mid", 2}, {"end", 4}}},
        {"loop on frame edges",
         WrapMode::Loop,
         0.25f,
         9,
         {{"start", 1}, {"mid", 2}, {"end", 4}, {"start", 4}, {"mid", 6}, {"end", 8}, {"start", 8}}},
        {"loop across frames",
         WrapMode::Loop,
         0.375f,
         6,
         {{"start", 1}, {"mid", 2}, {"end", 3}, {"start", 3}, {"mid", 4}, {"end", 6}, {"start", 6}}},
        {"ping-pong",
         WrapMode::PingPong,
         0.25f,
         9,
         {{"start", 1}, {"mid", 2}, {"end", 4}, {"mid", 6}, {"start", 8}}},
        {"clamp forever", WrapMode::ClampForever, 0.25f, 8, {{"start", 1}, {"mid", 2}, {"end", 4}}},
        {"one step past everything", WrapMode::Once, 3.0f, 2, {{"start", 1}, {"mid", 1}, {"end", 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testkit::TestWorld t(c.step);
        Object& o = t.world().createObject("o");
        Calls calls;
        o.addComponent<Recorder>(calls, std::vector<std::string>{"start", "mid", "end"});
        auto& anim = o.addComponent<Animation>();
        auto clip = rampClip("ramp", c.mode);
        // Added out of time order on purpose: the expected calls are in order of time, so the
        // order of adding must not decide.
        clip->addEvent(1.0f, "end");
        clip->addEvent(0.0f, "start");
        clip->addEvent(0.5f, "mid");
        anim.addClip(clip);
        t.step(c.frames);
        EXPECT_EQ(calls, c.expected);
    }
}

// No handler is published, so the event at 0.5 s finds nobody. Six frames make 1.5 s, and the clip
// runs once, so the event is crossed a single time and gives one logged problem or none.
TEST(Animation, EventsWithoutAReceiverFollowTheirOption) {
    struct Case {
        SendOptions options;
        std::size_t errors;
    };
    const Case cases[] = {{SendOptions::RequireReceiver, 1}, {SendOptions::DontRequireReceiver, 0}};
    for (const Case& c : cases) {
        testkit::TestWorld t(kStep);
        Object& o = t.world().createObject("o");
        auto& anim = o.addComponent<Animation>();
        auto clip = rampClip("ramp");
        clip->addEvent(0.5f, "Nobody", {}, c.options);
        anim.addClip(clip);
        t.step(6);
        EXPECT_EQ(problemsMentioning(t, "Nobody"), c.errors);
    }
}

// Both events of clip "a" sit at its end, reached in frame 2 with steps of 0.5 s, so "first" acts
// while "second" is still waiting. Playing, restarting, stopping or destroying the player at once
// drops "second"; destroying the object at the end of the frame lets it through. After a restart
// frame 3 stands at 0.5, so nothing fires again. A clip started by a handler moves on only in the
// next frame, which is why "bstart" comes in frame 3.
TEST(Animation, EventHandlersMayChangeThePlayerOrDestroyIt) {
    struct Case {
        const char* name;
        std::function<void(World&, Object&, Animation&)> action; // what the handler of "first" does
        Calls expected;                                          // after frame 3
        bool objectSurvives;
        bool animationSurvives;
        const char* playingAfter; // clip playing after frame 3, or none
    };
    const std::vector<Case> cases = {
        {"nothing", [](World&, Object&, Animation&) {}, {{"first", 2}, {"second", 2}}, true, true, nullptr},
        {"plays another clip",
         [](World&, Object&, Animation& a) { a.play("b"); },
         {{"first", 2}, {"bstart", 3}},
         true,
         true,
         "b"},
        {"restarts its own clip",
         [](World&, Object&, Animation& a) { a.play("a"); },
         {{"first", 2}},
         true,
         true,
         "a"},
        {"stops", [](World&, Object&, Animation& a) { a.stop(); }, {{"first", 2}}, true, true, nullptr},
        {"destroys the object at the end of the frame",
         [](World& w, Object& o, Animation&) { w.destroy(o); },
         {{"first", 2}, {"second", 2}},
         false,
         false,
         nullptr},
        {"destroys the animation at once",
         [](World& w, Object&, Animation& a) { w.destroyImmediate(a); },
         {{"first", 2}},
         true,
         false,
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testkit::TestWorld t(0.5f);
        Object& o = t.world().createObject("o");
        Calls calls;
        auto& rec = o.addComponent<Recorder>(calls, std::vector<std::string>{"first", "second", "bstart"});
        auto& anim = o.addComponent<Animation>();
        auto a = rampClip("a");
        a->addEvent(1.0f, "first");
        a->addEvent(1.0f, "second");
        auto b = rampClip("b");
        b->addEvent(0.0f, "bstart");
        anim.addClip(a);
        anim.addClip(b);
        // These turn false once their target is destroyed. After the step the plain references `o`
        // and `anim` may point at nothing, so the checks go through the Refs.
        Ref<Object> object(o);
        Ref<Animation> animation(anim);
        // Captures by reference, which holds because the action runs inside the step below, in
        // frame 2, while object and player still exist.
        rec.actions["first"] = [&] { c.action(t.world(), o, anim); };
        t.step(3);
        EXPECT_EQ(bool(object), c.objectSurvives);
        EXPECT_EQ(bool(animation), c.animationSurvives);
        EXPECT_EQ(calls, c.expected);
        // A destroyed player can't be asked anything; for those cases the recorded calls and the
        // Refs are the whole check.
        if (animation) {
            EXPECT_EQ(animation->isPlaying(), c.playingAfter != nullptr);
            if (c.playingAfter) {
                EXPECT_TRUE(animation->isPlaying(c.playingAfter));
            }
        }
    }
}

// Paths start at the object with the Animation and name one child per segment. "arm/hand"
// therefore reaches the hand below the arm and not the root's own child of the same name. The
// track to "arm/missing" finds no object and must not keep the other tracks from being applied.
TEST(Animation, TracksReachDescendantsByPath) {
    testkit::TestWorld t(kStep);
    World& w = t.world();
    Object& root = w.createObject("root");
    Object& arm = w.createObject("arm", &root.transform());
    Object& hand = w.createObject("hand", &arm.transform());
    Object& other = w.createObject("hand", &root.transform()); // same name, other branch
    arm.transform().setLocalPosition({0, 7, 0});
    auto& anim = root.addComponent<Animation>();
    auto clip = std::make_shared<AnimationClip>("reach");
    clip->addTrack("", AnimatedProperty::PositionZ, AnimationCurve::linear(0, 0, 1, 4));
    clip->addTrack("arm", AnimatedProperty::PositionX, AnimationCurve::linear(0, 0, 1, 8));
    clip->addTrack("arm/hand", AnimatedProperty::ScaleX, AnimationCurve::linear(0, 1, 1, 3));
    clip->addTrack("arm/missing", AnimatedProperty::PositionY, AnimationCurve::linear(0, 0, 1, 5));
    anim.addClip(clip);
    // Halfway through the curves: the root's z is 2, the arm's x is 4 and the hand's x scale is (1
    // + 3) / 2 = 2.
    t.step(2); // clip time 0.5

    struct Case {
        Object* target;
        Vec3 position;
        Vec3 scale;
    };
    const Case cases[] = {
        {&root, {0, 0, 2}, {1, 1, 1}},
        {&arm, {4, 7, 0}, {1, 1, 1}}, // y is not tracked and keeps its value
        {&hand, {0, 0, 0}, {2, 1, 1}},
        {&other, {0, 0, 0}, {1, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target->name());
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_NEAR(c.target->transform().localPosition()[axis], c.position[axis], kTolerance);
            EXPECT_NEAR(c.target->transform().localScale()[axis], c.scale[axis], kTolerance);
        }
    }
}

// The frames give x = 45, 135 and 180 (180° × 0.25 per frame). A player that took y and z from the
// angles read back each frame would pick up the equivalent triple past 90° and lose the 30° turn.
TEST(Animation, OneAnimatedAngleLeavesTheOthersAlone) {
    // Past 90° the x angle reads back as an equivalent triple; the untracked z turn must survive that.
    struct Case {
        int frames;
        float x; // degrees, tracked from 0 to 180 over 1 s
    };
    const Case cases[] = {{1, 45}, {3, 135}, {4, 180}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frames);
        testkit::TestWorld t(kStep);
        Object& o = t.world().createObject("o");
        o.transform().setLocalEulerAngles({0, 0, 30});
        auto& anim = o.addComponent<Animation>();
        auto clip = std::make_shared<AnimationClip>("tilt");
        clip->addTrack("", AnimatedProperty::RotationX, AnimationCurve::linear(0, 0, 1, 180));
        anim.addClip(clip);
        t.step(c.frames);
        Quat expected = math::eulerToQuat({c.x, 0, 30});
        // Compares where the rotation takes the three axes rather than angles or quaternion parts,
        // since different triples, and a quaternion and its negative, describe the same rotation.
        for (Vec3 probe : {kRight, kUp, kForward}) {
            Vec3 got = o.transform().localRotation() * probe;
            Vec3 want = expected * probe;
            for (int axis = 0; axis < 3; ++axis)
                EXPECT_NEAR(got[axis], want[axis], 1e-3f);
        }
    }
}

// play() without a name takes the first clip added. An accepted request starts that clip at 0 and
// stops the other; an unknown name returns false, warns and changes nothing. The checks follow the
// request without another step, so the times are those the request itself left behind.
TEST(Animation, PlayingByNameRestartsOneClipAndStopsTheOthers) {
    struct Case {
        const char* name;
        bool playAutomatically;
        const char* request; // play(name) after two frames; none: play()
        bool accepted;
        const char* playing; // after the request, none when nothing plays
        bool warned;
    };
    const Case cases[] = {
        {"default plays at start", true, nullptr, true, "first", false},
        {"switch", true, "second", true, "second", false},
        {"unknown leaves the clip playing", true, "nope", false, "first", true},
        {"nothing plays by itself", false, "nope", false, nullptr, true},
        {"the default on request", false, nullptr, true, "first", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testkit::TestWorld t(kStep);
        Object& o = t.world().createObject("o");
        auto& anim = o.addComponent<Animation>();
        anim.setPlayAutomatically(c.playAutomatically);
        anim.addClip(rampClip("first", WrapMode::Loop));
        anim.addClip(rampClip("second", WrapMode::Loop));
        t.step(2);
        EXPECT_EQ(anim.isPlaying("first"), c.playAutomatically);
        bool accepted = c.request ? anim.play(c.request) : anim.play();
        EXPECT_EQ(accepted, c.accepted);
        // Only requests by name can be looked up in the log, and the single name that isn't a clip
        // here is "nope".
        EXPECT_EQ(t.loggedProblem("nope"), c.warned && c.request);
        for (const char* clip : {"first", "second"}) {
            bool shouldPlay = c.playing && std::string(c.playing) == clip;
            EXPECT_EQ(anim.isPlaying(clip), shouldPlay) << clip;
            // A clip that was (re)started stands at 0; one that kept playing did not go back.
            float expectedTime = shouldPlay && c.accepted ? 0.0f : shouldPlay ? 2 * kStep : 0.0f;
            // A stopped clip reads 0 as well: after "switch" the first clip goes from 0.5 back to
            // 0. Only the refused request leaves a clip at 2 × 0.25 = 0.5.
            EXPECT_FLOAT_EQ(anim.state(clip)->time, expectedTime) << clip;
        }
    }
}

// A component without clips gets through a frame, then refuses play() with false and a logged
// problem instead of failing.
TEST(Animation, PlayWithoutAnyClipWarns) {
    testkit::TestWorld t(kStep);
    Object& o = t.world().createObject("o");
    auto& anim = o.addComponent<Animation>();
    t.step();
    EXPECT_FALSE(anim.play());
    EXPECT_FALSE(anim.isPlaying());
    EXPECT_TRUE(t.loggedProblem("no default clip"));
}

// The world owns this clip, so it can vanish while the component still plays it. The next step
// must notice that and stop. Two steps had brought x to 0.5; had the clip gone on, x would be
// 0.75. The clip loops, so it can't have stopped by reaching its end.
TEST(Animation, AClipOwnedByTheWorldStopsWhenItIsDestroyed) {
    testkit::TestWorld t(kStep);
    Object& o = t.world().createObject("o");
    auto& anim = o.addComponent<Animation>();
    AnimationClip& clip = t.world().createAsset<AnimationClip>("asset", 1.0f, WrapMode::Loop);
    clip.addTrack("", AnimatedProperty::PositionX, AnimationCurve::linear(0, 0, 1, 1));
    anim.addClip(clip);
    t.step(2);
    ASSERT_TRUE(anim.isPlaying("asset"));
    t.world().destroyAsset(clip);
    t.step();
    EXPECT_FALSE(anim.isPlaying());
    EXPECT_NEAR(o.transform().localPosition().x, 0.5f, kTolerance); // the last pose it wrote
}

} // namespace
} // namespace engine
