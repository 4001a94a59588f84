// The runner's rules: meters, speeds, distance, the gap, the item table and its effects, the duel, the
// won duel's flight and the stick's radius.
#include "runner/RunRules.h"

#include <array>
#include <cmath>
#include <gtest/gtest.h>
#include <map>

namespace {

using runner::Gap;

// A meter loses one point per second of game time. The below-one rule looks at the value before
// the step: 0.9 goes straight to 0, while 1.0 drains to 0.984 and would be emptied by the next
// step.
TEST(RunRules, MetersDrainByGameTimeAndFloorBelowOne) {
    struct Case {
        float value, delta, expected;
    };
    // A delta of 0 leaves 100 untouched, so a held game drains nothing. 1.2 less 5 would be -3.8
    // and must come out as 0, never negative.
    for (const Case c : {Case{0.9f, 0.016f, 0}, Case{1.0f, 0.016f, 0.984f}, Case{0, 0.016f, 0},
                         Case{50, 0.5f, 49.5f}, Case{100, 0, 100}, Case{1.2f, 5, 0}}) {
        SCOPED_TRACE(c.value);
        EXPECT_NEAR(runner::drainMeter(c.value, c.delta), c.expected, 1e-5f);
    }
}

TEST(RunRules, GroundAimsAtTwentyUnitsPerHpOverTheBase) {
    // The base of 128 is what an empty meter still gets. 50 hp gives 128 + 50 × 20 = 1128.
    EXPECT_FLOAT_EQ(runner::groundTarget(0), 128);
    EXPECT_FLOAT_EQ(runner::groundTarget(100), 2128);
    EXPECT_FLOAT_EQ(runner::groundTarget(50), 1128);
}

TEST(RunRules, DistanceIsGroundSpeedOverUnitsPerMetreTimesGameTime) {
    EXPECT_FLOAT_EQ(runner::distanceStep(102.4f, 1), 1);
    // One metre is 102.4 units, so 2128 / 102.4 = 20.78125 m in a second.
    EXPECT_NEAR(runner::distanceStep(2128, 1), 20.78125f, 1e-4f);
    EXPECT_FLOAT_EQ(runner::distanceStep(2128, 0), 0); // a held game runs no distance
    EXPECT_NEAR(runner::distanceStep(1024, 1.0f / 60), 10.0f / 60, 1e-6f);
}

TEST(RunRules, EnemyTopSpeedGrowsWithItsDistanceUpToThirty) {
    struct Case {
        float length, expected;
    };
    // Top speed is 10 + length / 50, capped at 30: 500 gives 20, 999 gives 29.98, and 5000 would
    // give 110 without the cap. Nothing clamps it at 10, so a length of -50 gives 9.
    for (const Case c :
         {Case{0, 10}, Case{-50, 9}, Case{500, 20}, Case{1000, 30}, Case{999, 29.98f}, Case{5000, 30}}) {
        SCOPED_TRACE(c.length);
        EXPECT_NEAR(runner::enemyTopSpeed(c.length), c.expected, 1e-4f);
    }
}

// Only the two ends of the range are pinned here: the angle opens by 16 between an empty and a
// full meter.
TEST(RunRules, SpotAngleFollowsTheLightMeter) {
    EXPECT_FLOAT_EQ(runner::spotAngle(0), 10);
    EXPECT_FLOAT_EQ(runner::spotAngle(100), 26);
}

TEST(RunRules, GapBelowZeroCatchesBelowFiftyIsDanger) {
    struct Case {
        float gap;
        Gap expected;
    };
    // Both limits belong to the milder verdict: a gap of exactly 0 is still Danger, not Caught,
    // and exactly 50 is already Safe.
    for (const Case c : {Case{-0.01f, Gap::Caught}, Case{-100, Gap::Caught}, Case{0, Gap::Danger},
                         Case{49.99f, Gap::Danger}, Case{50, Gap::Safe}, Case{300, Gap::Safe}}) {
        SCOPED_TRACE(c.gap);
        EXPECT_EQ(runner::judgeGap(c.gap), c.expected);
    }
}

TEST(RunRules, ItemTableBoundaries) {
    struct Case {
        int r;
        GITEMTYPE expected;
    };
    // Both ends of each band are tried, so a limit moved by one fails. The bands are 60, 15, 10,
    // 5, 3, 2 and 5 wide and together cover 0 to 99.
    for (const Case c : {Case{0, GITEMTYPE::HP}, Case{59, GITEMTYPE::HP}, Case{60, GITEMTYPE::MP},
                         Case{74, GITEMTYPE::MP}, Case{75, GITEMTYPE::STONE}, Case{84, GITEMTYPE::STONE},
                         Case{85, GITEMTYPE::SKULL}, Case{89, GITEMTYPE::SKULL}, Case{90, GITEMTYPE::SHOES},
                         Case{92, GITEMTYPE::SHOES}, Case{93, GITEMTYPE::GHOST}, Case{94, GITEMTYPE::GHOST},
                         Case{95, GITEMTYPE::DOLL}, Case{99, GITEMTYPE::DOLL}}) {
        SCOPED_TRACE(c.r);
        EXPECT_EQ(runner::itemKindFor(c.r), c.expected);
    }
}

// Only HP takes its frame from hpFrame. The other kinds have a fixed one, which is why MP is asked
// with 3 and still answers 6. SKULL has no frame in this numbering and gives -1.
TEST(RunRules, ItemFrames) {
    struct Case {
        GITEMTYPE type;
        int hpFrame, expected;
    };
    for (const Case c :
         {Case{GITEMTYPE::HP, 0, 0}, Case{GITEMTYPE::HP, 5, 5}, Case{GITEMTYPE::MP, 3, 6},
          Case{GITEMTYPE::SHOES, 0, 7}, Case{GITEMTYPE::DOLL, 0, 8}, Case{GITEMTYPE::STONE, 0, 9},
          Case{GITEMTYPE::GHOST, 0, 10}, Case{GITEMTYPE::SKULL, 2, -1}}) {
        SCOPED_TRACE(int(c.type));
        EXPECT_EQ(runner::itemFrameFor(c.type, c.hpFrame), c.expected);
    }
}

TEST(RunRules, ItemDrawsFollowTheTableAndTheSeed) {
    // Two generators with the same seed are drawn in step. The pairs stay equal only while a draw
    // depends on nothing but its generator, which is what makes a seeded run repeatable.
    engine::Random a(7), b(7);
    std::map<GITEMTYPE, int> seen;
    for (int i = 0; i < 4000; ++i) {
        const runner::ItemDraw x = runner::drawItem(a), y = runner::drawItem(b);
        ASSERT_EQ(x.type, y.type);
        ASSERT_EQ(x.subid, y.subid);
        ++seen[x.type];
        // An HP item carries a random frame from 0 to 5 as its subid. For the other kinds the
        // frame is fixed, so the 0 passed to itemFrameFor has no influence.
        if (x.type == GITEMTYPE::HP)
            ASSERT_TRUE(x.subid >= 0 && x.subid <= 5) << x.subid;
        else
            ASSERT_EQ(x.subid, runner::itemFrameFor(x.type, 0));
    }
    // Shares of 4000 draws: 60 %, 15 %, 10 %, 5 %, 3 %, 2 %, 5 %, each well within its band.
    const std::array<std::pair<GITEMTYPE, double>, 7> shares{{{GITEMTYPE::HP, 0.60},
                                                              {GITEMTYPE::MP, 0.15},
                                                              {GITEMTYPE::STONE, 0.10},
                                                              {GITEMTYPE::SKULL, 0.05},
                                                              {GITEMTYPE::SHOES, 0.03},
                                                              {GITEMTYPE::GHOST, 0.02},
                                                              {GITEMTYPE::DOLL, 0.05}}};
    for (const auto& [type, share] : shares)
        EXPECT_NEAR(seen[type] / 4000.0, share, 0.02) << int(type);
}

TEST(RunRules, RespawnPlacesAheadWithinTheirRanges) {
    engine::Random random(11);
    // The extremes start far outside the possible places, so the first draw replaces all four.
    float lowZ = 1e9f, highZ = -1e9f, lowX = 1e9f, highX = -1e9f;
    for (int i = 0; i < 5000; ++i) {
        const engine::Vec3 p = runner::respawnPlace(random);
        lowZ = std::min(lowZ, p.z), highZ = std::max(highZ, p.z);
        lowX = std::min(lowX, p.x), highX = std::max(highX, p.x);
        ASSERT_EQ(p.y, 0);
        ASSERT_EQ(p.z, std::floor(p.z));
    }
    // Equality, not a bound: the 5000 draws must reach both ends, which shows that 3000 and 3599
    // are included and 3600 is not. The fixed seed keeps the result the same from run to run.
    EXPECT_EQ(lowZ, 3000);
    EXPECT_EQ(highZ, 3599);
    EXPECT_EQ(lowX, -200);
    EXPECT_EQ(highX, 199);
}

// One item eaten: the meters before and after, and the outcome the caller has to act on. eatItem
// changes the meters itself but only reports the money, the stop, the end of the run and the
// doll's change.
struct EatCase {
    const char* what;
    GITEMTYPE type;
    int subid;
    runner::RunMeters before;
    runner::RunMeters after;
    int money;
    bool stopsGround, endsRun, dollChanged;
    const char* sound;
};

TEST(RunRules, ItemEffects) {
    // HP frame 0 heals 3 and pays 5, frame 5 heals 8 and pays 30. The caps cut the meter, not the
    // money: 95 + 8 stops at 100 and still pays 30. A doll is spent in place of the ghost's harm.
    // A second doll pays again but reports no change. The stone's damage is random, so its case
    // starts at 5 hp, below the least damage of 10, and ends at 0 whatever is drawn.
    const EatCase cases[] = {
        {"hp frame 5",
         GITEMTYPE::HP,
         5,
         {50, 20, false},
         {58, 20, false},
         30,
         false,
         false,
         false,
         "sound/ok"},
        {"hp frame 0",
         GITEMTYPE::HP,
         0,
         {50, 20, false},
         {53, 20, false},
         5,
         false,
         false,
         false,
         "sound/ok"},
        {"hp capped",
         GITEMTYPE::HP,
         5,
         {95, 20, false},
         {100, 20, false},
         30,
         false,
         false,
         false,
         "sound/ok"},
        {"mp", GITEMTYPE::MP, 6, {50, 20, false}, {50, 30, false}, 10, false, false, false, "sound/ok"},
        {"mp capped",
         GITEMTYPE::MP,
         6,
         {50, 95, false},
         {50, 100, false},
         10,
         false,
         false,
         false,
         "sound/ok"},
        {"shoes",
         GITEMTYPE::SHOES,
         7,
         {12, 20, false},
         {100, 20, false},
         15,
         false,
         false,
         false,
         "sound/ok"},
        {"skull", GITEMTYPE::SKULL, 3, {50, 20, false}, {50, 20, false}, 0, false, true, false, ""},
        {"ghost", GITEMTYPE::GHOST, 10, {50, 20, false}, {0, 20, false}, 0, true, false, false, "sound/gm01"},
        {"ghost with doll", GITEMTYPE::GHOST, 10, {50, 20, true}, {50, 20, false}, 0, false, false, true, ""},
        {"doll", GITEMTYPE::DOLL, 8, {50, 20, false}, {50, 20, true}, 20, false, false, true, "sound/ok"},
        {"second doll",
         GITEMTYPE::DOLL,
         8,
         {50, 20, true},
         {50, 20, true},
         20,
         false,
         false,
         false,
         "sound/ok"},
        {"stone at 5",
         GITEMTYPE::STONE,
         9,
         {5, 20, false},
         {0, 20, false},
         0,
         true,
         false,
         false,
         "sound/gm05"},
    };
    for (const EatCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A new generator for each case keeps its result independent of the cases before it.
        engine::Random random(3);
        // A copy, because eatItem writes to the meters it is given.
        runner::RunMeters m = c.before;
        const runner::ItemOutcome out = runner::eatItem(c.type, c.subid, m, random);
        EXPECT_FLOAT_EQ(m.hp, c.after.hp);
        EXPECT_FLOAT_EQ(m.mp, c.after.mp);
        EXPECT_EQ(m.isDoll, c.after.isDoll);
        EXPECT_EQ(out.money, c.money);
        EXPECT_EQ(out.stopsGround, c.stopsGround);
        EXPECT_EQ(out.endsRun, c.endsRun);
        EXPECT_EQ(out.dollChanged, c.dollChanged);
        EXPECT_EQ(out.sound, c.sound);
    }
}

TEST(RunRules, StoneTakesTenToTwentyFour) {
    engine::Random random(5);
    float least = 1e9f, most = 0;
    for (int i = 0; i < 2000; ++i) {
        // 80 hp is well above the largest damage, so the floor at 0 never hides part of it, and
        // new meters each turn keep the damage from adding up.
        runner::RunMeters m{80, 0, false};
        runner::eatItem(GITEMTYPE::STONE, 9, m, random);
        least = std::min(least, 80 - m.hp);
        most = std::max(most, 80 - m.hp);
    }
    EXPECT_EQ(least, 10);
    EXPECT_EQ(most, 24);
}

// A choice of -1 stands for none made. At odds of one in three, 3000 losses in a row could not be
// chance.
TEST(RunRules, DuelWithoutAChoiceIsAlwaysLost) {
    engine::Random random(1);
    for (int i = 0; i < 3000; ++i)
        ASSERT_FALSE(runner::duelWon(-1, random));
}

TEST(RunRules, DuelWithAChoiceIsWonAboutOnceInThree) {
    for (int choice : {0, 1, 2}) {
        engine::Random random(std::uint64_t(100 + choice));
        int won = 0;
        for (int i = 0; i < 6000; ++i)
            won += runner::duelWon(choice, random);
        // About 2000 wins of 6000 are expected, and the band allows 150 either way. The seed
        // differs per choice but is fixed, so the count is repeatable.
        EXPECT_NEAR(won / 6000.0, 1.0 / 3, 0.025) << choice;
    }
}

TEST(RunRules, WonFlightArcsUpAndAway) {
    const engine::Vec3 half = runner::goodFlight(12, 400, 0.5f);
    EXPECT_FLOAT_EQ(half.x, 12);
    EXPECT_NEAR(half.y, 100, 1e-3f);
    // The way out is 1000 units and slows toward its end: half the time covers 1000 × sin 45° =
    // 707.107, where an even pace would cover 500. The height is 0 at both ends and 100 halfway.
    EXPECT_NEAR(half.z, 400 + 707.107f, 0.01f);
    const engine::Vec3 end = runner::goodFlight(12, 400, 1);
    EXPECT_NEAR(end.y, 0, 1e-3f);
    EXPECT_NEAR(end.z, 1400, 1e-3f);
    const engine::Vec3 start = runner::goodFlight(12, 400, 0);
    EXPECT_NEAR(start.y, 0, 1e-6f);
    EXPECT_NEAR(start.z, 400, 1e-6f);
}

// The fraction of a metre is dropped, not rounded: 123.45 adds 123 to 40, and 0.99 adds nothing.
TEST(RunRules, LostDuelAddsTheWholeMetres) {
    EXPECT_EQ(runner::moneyAfterLoss(40, 123.45f), 163);
    EXPECT_EQ(runner::moneyAfterLoss(0, 0.99f), 0);
    EXPECT_EQ(runner::moneyAfterLoss(10, 57), 67);
}

TEST(RunRules, StickStopsAtItsRadius) {
    struct Case {
        engine::Vec2 mid, end, expected;
    };
    // A point inside or exactly on the radius is kept. Beyond it the offset shrinks but keeps its
    // direction: (-30, -40) is 50 long, so it is scaled by 32 / 50 = 0.64 to (-19.2, -25.6).
    for (const Case c :
         {Case{{0, 0}, {40, 0}, {32, 0}}, Case{{0, 0}, {20, 0}, {20, 0}}, Case{{10, 10}, {10, 42}, {10, 42}},
          Case{{10, 10}, {10, 60}, {10, 42}}, Case{{0, 0}, {-30, -40}, {-19.2f, -25.6f}}}) {
        const engine::Vec2 p = runner::clampToRadius(c.mid, c.end, 32);
        EXPECT_NEAR(p.x, c.expected.x, 1e-4f);
        EXPECT_NEAR(p.y, c.expected.y, 1e-4f);
    }
}

} // namespace
