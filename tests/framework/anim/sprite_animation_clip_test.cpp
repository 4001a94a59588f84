// qzSpriteAnimationClip and qzSpriteAnimationState: cumulative frames, length and sampling, the frame-rate
// rule, event order and lookup, the caches, and the edits that are refused.
#include "framework/anim/qzSpriteAnimationClip.h"
#include "framework/anim/qzSpriteAnimationState.h"
#include "framework/render/qzTextureInfo.h"
#include "platform/engine/testkit/TestKit.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace qz2D {
namespace {

using Clip = qzSpriteAnimationClip;

// Frames of each event of the list, in list order.
std::vector<int> framesOf(const Clip::EventList& events) {
    std::vector<int> out;
    for (const auto& e : events)
        out.push_back(e->frame);
    return out;
}

// The regions are fixture members, so they outlive the clips that a test body declares and that
// point to them.
class ClipTest : public ::testing::Test {
protected:
    // Not named again: FrameEdits reads the captured errors through the static LogCapture::count.
    engine::testkit::LogCapture log;
    qzTextureInfo a{"a"}, b{"b"}, c{"c"};
};

TEST_F(ClipTest, FramesShownForWholeFrameCountsAtTheFrameRate) {
    Clip clip("walk");
    clip.frameRate(10);
    clip.AddFrame(&a, 2);
    clip.AddFrame(&b, 1);
    clip.AddFrame(&c, 3);
    // Running totals: 2, 2 + 1 = 3, 3 + 3 = 6. Entry i is the first frame past frame info i, so
    // the last entry equals the total.
    EXPECT_EQ(*clip.GetFrameInfoFrames(), (std::vector<int>{2, 3, 6}));
    EXPECT_EQ(clip.GetTotalFrames(), 6);
    EXPECT_FLOAT_EQ(clip.GetLength(), 0.6f);

    qzSpriteAnimationState state(clip);
    EXPECT_EQ(state.name, "walk");
    EXPECT_EQ(state.totalFrames, 6);
    EXPECT_FLOAT_EQ(state.length, 0.6f);
    struct Case {
        float time;
        int frame, index;
    };
    // The frame is |time| · 10 cut to a whole number, and the index is the first running total
    // above it: 0.25 s gives frame 2, and 3 is the first total above 2, so index 1. At 9 s the
    // frame stays 90 while the index is held at the last frame info. One state takes all the
    // times, so it must also cope with going back from 0.55 to 0.05.
    for (const Case& k : {Case{0.0f, 0, 0}, Case{0.15f, 1, 0}, Case{0.25f, 2, 1}, Case{0.35f, 3, 2},
                          Case{0.55f, 5, 2}, Case{0.05f, 0, 0}, Case{-0.25f, 2, 1}, Case{9.0f, 90, 2}}) {
        state.time = k.time;
        EXPECT_EQ(state.GetCurrentIndex(), k.index) << k.time;
        EXPECT_EQ(state.frame, k.frame) << k.time;
    }
}

TEST_F(ClipTest, FrameRateIsAWholeNumberOfAtLeastOne) {
    struct Case {
        float stored, set, want;
    };
    for (const Case& k : {Case{60, 0.4f, 1}, Case{60, 29.6f, 30}, Case{60, -5, 1}, Case{60, 12.5f, 12},
                          Case{12.5f, 12.5f, 12.5f}}) { // the stored value again: nothing changes
        Clip clip;
        // Written past the setter, which would round 12.5 to 12 before the case starts. The setter
        // rounds a half to the even number and raises results below 1 to 1.
        clip.frameRate_ = k.stored;
        clip.frameRate(k.set);
        EXPECT_EQ(clip.frameRate(), k.want) << k.stored << " ← " << k.set;
    }
}

TEST_F(ClipTest, ClipsOfOneOrNoFramesNeverSampleAFrame) {
    Clip one, none;
    one.AddFrame(&a, 1);
    qzSpriteAnimationState oneState(one), noneState(none);
    oneState.time = noneState.time = 3;
    EXPECT_EQ(oneState.GetCurrentIndex(), 0);
    EXPECT_EQ(noneState.GetCurrentIndex(), -1);
    // The time of 3 s is not turned into a frame at all: the index comes from the number of frame
    // infos alone, and frame keeps -1.
    EXPECT_EQ(oneState.frame, -1);
    EXPECT_EQ(noneState.frame, -1);
}

TEST_F(ClipTest, EventsStaySortedWithEqualFramesInTheOrderAdded) {
    Clip clip;
    // These pointers stay good through later insertions because the list holds pointers to the
    // events, not the events themselves.
    std::vector<Clip::EventInfo*> added;
    for (int frame : {5, 10, 2, 10, 0, 7})
        added.push_back(&clip.AddEmptyEvent(frame));
    EXPECT_EQ(framesOf(clip.eventInfos), (std::vector<int>{0, 2, 5, 7, 10, 10}));
    EXPECT_EQ(clip.eventInfos[4].get(), added[1]); // the first 10 stays before the second
    EXPECT_EQ(clip.eventInfos[5].get(), added[3]);

    // Both events at frame 10 have the same contents, so the removal has to go by identity; the
    // first one must remain.
    clip.RemoveEvent(*added[3]);
    EXPECT_EQ(framesOf(clip.eventInfos), (std::vector<int>{0, 2, 5, 7, 10}));
    EXPECT_EQ(clip.eventInfos[4].get(), added[1]);
    clip.AddEvent(nullptr);
    EXPECT_EQ(clip.eventInfos.size(), 5u);
}

TEST_F(ClipTest, AnEventDefaultsToNoParameterATrueBoolAndARequiredReceiver) {
    Clip clip;
    Clip::EventInfo& e = clip.AddEmptyEvent(3);
    EXPECT_EQ(e.frame, 3);
    EXPECT_EQ(e.paramType, Clip::ParamType::None);
    // The bool shares intParam: any value but 0 reads as true, so the initial -1 does, and the
    // setter stores 0 or 1.
    EXPECT_EQ(e.intParam, -1);
    EXPECT_TRUE(e.boolParam());
    EXPECT_EQ(e.msgOptions, engine::SendOptions::RequireReceiver);
    e.boolParam(false);
    EXPECT_EQ(e.intParam, 0);
    e.boolParam(true);
    EXPECT_EQ(e.intParam, 1);
}

TEST_F(ClipTest, BinarySearchFindsAFrameOrTheComplementOfItsPlace) {
    Clip clip;
    for (int frame : {2, 5, 5, 9})
        clip.AddEmptyEvent(frame);
    using Search = Clip::EventInfo::SearchComparer;
    EXPECT_EQ(Search::BinarySearch(clip.eventInfos, 2), 0);
    EXPECT_EQ(Search::BinarySearch(clip.eventInfos, 9), 3);
    // With equal frames the search may land on either one, so a caller that needs all events of a
    // frame must look both ways from the result.
    const int five = Search::BinarySearch(clip.eventInfos, 5);
    EXPECT_TRUE(five == 1 || five == 2) << five;
    EXPECT_EQ(Search::BinarySearch(clip.eventInfos, 0), ~0);
    // A 6 would go before the 9 at index 3, so the result is ~3 = -4. The complement is always
    // negative, which tells a miss at place 0 (~0 = -1) from a hit at index 0.
    EXPECT_EQ(Search::BinarySearch(clip.eventInfos, 6), ~3);
    EXPECT_EQ(Search::BinarySearch(clip.eventInfos, 10), ~4);
    EXPECT_EQ(Search::BinarySearch({}, 1), ~0);
}

TEST_F(ClipTest, TheCachesAreBuiltOnceAndSharedWithTheStates) {
    Clip clip;
    clip.AddFrame(&a, 2);
    for (int frame : {1, 1, 4})
        clip.AddEmptyEvent(frame);
    const auto dict = clip.GetFrameToEventDict();
    ASSERT_EQ(dict->size(), 2u);
    EXPECT_EQ(dict->at(1).size(), 2u);
    EXPECT_EQ(dict->at(1)[0], clip.eventInfos[0]);
    EXPECT_EQ(dict->at(4)[0], clip.eventInfos[2]);

    // Taking the totals here fixes them at {2}; a fresh count after the next edit would give {2,
    // 5}.
    const auto frames = clip.GetFrameInfoFrames();
    clip.AddFrame(&b, 3);
    clip.AddEmptyEvent(7);
    EXPECT_EQ(clip.GetFrameInfoFrames(), frames); // not rebuilt
    EXPECT_EQ(*frames, (std::vector<int>{2}));
    EXPECT_EQ(clip.GetFrameToEventDict(), dict);
    EXPECT_EQ(clip.GetTotalFrames(), 5); // counted afresh

    const qzSpriteAnimationState state(clip);
    EXPECT_EQ(state.frameInfoFrames, frames);
    // The state follows the shared cache, not the 2 + 3 = 5 frames the clip now has. A clip must
    // therefore have its frames before its totals are first asked for.
    EXPECT_EQ(state.totalFrames, 2);
}

TEST_F(ClipTest, StatesOfClipsWithMoreThanEightEventsLookThemUpByFrame) {
    Clip few, many;
    for (int i = 0; i < 8; ++i)
        few.AddEmptyEvent(i);
    for (int i = 0; i < 9; ++i)
        many.AddEmptyEvent(i);
    // Eight events is the last count without the dictionary; nine is the first with it.
    EXPECT_EQ(qzSpriteAnimationState(few).frameToEventDict, nullptr);
    EXPECT_EQ(qzSpriteAnimationState(many).frameToEventDict, many.GetFrameToEventDict());
}

TEST_F(ClipTest, FrameEdits) {
    Clip clip("walk");
    clip.AddFrame(&a, 1);
    // Index 0 puts b before a, and the next insertion at index 2, the size at that moment, appends
    // c.
    clip.AddFrameAt(0, &b, 2);
    clip.InsertFrameInfo(2, {&c, 3});
    ASSERT_EQ(clip.frameInfos.size(), 3u);
    EXPECT_EQ(clip.frameInfos[0], (Clip::FrameInfo{&b, 2}));
    EXPECT_EQ(clip.frameInfos[2], (Clip::FrameInfo{&c, 3}));

    for (int idx : {-1, 4}) {
        clip.AddFrameAt(idx, &a, 1); // outside 0 … size: refused
        EXPECT_EQ(clip.frameInfos.size(), 3u) << idx;
    }
    EXPECT_EQ(engine::testkit::LogCapture::count(engine::LogLevel::Error), 2u);

    // A frame info is matched by region and length together, which is why {b, 7} below removes
    // nothing although b is listed.
    clip.RemoveFrame({&a, 1});
    EXPECT_EQ(clip.frameInfos, (std::vector<Clip::FrameInfo>{{&b, 2}, {&c, 3}}));
    clip.RemoveFrame({&b, 7}); // no such frame info
    EXPECT_EQ(clip.frameInfos.size(), 2u);
}

TEST_F(ClipTest, ADestroyedClipShowsNothing) {
    auto clip = std::make_unique<Clip>("walk");
    clip->AddFrame(&a, 1);
    clip->AddFrame(&b, 1);
    qzSpriteAnimationState state(*clip);
    // One and a half frames at the initial 60 fps: the middle of frame 1, away from any rounding
    // at its edges.
    state.time = 1.5f / 60;
    EXPECT_EQ(state.GetCurrentIndex(), 1);
    clip.reset();
    // The state does not keep its clip alive. It must notice that the clip is gone and answer -1
    // instead of the index 1 found before.
    EXPECT_EQ(state.GetCurrentIndex(), -1);
}

} // namespace
} // namespace qz2D
