// The popup board's list: its range, the snap to a whole row, and where the knob sits.
#include "popups/RankScroll.h"

#include <gtest/gtest.h>

namespace {

using popups::RankScroll;

// With rows of 55, twelve make 660 and leave 330 to scroll. Six fill the clip exactly and three
// fall short of it; both give 0, never a negative range.
TEST(RankScroll, RangeIsTheRowsBelowTheClip) {
    RankScroll s;
    s.fitRows(12, 330);
    EXPECT_FLOAT_EQ(s.height, 330);
    s.fitRows(3, 330);
    EXPECT_FLOAT_EQ(s.height, 0);
    s.fitRows(6, 330);
    EXPECT_FLOAT_EQ(s.height, 0);
}

// A tie goes to the later row: 27.5 is half of 55 and snaps to 55, while 27.4 returns to 0.
// Between rows one and two the middle is 82.5, so 80 and 83 part ways.
TEST(RankScroll, ReleaseSnapsToTheNearestRow) {
    struct Case {
        float ty, snapped;
    } cases[] = {{80, 55}, {83, 110}, {0, 0}, {27.4f, 0}, {27.5f, 55}, {110, 110}, {330, 330}};
    for (const Case& c : cases) {
        RankScroll s;
        s.fitRows(12, 330);
        s.ty = c.ty;
        s.SetYend();
        EXPECT_FLOAT_EQ(s.ty, c.snapped) << c.ty;
    }
}

TEST(RankScroll, DragsStayInsideTheRange) {
    RankScroll s;
    s.fitRows(12, 330);
    s.SetYabs(-40);
    EXPECT_FLOAT_EQ(s.ty, 0);
    s.SetYabs(200);
    EXPECT_FLOAT_EQ(s.ty, 200);
    s.SetYabs(500);
    EXPECT_FLOAT_EQ(s.ty, 330);
    // Without fitRows() the range is 0, so no drag can move the list.
    RankScroll empty;
    empty.SetYabs(60);
    EXPECT_FLOAT_EQ(empty.ty, 0);
}

TEST(RankScroll, KnobFollowsTheTargetWithinItsTravel) {
    RankScroll s;
    s.scr_btheight = 226;
    EXPECT_FLOAT_EQ(s.SetYend(), RankScroll::kKnobTop); // scroll range 0
    s.fitRows(12, 330);
    // The knob sits at -per * 226, kept between -3.5 and -222: 0.5 gives -113, 0.01 would give
    // -2.26 and 1 would give -226.
    struct Case {
        float per, knob;
    } cases[] = {{0, -3.5f}, {0.01f, -3.5f}, {0.5f, -113}, {1, -222}};
    for (const Case& c : cases) {
        s.SetY(c.per);
        EXPECT_FLOAT_EQ(s.knobY(), c.knob) << c.per;
    }
}

TEST(RankScroll, DraggedKnobIsClampedAndGivesItsShare) {
    struct Case {
        float y, kept, per;
    } cases[] = {{10, 0, 0}, {0, 0, 0}, {-113, -113, 0.5f}, {-226, -226, 1}, {-300, -226, 1}};
    for (const Case& c : cases) {
        // Starts outside 0 to 1, so a share that was not written shows up.
        float per = -1;
        EXPECT_FLOAT_EQ(RankScroll::dragKnob(c.y, per), c.kept) << c.y;
        EXPECT_FLOAT_EQ(per, c.per) << c.y;
    }
}

TEST(RankScroll, ListEasesTowardsItsTarget) {
    RankScroll s;
    s.fitRows(12, 330);
    s.ty = 100;
    float y = 0;
    y = s.follow(y, 0.1f);
    // A step of 0.1 covers a fifth of the remaining distance, 20 of 100, so the approach slows as
    // it nears the target.
    EXPECT_FLOAT_EQ(y, 20);
    for (int i = 0; i < 200; ++i)
        y = s.follow(y, 0.1f);
    EXPECT_NEAR(y, 100, 0.01f);
}

} // namespace
