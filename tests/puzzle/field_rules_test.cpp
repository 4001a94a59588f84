// The bubble field's rules on a field of the real templates: its set-up, the hexagonal grid of odd and
// even rows, a new game, bursts of three, drops of what no longer hangs from the ceiling, the grouping's
// merges, levels, the surface and its colours, pushed rows and the full field.
#include "platform/engine/Object.h"
#include "platform/engine/Transform.h"
#include "puzzle/GameProc.h"
#include "puzzle/gBubble.h"
#include "support/FieldWorld.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <set>
#include <vector>

namespace {

using support::FieldWorld;

TEST(FieldRulesTest, SetUpGivesTheEightByElevenGrid) {
    FieldWorld w;
    const GameProc& f = *w.field;
    EXPECT_EQ(f.status, FIELD_STATUS::FIELD_WAIT);
    EXPECT_EQ(f.MAX_BUBBLE, 88);
    EXPECT_EQ(f.bubbleSize, 36);
    EXPECT_EQ(f.bubblePitch, 32);
    // Eight bubbles of 36 make 288 units, centred on x 0: from -144 to 144. TOUCH_RANGE is a
    // squared distance, 36 * 36.
    EXPECT_EQ(f.dispBaseX, -144);
    EXPECT_EQ(f.dw, 144);
    EXPECT_EQ(f.TOUCH_RANGE, 1296);
    EXPECT_EQ(f.gf_ofs, 1);
    EXPECT_EQ(f.lastShoot, 5);
    EXPECT_EQ(f.ClearBall, 50);
    EXPECT_EQ(f.arrow, FieldWorld::kShoterAt) << "the shooter's place is kept";
    // The table turns a direction into an angle with 256 units to the full circle. The index is
    // the vertical part times 16 plus the horizontal part, so 5 * 16 + 0 points along the vertical
    // and gives 64, a quarter circle.
    EXPECT_EQ(f.sh_tbl[1 * 16 + 1], 32) << "45 degrees is a quarter of 128";
    EXPECT_EQ(f.sh_tbl[5 * 16 + 0], 64);
}

TEST(FieldRulesTest, OddRowsSitHalfABubbleLeftAndCellsMapBack) {
    FieldWorld w;
    GameProc& f = *w.field;
    struct Case {
        int ofs, x, y;
        float cx, cy;
    };
    // Column 1 of row 1 at offset 0: x is -144 + 36 + 18, less 18 for the shifted row, which is
    // -108; y is -18 - 32 = -50. With offset 1 the shift moves to the even rows, so row 0 gets
    // -108 there and row 1 starts at -126.
    const Case cases[] = {
        {0, 0, 0, -126, -18}, {0, 7, 0, 126, -18},  {0, 1, 1, -108, -50},  {0, 7, 1, 108, -50},
        {1, 1, 0, -108, -18}, {1, 0, 1, -126, -50}, {0, 3, 10, -18, -338},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "ofs " << c.ofs << " cell " << c.x << "," << c.y);
        f.gf_ofs = c.ofs;
        const engine::Vec2 centre = f.cellCentre(c.x + c.y * f.fw);
        EXPECT_EQ(centre.x, c.cx);
        EXPECT_EQ(centre.y, c.cy);
    }
    for (int ofs : {0, 1}) {
        f.gf_ofs = ofs;
        for (int idx = 0; idx < f.MAX_BUBBLE; ++idx) {
            // In a shifted row column 0 would be centred on x -144, half of it outside the field.
            if (f.parity(idx / f.fw) == 1 && idx % f.fw == 0)
                continue; // never used
            gBubble& b = w.put(idx % f.fw, idx / f.fw, 1);
            EXPECT_EQ(f.GetBubbleIndex(&b), idx) << "ofs " << ofs;
            // A bubble that settles a little off its centre still finds its cell.
            b.SetPos(f.cellCentre(idx) + engine::Vec2{5, 6});
            EXPECT_EQ(f.GetBubbleIndex(&b), idx) << "ofs " << ofs;
            w.field->BubbleRelease(&b);
        }
    }
    // Put into cell 0 and then moved: the index follows the position, not the cell the bubble was
    // stored in.
    gBubble& below = w.put(0, 0, 1);
    below.SetPos({0, -360});
    EXPECT_EQ(f.GetBubbleIndex(&below), -1) << "below the last row";
    EXPECT_EQ(f.GetBubbleIndex(nullptr), -1);
}

TEST(FieldRulesTest, NeighboursOfEvenAndOddRowsTouch) {
    struct Case {
        int ofs, x, y;
        std::vector<int> cells; // in the table's order
    };
    // Cells are written as column plus row times 8, so 2 + 16 is column 2 of row 2. The columns of
    // the upper and lower neighbours depend on the row's parity, which is why row 1 appears with
    // both offsets.
    const Case cases[] = {
        // row 2 of parity 0: left, upper left (same column), upper right, right, lower right, lower left
        {0, 3, 2, {2 + 16, 3 + 8, 4 + 8, 4 + 16, 4 + 24, 3 + 24}},
        // row 1 of parity 1: left, upper left (column - 1), upper right, right, lower right, lower left
        {0, 3, 1, {2 + 8, 2, 3, 4 + 8, 3 + 16, 2 + 16}},
        // the same row as parity 0 once the offset flips
        {1, 3, 1, {2 + 8, 3, 4, 4 + 8, 4 + 16, 3 + 16}},
        // a corner: only what lies inside the grid
        {0, 7, 0, {6, 7 + 8}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "ofs " << c.ofs << " cell " << c.x << "," << c.y);
        FieldWorld w;
        GameProc& f = *w.field;
        f.gf_ofs = c.ofs;
        // Five rows with mixed colours: neighbours are collected whatever their colour, and the
        // cells outside the grid are the only ones missing in the corner case.
        for (int idx = 0; idx < 40; ++idx)
            if (!(f.parity(idx / 8) == 1 && idx % 8 == 0))
                w.put(idx % 8, idx / 8, idx % 5);
        const int idx = c.x + c.y * f.fw;
        // The result is the number of neighbours found. They fill pTouchBubble from slot 0 without
        // gaps, so the corner's two neighbours, 6 and 15, are in slots 0 and 1.
        ASSERT_EQ(f.CheckNearBubble(idx), int(c.cells.size()));
        const engine::Vec2 here = f.cellCentre(idx);
        for (std::size_t k = 0; k < c.cells.size(); ++k) {
            const gBubble* n = f.pTouchBubble[k].get();
            ASSERT_NE(n, nullptr);
            EXPECT_EQ(n->id, c.cells[k]) << "neighbour " << k;
            // Hexagonal packing: every neighbour's centre lies one bubble (and a little) away.
            const engine::Vec2 d = n->GetPos() - here;
            // Neighbours in a row are 36 apart. Those in the next row are 18 across and 32 down,
            // the root of 1348 or about 36.7, hence the limit of 37.
            EXPECT_LE(std::sqrt(d.x * d.x + d.y * d.y), 37.0f);
        }
        // With fewer than six neighbours the slot after the last must be empty, so nothing from an
        // earlier search is left there. With six the index wraps to slot 0, which is filled, and
        // both sides are false.
        EXPECT_EQ(f.pTouchBubble[c.cells.size() % 6].get() == nullptr, c.cells.size() < 6);
    }
}

TEST(FieldRulesTest, ANewGameSlidesFiveRowsInFromAbove) {
    FieldWorld w;
    GameProc& f = *w.field;
    EXPECT_EQ(f.Restart(), 1);
    EXPECT_EQ(f.gf_ofs, 0);
    EXPECT_EQ(f.status, FIELD_STATUS::FIELD_ADDLINE_INIT);
    // Lifts the lowest row, centred on y -146, to y 32, so the whole block starts above the
    // ceiling at 0.
    EXPECT_EQ(f.down_y, 178);
    const int perRow[] = {8, 7, 8, 7, 8};
    for (int y = 0; y < 5; ++y) {
        int n = 0;
        for (int x = 0; x < 8; ++x)
            if (const gBubble* b = f.at(x, y)) {
                ++n;
                EXPECT_EQ(b->status, BUBBLE_ST::BUBBLE_ADD);
                EXPECT_EQ(b->cpos, f.cellCentre(b->id)) << "stored at its cell";
                EXPECT_EQ(b->id, x + y * 8);
            }
        EXPECT_EQ(n, perRow[y]) << "row " << y;
        EXPECT_EQ(f.at(0, y) == nullptr, y % 2 == 1) << "odd rows leave column 0 out";
    }
    EXPECT_EQ(f.at(0, 5), nullptr);
    // One more than the index of the lowest filled row, which is 4.
    EXPECT_EQ(f.maxIdxY, 5);
    ASSERT_TRUE(f.pShotBubble && f.pNextBubble);
    EXPECT_EQ(f.ClearBall, 50);

    w.kit().step(); // the first frame draws the rows the slide's offset above their cells
    const gBubble& first = *f.at(0, 0);
    // Only the drawn position carries the slide's offset. cpos stays at the cell throughout, so
    // lookups by position do not depend on how far the slide has come.
    EXPECT_NEAR(first.transform().localPosition().y, first.cpos.y + f.down_y, 1e-3f);
    EXPECT_GT(f.down_y, 170.0f);
    for (int i = 0; i < 600 && f.status != FIELD_STATUS::FIELD_PLAYING; ++i)
        w.kit().step();
    ASSERT_EQ(f.status, FIELD_STATUS::FIELD_PLAYING);
    // The slide must end on exactly 0, as any rest would leave the rows drawn beside their cells.
    EXPECT_EQ(f.down_y, 0);
    for (int idx = 0; idx < 40; ++idx)
        if (const gBubble* b = f.at(idx)) {
            EXPECT_EQ(b->status, BUBBLE_ST::BUBBLE_ALIGN);
            EXPECT_EQ(b->transform().localPosition().y, b->cpos.y) << "settled on its cell";
        }
}

TEST(FieldRulesTest, ARestartBeforeTheFieldsFirstFrameKeepsItsRows) {
    FieldWorld w;
    engine::Object& o = w.world().createObject("early");
    GameProc& f = o.addComponent<GameProc>();
    f.Restart(); // as a screen's controller may, before the field has started
    w.kit().step();
    int bubbles = 0;
    for (int idx = 0; idx < 40; ++idx)
        bubbles += f.at(idx) != nullptr;
    // 8 + 7 + 8 + 7 + 8 bubbles: the set-up in the component's first frame must not wipe what
    // Restart has already placed.
    EXPECT_EQ(bubbles, 38);
    EXPECT_NE(f.status, FIELD_STATUS::FIELD_WAIT);
    EXPECT_TRUE(f.pShotBubble);
}

TEST(FieldRulesTest, TheNextBubbleWaitsSmallAndTheShooterAtItsDepth) {
    FieldWorld w;
    GameProc& f = *w.field;
    f.Restart();
    const gBubble& next = *f.pNextBubble.get();
    EXPECT_EQ(next.status, BUBBLE_ST::BUBBLE_NEXT);
    EXPECT_EQ(next.transform().parent()->object().name(), "nextpos");
    // Half size holds only while it waits; the move into the shooter has to restore the full
    // scale.
    EXPECT_EQ(next.transform().localScale(), (engine::Vec3{0.5f, 0.5f, 1}));
    const gBubble& shot = *f.pShotBubble.get();
    EXPECT_EQ(shot.status, BUBBLE_ST::BUBBLE_SHOT_WAIT);
    EXPECT_EQ(shot.transform().localScale(), (engine::Vec3{1, 1, 1}));
    EXPECT_EQ(shot.transform().position().z, gBubble::BUBBLEZ);
    const engine::Vec3 head = w.world().find("shoterhead")->transform().position();
    EXPECT_EQ(shot.cpos, (engine::Vec2{head.x, head.y}));

    // Once the shooter is empty, the next bubble takes its place at full size.
    gBubble::BubbleRelease(f.pShotBubble.get());
    // The field's pointer is cleared by hand after the release, because an empty pShotBubble is
    // what makes Proc bring up the next bubble.
    f.pShotBubble = nullptr;
    f.status = FIELD_STATUS::FIELD_PLAYING;
    f.Proc();
    // The waiting object itself moves up, and a fresh one is made for the place it leaves.
    EXPECT_EQ(f.pShotBubble.get(), &next);
    EXPECT_EQ(next.status, BUBBLE_ST::BUBBLE_SHOT_WAIT);
    EXPECT_EQ(next.transform().localScale(), (engine::Vec3{1, 1, 1}));
    EXPECT_EQ(next.transform().position().z, gBubble::BUBBLEZ);
    ASSERT_TRUE(f.pNextBubble);
    EXPECT_NE(f.pNextBubble.get(), &next);
    EXPECT_EQ(f.shotBubbleNum, 1);
}

TEST(FieldRulesTest, ExactlyThreeBurstAndTwoStay) {
    {
        FieldWorld w;
        w.fill({"11.....4"});
        // The arguments are column, row and colour. By the time attach returns, the burst and drop
        // checks have run, so the results can be read without stepping a frame.
        w.attach(2, 0, 1);
        GameProc& f = *w.field;
        EXPECT_EQ(f.deleteBubbleNum, 3);
        EXPECT_EQ(f.delTotalBubbleNum, 3);
        EXPECT_EQ(f.ClearBall, 47);
        for (int x : {0, 1, 2})
            EXPECT_EQ(w.colourAt(x, 0), -1) << x;
        EXPECT_EQ(w.colourAt(7, 0), 4);
        EXPECT_EQ(w.objectsNamed("ball_del"), 3) << "a burst effect per bubble";
        EXPECT_EQ(f.trgIdx, -1);
        EXPECT_EQ(f.status, FIELD_STATUS::FIELD_PLAYING);
    }
    {
        // The same with a pair: below three nothing bursts, no effect appears and the removal
        // target stays at 50.
        FieldWorld w;
        w.fill({"1......4"});
        w.attach(1, 0, 1);
        GameProc& f = *w.field;
        EXPECT_EQ(f.deleteBubbleNum, 0);
        EXPECT_EQ(f.ClearBall, 50);
        EXPECT_EQ(w.colourAt(0, 0), 1);
        EXPECT_EQ(w.colourAt(1, 0), 1);
        EXPECT_EQ(w.objectsNamed("ball_del"), 0);
    }
}

TEST(FieldRulesTest, WhatHangsOnlyFromABurstGroupFalls) {
    FieldWorld w;
    // Row 1's 2 hangs from the two 1s only, row 2's 3 from that 2; the 4 hangs from the ceiling.
    w.fill({"11.....4", ".2......", ".3......"});
    // Taken before the burst, because the cells are empty afterwards. Dropped bubbles outlive
    // their cells, so these pointers can still be read.
    gBubble* two = w.field->at(1, 1);
    gBubble* three = w.field->at(1, 2);
    w.attach(2, 0, 1);
    GameProc& f = *w.field;
    EXPECT_EQ(f.deleteBubbleNum, 3);
    EXPECT_EQ(f.dropBubbleNum, 2);
    // Burst and dropped bubbles both count towards the level's target, 45 here.
    EXPECT_EQ(f.ClearBall, 50 - 3 - 2);
    EXPECT_EQ(w.colourAt(1, 1), -1);
    EXPECT_EQ(w.colourAt(1, 2), -1);
    EXPECT_EQ(w.colourAt(7, 0), 4);
    ASSERT_TRUE(two && three);
    EXPECT_EQ(two->status, BUBBLE_ST::BUBBLE_DROP) << "dropped bubbles live on and fall";
    EXPECT_EQ(three->status, BUBBLE_ST::BUBBLE_DROP);
    EXPECT_EQ(two->wait, 10);
    EXPECT_EQ(f.dropx, three->cpos.x) << "the first dropped, scanning from the bottom";
    EXPECT_EQ(f.dropy, three->cpos.y);
    // Counts the burst alone, although five bubbles have left the grid.
    EXPECT_EQ(f.delAllCnt, 3);
}

TEST(FieldRulesTest, GroupingMergesAcrossTheRowAboveIntoTheSmallerGroup) {
    FieldWorld w;
    // Row 0 holds three separate 1s; row 1's 1s link each to the next through their upper right.
    w.fill({"1.1.1...", ".1111..."});
    GameProc& f = *w.field;
    const gBubble& last = *f.at(4, 0);
    // The result is the size of the group that holds the given bubble: three 1s in row 0 and four
    // in row 1. The groups begun separately in row 0 must all end up with the lowest number, 0.
    EXPECT_EQ(f.SetBubbleGroup(&last), 7);
    for (int x : {0, 2, 4})
        EXPECT_EQ(f.at(x, 0)->group, 0);
    for (int x : {1, 2, 3, 4})
        EXPECT_EQ(f.at(x, 1)->group, 0) << x;

    // Another colour breaks the chain: the upper-left link comes first, the right side stays apart.
    FieldWorld v;
    v.fill({"1.1.....", ".13....."});
    GameProc& g = *v.field;
    // The 3 at column 2 of row 1 stands between the two halves, so the 1 at column 2 of row 0
    // stays a group of its own.
    EXPECT_EQ(g.SetBubbleGroup(g.at(0, 0)), 2) << "(0,0) and (1,1) through its upper left";
    EXPECT_EQ(g.SetBubbleGroup(g.at(2, 0)), 1);
    EXPECT_NE(g.at(2, 0)->group, g.at(0, 0)->group);
    // Drop mode links any colours: everything hangs from the ceiling.
    g.SetBubbleGroup(nullptr);
    for (int idx : {0, 2, 9, 10})
        EXPECT_EQ(g.at(idx)->group, 0) << idx;
}

TEST(FieldRulesTest, EachLevelNeedsMoreRemovals) {
    FieldWorld w;
    GameProc& f = *w.field;
    // The removals asked for on reaching levels 2, 3 and 4, indexed by level - 2.
    const int targets[] = {115, 165, 230};
    for (int level = 2; level <= 4; ++level) {
        SCOPED_TRACE(level);
        // A field with one more group to burst and the level's last three removals left.
        for (int x = 0; x < 8; ++x)
            if (gBubble* b = f.at(x, 0))
                gBubble::BubbleRelease(b), f.pBubble[std::size_t(x)] = nullptr;
        // The attached 1 completes a group of three, which uses up the three removals left. The 5
        // is not part of it and stays to show what clearing does to special colours.
        w.fill({"11.5...."});
        f.ClearBall = 3;
        w.kit().clearLogs();
        w.attach(2, 0, 1);
        // The level and its new target are already set at this point, but the field still waits in
        // CHK_CLEAR. The next Proc writes the log line, turns the special colours plain and
        // resumes play.
        EXPECT_EQ(f.status, FIELD_STATUS::FIELD_CHK_CLEAR);
        EXPECT_EQ(f.m_lv, level);
        EXPECT_EQ(f.ClearBall, targets[level - 2]);
        f.Proc();
        EXPECT_TRUE(w.kit().logged("CLEAR_" + std::to_string(level)));
        EXPECT_EQ(f.status, FIELD_STATUS::FIELD_PLAYING);
        EXPECT_GE(w.colourAt(3, 0), 0);
        EXPECT_NE(w.colourAt(3, 0), 5) << "a cleared level turns the special colour plain";
        EXPECT_LT(w.colourAt(3, 0), 5);
    }
}

TEST(FieldRulesTest, TheSurfaceCountsOnlyColouredBubbles) {
    FieldWorld w;
    GameProc& f = *w.field;
    w.fill({"22222222", ".3333333", "4......."});
    EXPECT_FALSE(f.isNoBlock);
    EXPECT_GT(f.surfaceCol[4], 0) << "the start on the left wall";
    EXPECT_GT(f.surfaceCol[3], 0) << "the lower outline";
    EXPECT_EQ(f.surfaceCol[1], 0);
    // surfaceColNum is the number of different colours, not of bubbles. Whether a 2 of the top row
    // shows on the outline is left open, so both counts are accepted.
    EXPECT_EQ(f.surfaceColNum, f.surfaceCol[2] > 0 ? 3 : 2);

    // A surface of colour-255 bubbles only counts as empty: one random colour stands in.
    FieldWorld e;
    e.fill({"11......"});
    for (int x : {0, 1})
        e.field->at(x, 0)->attr = GameProc::kNoColour;
    // Called again by hand, because the colours were changed after the field had been filled.
    e.field->ChkSurface();
    EXPECT_TRUE(e.field->isNoBlock);
    EXPECT_EQ(e.field->surfaceColNum, 1);
    int counted = 0;
    for (int c = 0; c < 10; ++c)
        counted += e.field->surfaceCol[std::size_t(c)];
    EXPECT_EQ(counted, 1);
    EXPECT_LT(std::find(e.field->surfaceCol.begin(), e.field->surfaceCol.end(), 1) -
                  e.field->surfaceCol.begin(),
              5);
}

TEST(FieldRulesTest, NextColoursComeFromTheSurfaceOrFallBackToPlainOnes) {
    FieldWorld w;
    GameProc& f = *w.field;
    // The counts are written directly, without a surface scan, so each case controls exactly which
    // colours are on offer.
    f.surfaceCol.fill(0);
    f.surfaceCol[3] = 2;
    // The choice is random, so one draw would prove little; repeated draws must never leave the
    // only colour present.
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(f.GetNextColor(), 3);
    f.surfaceCol.fill(0);
    f.surfaceCol[1] = 1;
    f.surfaceCol[4] = 1;
    std::set<int> seen;
    for (int i = 0; i < 200; ++i)
        seen.insert(f.GetNextColor());
    // Comparing the whole set checks both ways: each surface colour turns up and no other does.
    EXPECT_EQ(seen, (std::set<int>{1, 4}));
    // Only special colours on the surface: a plain colour below GetMaxColor.
    f.surfaceCol.fill(0);
    f.surfaceCol[5] = 3;
    f.surfaceCol[8] = 1;
    seen.clear();
    for (int i = 0; i < 300; ++i)
        seen.insert(f.GetNextColor());
    EXPECT_EQ(seen, (std::set<int>{0, 1, 2, 3, 4}));
    // The limit is exclusive: plain colours run from 0 to 4, and 5 and above are special.
    EXPECT_EQ(f.GetMaxColor(), 5);
}

TEST(FieldRulesTest, AfterTheLastShotARowIsPushedIn) {
    FieldWorld w;
    GameProc& f = *w.field;
    f.Restart();
    for (int i = 0; i < 600 && f.status != FIELD_STATUS::FIELD_PLAYING; ++i)
        w.kit().step();
    ASSERT_EQ(f.status, FIELD_STATUS::FIELD_PLAYING);
    std::vector<int> before;
    for (int idx = 0; idx < 40; ++idx)
        before.push_back(w.colourAt(idx % 8, idx / 8));
    // Stands for the last shot having been used. The first frame only sets the counter back to 5;
    // the row comes with the second.
    f.lastShoot = 0;
    w.kit().step();
    EXPECT_EQ(f.lastShoot, 5);
    w.kit().step(); // the push
    EXPECT_EQ(f.status, FIELD_STATUS::FIELD_ADDLINE_INIT);
    // The offset flips with each push. An old row moves down by one, which would change its
    // parity, and the flip cancels that, so its bubbles keep their x.
    EXPECT_EQ(f.gf_ofs, 1);
    // One row pitch: the old top row now belongs at y -50 and is first drawn at -50 + 32 = -18,
    // where it was before, so the push starts without a jump.
    EXPECT_EQ(f.down_y, 32);
    for (int idx = 0; idx < 40; ++idx)
        EXPECT_EQ(w.colourAt(idx % 8, idx / 8 + 1), before[std::size_t(idx)]) << "one row down: " << idx;
    int fresh = 0;
    for (int x = 0; x < 8; ++x)
        fresh += w.colourAt(x, 0) >= 0;
    EXPECT_EQ(fresh, 7) << "the new top row has the other parity";
    EXPECT_EQ(f.at(0, 0), nullptr);
    // Six rows of eight cells now, as the new row has moved the old five down.
    for (int idx = 0; idx < 48; ++idx)
        if (const gBubble* b = f.at(idx)) {
            EXPECT_EQ(b->status, BUBBLE_ST::BUBBLE_ADD);
            EXPECT_EQ(b->cpos, f.cellCentre(idx)) << "each row keeps its own placement";
        }
    EXPECT_EQ(f.maxIdxY, 6);
    EXPECT_EQ(f.sufaceMax, 38 + 7);
    for (int i = 0; i < 120 && f.status != FIELD_STATUS::FIELD_PLAYING; ++i)
        w.kit().step();
    EXPECT_EQ(f.status, FIELD_STATUS::FIELD_PLAYING);
}

TEST(FieldRulesTest, AFullFieldStopsPlay) {
    FieldWorld w;
    GameProc& f = *w.field;
    f.Restart();
    for (int i = 0; i < 600 && f.status != FIELD_STATUS::FIELD_PLAYING; ++i)
        w.kit().step();
    int pushes = 0;
    while (!f.isFull() && pushes < 10) {
        f.lastShoot = 0;
        // Right after the first frame the counter is already 5 and the status still PLAYING, which
        // looks finished although the push has not begun. The i > 2 keeps the loop from stopping
        // there.
        for (int i = 0; i < 120 && !(f.status == FIELD_STATUS::FIELD_PLAYING && f.lastShoot == 5 && i > 2);
             ++i)
            w.kit().step();
        ++pushes;
    }
    EXPECT_EQ(pushes, 5) << "five rows and five pushes reach row 9";
    EXPECT_TRUE(f.isFull());
    w.kit().step();
    EXPECT_FALSE(f.pShotBubble);
    EXPECT_FALSE(f.pNextBubble);
    w.kit().step(10);
    EXPECT_FALSE(f.pShotBubble) << "play has stopped for good";
    // The status does not tell a full field from one in play, so a caller has to ask isFull.
    EXPECT_EQ(f.status, FIELD_STATUS::FIELD_PLAYING);
}

} // namespace
