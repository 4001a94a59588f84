// The order-statistic tree against a sorted vector: random inserts and erases (many equal scores, so the
// tie-breaks carry the order), positions and keys at positions after every step, and the O(n) bulk build.
#include "server/RankIndex.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <random>
#include <vector>

namespace server {
namespace {

// Keeps the model sorted by the same order the index uses.
void insertSorted(std::vector<RankKey>& model, const RankKey& key) {
    model.insert(std::upper_bound(model.begin(), model.end(), key, ranksAbove), key);
}

void expectSame(const RankIndex& index, const std::vector<RankKey>& model) {
    ASSERT_EQ(index.size(), model.size());
    for (std::size_t i = 0; i < model.size(); ++i) {
        ASSERT_EQ(index.at(i), model[i]) << "at " << i;
        ASSERT_EQ(index.positionOf(model[i]), i) << "position of key " << i;
    }
}

TEST(RankIndex, OrderIsScoreThenEarlierTimeThenSequence) {
    struct Case {
        RankKey a, b; // a must rank above b
    };
    const Case cases[] = {
        {{900, 1, 50, 9}, {100, 2, 10, 1}}, // higher score, though later and newer
        {{500, 1, 10, 9}, {500, 2, 20, 1}}, // equal score: earlier time
        {{500, 1, 10, 1}, {500, 2, 10, 2}}, // equal score and time: earlier commit
        {{0, 1, 10, 1}, {-1, 2, 0, 0}},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(ranksAbove(c.a, c.b));
        EXPECT_FALSE(ranksAbove(c.b, c.a));
    }
}

TEST(RankIndex, MatchesASortedModelThroughRandomInsertsAndErases) {
    struct Case {
        unsigned seed;
        int operations;
        int scoreRange; // small ranges make many ties
    };
    const Case cases[] = {{1, 2000, 5}, {2, 2000, 1000000}, {3, 3000, 50}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seed);
        std::mt19937 random(c.seed);
        RankIndex index;
        std::vector<RankKey> model;
        std::int64_t seq = 0;
        for (int op = 0; op < c.operations; ++op) {
            const bool erase = !model.empty() && random() % 3 == 0;
            if (erase) {
                const RankKey victim = model[random() % model.size()];
                ASSERT_TRUE(index.erase(victim));
                model.erase(std::find(model.begin(), model.end(), victim));
                ASSERT_FALSE(index.erase(victim)) << "a key erased twice";
            } else {
                const RankKey key{int(random() % c.scoreRange), int(op), std::int64_t(random() % 20), ++seq};
                index.insert(key);
                insertSorted(model, key);
            }
            if (op % 97 == 0) {
                expectSame(index, model);
            }
        }
        expectSame(index, model);
        EXPECT_FALSE(index.positionOf(RankKey{1, 1, 1, seq + 1}).has_value()) << "a key never inserted";
    }
}

TEST(RankIndex, BulkBuildGivesTheSameTreeAsInsertsAndStaysUsable) {
    for (const std::size_t size : {std::size_t(0), std::size_t(1), std::size_t(2), std::size_t(1000)}) {
        SCOPED_TRACE(size);
        std::mt19937 random(unsigned(size) + 7);
        std::vector<RankKey> model;
        for (std::size_t i = 0; i < size; ++i) {
            model.push_back({int(random() % 30), int(i), std::int64_t(random() % 5), std::int64_t(i + 1)});
        }
        std::sort(model.begin(), model.end(), ranksAbove);
        RankIndex index;
        index.insert({5, 99, 0, 999999}); // replaced by the build
        index.assignSorted(model);
        expectSame(index, model);

        const RankKey added{15, 5000, 2, 5000};
        index.insert(added);
        insertSorted(model, added);
        if (!model.empty() && size > 1) {
            const RankKey victim = model[model.size() / 2];
            EXPECT_TRUE(index.erase(victim));
            model.erase(std::find(model.begin(), model.end(), victim));
        }
        expectSame(index, model);
    }
}

} // namespace
} // namespace server
