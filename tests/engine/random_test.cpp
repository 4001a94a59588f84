#include "platform/engine/Random.h"

#include <climits>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <vector>

namespace engine {
namespace {

// xoshiro256** outputs rotl(s1 · 5, 7) · 9, so a chosen first output pins s1; the other words are free.
std::uint64_t inverseMod64(std::uint64_t odd) {
    std::uint64_t inv = odd; // right to 3 bits; each Newton step doubles that
    for (int i = 0; i < 5; ++i)
        inv *= 2 - odd * inv;
    return inv;
}

Random::State stateYielding(std::uint64_t firstOutput) {
    std::uint64_t x = firstOutput * inverseMod64(9);
    x = (x >> 7) | (x << 57);
    return {0x1234, x * inverseMod64(5), 0x5678, 0x9abc};
}

TEST(Random, SeedingFollowsSplitMix64) {
    // The published splitmix64 outputs for seed 1234567 fill the state in order.
    Random r(1234567);
    EXPECT_EQ(r.state(), (Random::State{6457827717110365317ULL, 3203168211198807973ULL,
                                        9817491932198370423ULL, 4593380528125082431ULL}));
}

TEST(Random, StepsAsXoshiro256StarStar) {
    // From state {1, 2, 3, 4}, worked by hand: rotl(2 · 5, 7) · 9 = 11520; the next state has s1 = 0; the one
    // after has s1 = 262149, so rotl(262149 · 5, 7) · 9 = 1509978240.
    Random r(0);
    r.setState({1, 2, 3, 4});
    EXPECT_EQ(r.next(), 11520u);
    EXPECT_EQ(r.next(), 0u);
    EXPECT_EQ(r.next(), 1509978240u);
}

TEST(Random, SameSeedSameSequence) {
    Random a(42), b(42), c(43);
    Random restarted(7);
    for (int i = 0; i < 10; ++i)
        restarted.next();
    restarted.seed(42);
    bool differs = false;
    for (int i = 0; i < 1000; ++i) {
        int ia = a.Int(-100, 100);
        float fa = a.Float(-1, 1);
        EXPECT_EQ(ia, b.Int(-100, 100));
        EXPECT_EQ(fa, b.Float(-1, 1));
        EXPECT_EQ(ia, restarted.Int(-100, 100));
        EXPECT_EQ(fa, restarted.Float(-1, 1));
        differs |= ia != c.Int(-100, 100);
        c.Float(-1, 1);
    }
    EXPECT_TRUE(differs);
}

TEST(Random, StateSavesAndResumes) {
    Random a(99);
    a.next();
    Random::State saved = a.state();
    std::vector<int> first;
    for (int i = 0; i < 20; ++i)
        first.push_back(a.Int(0, 1000));
    Random b(1);
    b.setState(saved);
    for (int v : first)
        EXPECT_EQ(b.Int(0, 1000), v);
    // An all-zero state would only ever give zeros.
    b.setState({0, 0, 0, 0});
    EXPECT_EQ(b.state(), Random(0).state());
}

TEST(RandomInt, IncludesBothEndsAndNothingElse) {
    struct Case {
        int lo, hi, min, max;
    };
    const Case cases[] = {
        {0, 3, 0, 3}, {-2, 2, -2, 2}, {5, 5, 5, 5}, {3, 0, 0, 3}, {-1, 0, -1, 0}, {10, 11, 10, 11},
    };
    Random r(2024);
    for (const Case& c : cases) {
        std::set<int> seen;
        for (int i = 0; i < 4000; ++i) {
            int v = r.Int(c.lo, c.hi);
            ASSERT_GE(v, c.min) << "Int(" << c.lo << ", " << c.hi << ")";
            ASSERT_LE(v, c.max) << "Int(" << c.lo << ", " << c.hi << ")";
            seen.insert(v);
        }
        EXPECT_EQ(seen.size(), std::size_t(c.max - c.min + 1)) << "Int(" << c.lo << ", " << c.hi << ")";
    }
}

TEST(RandomInt, IsEvenlySpread) {
    Random r(5);
    std::map<int, int> counts;
    const int draws = 60000;
    for (int i = 0; i < draws; ++i)
        ++counts[r.Int(0, 5)];
    ASSERT_EQ(counts.size(), 6u);
    // 10000 each expected; the standard deviation is about 91.
    for (auto [value, count] : counts)
        EXPECT_NEAR(count, draws / 6, 450) << "value " << value;
}

TEST(RandomInt, CoversTheWholeIntRange) {
    Random r(11);
    bool negative = false, positive = false;
    for (int i = 0; i < 64; ++i) {
        int v = r.Int(INT_MIN, INT_MAX);
        negative |= v < 0;
        positive |= v > 0;
    }
    EXPECT_TRUE(negative);
    EXPECT_TRUE(positive);
    EXPECT_EQ(r.Int(INT_MAX, INT_MAX), INT_MAX);
    EXPECT_EQ(r.Int(INT_MIN, INT_MIN), INT_MIN);
    for (int i = 0; i < 100; ++i) {
        int v = r.Int(INT_MAX, INT_MAX - 1);
        EXPECT_TRUE(v == INT_MAX || v == INT_MAX - 1);
    }
}

TEST(RandomInt, ScalesTheHighBitsAndRedrawsOnlyBiasedDraws) {
    struct Case {
        std::uint64_t output;
        int lo, hi;
        int expected;
    };
    const Case cases[] = {
        {0xffffffff00000000ULL, 0, 3, 3}, // x · 4 / 2^32 with x = 2^32 − 1
        {0x0000000000000000ULL, 0, 3, 0}, // 2^32 mod 4 = 0: nothing is redrawn
        {0x8000000000000000ULL, 0, 3, 2},
        {0xffffffff00000000ULL, -7, -4, -4},
        // 2^32 mod 3 = 1, so only a low half below 1 is redrawn; x = 0xaaaaaaab gives 3x = 2 · 2^32 + 1.
        {0xaaaaaaab00000000ULL, 0, 2, 2},
    };
    for (const Case& c : cases) {
        Random r(0);
        r.setState(stateYielding(c.output));
        Random oneStep = r;
        oneStep.next();
        EXPECT_EQ(r.Int(c.lo, c.hi), c.expected) << std::hex << c.output;
        EXPECT_EQ(r.state(), oneStep.state()) << "one draw only";
    }

    // x = 0 with three values is the surplus draw: it is thrown away and the next draw decides.
    Random biased(0);
    biased.setState(stateYielding(0));
    Random afterIt = biased;
    afterIt.next();
    EXPECT_EQ(biased.Int(0, 2), afterIt.Int(0, 2));
    EXPECT_EQ(biased.state(), afterIt.state());
}

TEST(RandomFloat, ReachesBothEnds) {
    struct Case {
        std::uint64_t output;
        float value, inTwoToFive;
    };
    const Case cases[] = {
        {0xffffff0000000000ULL, 1.0f, 5.0f},
        {0x000000ffffffffffULL, 0.0f, 2.0f}, // only the top 24 bits count
        {0x0000000000000000ULL, 0.0f, 2.0f},
    };
    for (const Case& c : cases) {
        Random r(0);
        r.setState(stateYielding(c.output));
        Random copy = r;
        EXPECT_EQ(r.value(), c.value) << std::hex << c.output;
        EXPECT_EQ(copy.Float(2, 5), c.inTwoToFive) << std::hex << c.output;
    }
}

TEST(RandomFloat, StaysInRangeWithAnEvenSpread) {
    Random r(77);
    double sum = 0;
    const int draws = 100000;
    for (int i = 0; i < draws; ++i) {
        float v = r.value();
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
        sum += v;
        float f = r.Float(-3, 7);
        ASSERT_GE(f, -3.0f);
        ASSERT_LE(f, 7.0f);
    }
    // The mean of 100000 uniform draws is within 0.005 of 0.5 with overwhelming odds (sd ≈ 0.0009).
    EXPECT_NEAR(sum / draws, 0.5, 0.005);
    EXPECT_EQ(r.Float(4, 4), 4.0f);
}

TEST(Random, GlobalIsOneInstanceThatCanBeSeeded) {
    Random& g = Random::global();
    EXPECT_EQ(&g, &Random::global());
    g.seed(31);
    Random fresh(31);
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(Random::global().Int(0, 9), fresh.Int(0, 9));
}

} // namespace
} // namespace engine
