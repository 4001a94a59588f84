// A board keeps each user's best entry: a lower or equal score changes nothing (equal keeps the earlier
// run and its texts), a higher one replaces the entry and moves the user; pages and ranks follow.
#include "server/Board.h"
#include "server/Rankings.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

namespace server {
namespace {

Entry run(std::int32_t uid, std::int32_t score, std::int64_t at, std::string name) {
    return Entry{uid, score, at, at, std::move(name), "English", "1.00m"};
}

std::vector<std::string> names(const std::vector<const Entry*>& rows) {
    std::vector<std::string> out;
    for (const Entry* row : rows) {
        out.push_back(row->name);
    }
    return out;
}

TEST(Board, KeepsOnlyAStrictlyBetterRunOfTheSameUser) {
    struct Case {
        std::int32_t score;
        bool kept;
    };
    const Case cases[] = {{100, true}, {50, false}, {100, false}, {101, true}};
    Board board;
    board.offer(run(2, 80, 1, "other"));
    std::string best;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const std::string name = "run" + std::to_string(i);
        EXPECT_EQ(board.improvedBy(run(1, cases[i].score, 10 + std::int64_t(i), name)), cases[i].kept)
            << name;
        EXPECT_EQ(board.offer(run(1, cases[i].score, 10 + std::int64_t(i), name)), cases[i].kept) << name;
        if (cases[i].kept) {
            best = name;
        }
        ASSERT_EQ(board.size(), 2u);
        EXPECT_EQ(names(board.page(0, 10)), (std::vector<std::string>{best, "other"}));
    }
    EXPECT_EQ(board.page(0, 1)[0]->score, 101);
}

TEST(Board, RanksAndPagesFollowARunThatOvertakes) {
    Board board;
    for (std::int32_t uid = 1; uid <= 5; ++uid) {
        board.offer(run(uid, uid * 10, uid, "u" + std::to_string(uid)));
    }
    EXPECT_EQ(board.rankOf(5), 1u);
    EXPECT_EQ(board.rankOf(1), 5u);
    EXPECT_EQ(board.rankOf(9), 0u) << "a user without an entry";
    board.offer(run(1, 45, 6, "u1"));
    EXPECT_EQ(board.rankOf(1), 2u);
    EXPECT_EQ(board.rankOf(4), 3u);
    EXPECT_EQ(names(board.page(1, 2)), (std::vector<std::string>{"u1", "u4"}));
    EXPECT_TRUE(board.page(5, 3).empty());
    EXPECT_EQ(names(board.page(4, 3)), (std::vector<std::string>{"u2"}));
}

TEST(Board, AssignKeepsTheBetterOfTwoEntriesOfOneUser) {
    Board board;
    board.assign({run(1, 10, 1, "low"), run(2, 30, 2, "b"), run(1, 40, 3, "high"), run(3, 30, 1, "c"),
                  run(1, 40, 4, "equal"), run(4, 5, 4, "d")});
    EXPECT_EQ(names(board.page(0, 10)), (std::vector<std::string>{"high", "c", "b", "d"}));
    EXPECT_EQ(board.size(), 4u);
    EXPECT_EQ(board.rankOf(2), 3u);
    EXPECT_EQ(board.rankOf(4), 4u) << "an entry after a dropped repeat keeps its user";
    // The board goes on from there as if offered one by one.
    EXPECT_FALSE(board.offer(run(1, 40, 5, "again")));
    EXPECT_TRUE(board.offer(run(4, 50, 6, "d2")));
    EXPECT_TRUE(board.offer(run(5, 1, 7, "new")));
    EXPECT_EQ(names(board.page(0, 10)), (std::vector<std::string>{"d2", "high", "c", "b", "new"}));
}

TEST(Board, ALargeAssignRanksAsASortWould) {
    // Large enough to be sorted in parts and merged; few distinct scores, so ties fall to time and sequence.
    constexpr std::int32_t kUsers = 150'000;
    std::mt19937 random(3);
    std::vector<Entry> entries;
    for (std::int32_t uid = 1; uid <= kUsers; ++uid) {
        entries.push_back(Entry{uid, std::int32_t(random() % 500), std::int64_t(random() % 50),
                                std::int64_t(kUsers - uid), "u", "English", "1.00m"});
    }
    std::vector<RankKey> model;
    for (const Entry& entry : entries) {
        model.push_back(entry.key());
    }
    std::sort(model.begin(), model.end(), ranksAbove);
    Board board;
    board.assign(entries);
    ASSERT_EQ(board.size(), std::size_t(kUsers));
    for (const std::size_t first :
         {std::size_t(0), std::size_t(37'501), std::size_t(74'999), std::size_t(kUsers - 10)}) {
        const std::vector<const Entry*> rows = board.page(first, 10);
        ASSERT_EQ(rows.size(), 10u);
        for (std::size_t i = 0; i < rows.size(); ++i) {
            EXPECT_EQ(rows[i]->key(), model[first + i]) << first + i;
        }
    }
    for (int i = 0; i < 1000; ++i) {
        const std::size_t position = random() % model.size();
        EXPECT_EQ(board.rankOf(model[position].uid), position + 1);
    }
}

TEST(Rankings, ABoardOfAnEndedPeriodIsDroppedAndIgnoresLateRuns) {
    Rankings rankings;
    rankings.advance(20240131, 202401);
    const BoardId day{"g", 1, Period::Day, 20240131};
    const BoardId month{"g", 1, Period::Month, 202401};
    const BoardId total{"g", 1, Period::Total, 0};
    for (const BoardId& id : {day, month, total}) {
        EXPECT_TRUE(rankings.offer(id, run(1, 10, 1, "a")));
    }
    rankings.advance(20240201, 202402);
    EXPECT_EQ(rankings.find(day), nullptr);
    EXPECT_EQ(rankings.find(month), nullptr);
    ASSERT_NE(rankings.find(total), nullptr);
    EXPECT_FALSE(rankings.offer(day, run(2, 10, 2, "late"))) << "a run for a day that has ended";
    EXPECT_EQ(rankings.find(day), nullptr);
    rankings.advance(20240131, 202401); // the clock never moves the periods back
    EXPECT_FALSE(rankings.isCurrent(day));
}

} // namespace
} // namespace server
