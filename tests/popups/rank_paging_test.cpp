// The boards' paging and reply steps: row numbers, the own row, the no-more row, stale and bad replies.
#include "popups/RankPaging.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using popups::RankPaging;
using popups::RankReply;
using popups::RankRowType;

// Owns copies of the texts, because AddRank receives views that need not outlive the call.
struct Row {
    std::string no, sco, name, from, note;
    RankRowType type;
};

// Takes the place of the board as the receiver of rows, so paging is tested without objects or a
// network. It counts AddRankEnd apart from the rows, to show how often a page was closed.
struct Recorder : popups::RankRows {
    std::vector<Row> rows;
    int ends = 0;
    void AddRank(std::string_view no, std::string_view sco, std::string_view name, std::string_view from,
                 std::string_view note, RankRowType type) override {
        rows.push_back({std::string(no), std::string(sco), std::string(name), std::string(from),
                        std::string(note), type});
    }
    void AddRankEnd() override { ++ends; }
};

// A reply of n rows for players 100 + k, the first row index stt, rank mrk.
std::string reply(int stt, int n, int mrk) {
    // MAX carries the number of rows in the reply. reply(10, 3, 4) gives STT=10, names p0_100 to
    // p2_102, scores 900 to 898 and MRK=4.
    std::string s = "CMD=RRGP&STT=" + std::to_string(stt) + "&MAX=" + std::to_string(n);
    for (int k = 0; k < n; ++k)
        s += "&NM=p" + std::to_string(k) + "_" + std::to_string(100 + k) + "&SC=" + std::to_string(900 - k) +
             "&NT=English&CMT=" + std::to_string(k) + ".00m";
    return s + "&MRK=" + std::to_string(mrk);
}

TEST(RankPaging, WorkedExampleGivesTwoRowsAndTheRank) {
    RankPaging p;
    Recorder r;
    int myrank = -1;
    // The id passed in is 23, which matches the number after the underscore in bob_23, so the
    // second row is the own one. Two rows are fewer than ten, so a no-more row follows; page_no
    // moves on by 2 and does not count it.
    const auto got = p.read("CMD=RRGP&STT=0&MAX=2&NM=alice_17&SC=1200&NT=English&CMT=35.20m&NM=bob_23&SC=900&"
                            "NT=Korean&CMT=21.05m&MRK=5",
                            23, r, myrank);
    EXPECT_EQ(got, RankReply::Page);
    ASSERT_EQ(r.rows.size(), 3u);
    EXPECT_EQ(r.rows[0].no, "1");
    EXPECT_EQ(r.rows[0].sco, "1200");
    EXPECT_EQ(r.rows[0].name, "alice_17");
    EXPECT_EQ(r.rows[0].from, "English");
    EXPECT_EQ(r.rows[0].note, "35.20m");
    EXPECT_EQ(r.rows[0].type, RankRowType::Ordinary);
    EXPECT_EQ(r.rows[1].no, "2");
    EXPECT_EQ(r.rows[1].type, RankRowType::Own);
    EXPECT_EQ(r.rows[2].type, RankRowType::NoMore); // a short page
    EXPECT_EQ(r.rows[2].name, "");
    EXPECT_EQ(myrank, 5);
    EXPECT_EQ(p.page_no, 2);
    EXPECT_TRUE(p.isNoMore);
    EXPECT_EQ(r.ends, 1);
}

TEST(RankPaging, FullPagesKeepMoreWorkingUntilAShortOne) {
    RankPaging p;
    Recorder r;
    int myrank = -1;
    // sent() marks a request as out and read() clears the mark. A row's number is STT + 1 plus its
    // place in the reply, so the page with STT=10 starts at 11.
    p.sent();
    EXPECT_FALSE(p.canAskMore()); // one request at a time
    ASSERT_EQ(p.read(reply(0, 10, 4), 0, r, myrank), RankReply::Page);
    ASSERT_EQ(r.rows.size(), 10u);
    EXPECT_EQ(r.rows.front().no, "1");
    EXPECT_EQ(r.rows.back().no, "10");
    EXPECT_EQ(p.page_no, 10);
    EXPECT_TRUE(p.canAskMore());

    p.sent();
    ASSERT_EQ(p.read(reply(10, 3, 4), 0, r, myrank), RankReply::Page);
    ASSERT_EQ(r.rows.size(), 14u);
    EXPECT_EQ(r.rows[10].no, "11");
    EXPECT_EQ(r.rows[12].no, "13");
    EXPECT_EQ(r.rows[13].type, RankRowType::NoMore);
    EXPECT_EQ(p.page_no, 13);
    EXPECT_FALSE(p.canAskMore());
}

TEST(RankPaging, EmptyPageAddsOnlyTheNoMoreRow) {
    RankPaging p;
    // page_no has to equal the STT of the reply, or read would take it for a stale one.
    p.page_no = 10;
    p.sent();
    Recorder r;
    int myrank = 8;
    EXPECT_EQ(p.read("CMD=RRGP&STT=10&MAX=0&MRK=3", 0, r, myrank), RankReply::NoMore);
    ASSERT_EQ(r.rows.size(), 1u);
    EXPECT_EQ(r.rows[0].type, RankRowType::NoMore);
    EXPECT_TRUE(p.isNoMore);
    EXPECT_FALSE(p.waiting);
    EXPECT_EQ(p.page_no, 10);
    EXPECT_EQ(myrank, 8); // an empty page reports no rank
}

TEST(RankPaging, StaleAndForeignRepliesChangeNoRow) {
    RankPaging p;
    p.page_no = 10;
    p.sent();
    Recorder r;
    int myrank = 8;
    // STT is 0 where 10 was asked for, as with a reply to an earlier list. It is dropped and
    // waiting stays set, whereas the CID reply below ends the wait.
    EXPECT_EQ(p.read(reply(0, 10, 1), 0, r, myrank), RankReply::Stale);
    EXPECT_TRUE(p.waiting); // its own reply is still to come
    EXPECT_EQ(p.read("CMD=CID&UID=4", 0, r, myrank), RankReply::Other);
    EXPECT_FALSE(p.waiting);
    EXPECT_TRUE(r.rows.empty());
    EXPECT_EQ(p.page_no, 10);
    EXPECT_EQ(myrank, 8);
}

TEST(RankPaging, BadRowNameStopsTheReplyKeepingEarlierRows) {
    RankPaging p;
    Recorder r;
    int myrank = 8;
    p.sent();
    // "nobody" has no underscore and id, so reading stops at the second row. The first has already
    // been handed over, but page_no and the rank change only after a complete page, so both keep
    // their old values.
    EXPECT_EQ(p.read("CMD=RRGP&STT=0&MAX=3&NM=a_1&SC=1&NT=x&CMT=1.00m&NM=nobody&SC=2&NT=x&CMT=1.00m&MRK=2", 0,
                     r, myrank),
              RankReply::Broken);
    ASSERT_EQ(r.rows.size(), 1u);
    EXPECT_EQ(r.rows[0].name, "a_1");
    EXPECT_EQ(p.page_no, 0);
    EXPECT_EQ(myrank, 8);
    EXPECT_TRUE(p.canAskMore());
    EXPECT_EQ(p.read("CMD=RRGP&STT=zero&MAX=3", 0, r, myrank), RankReply::Broken);
}

TEST(RankPaging, JumpToOwnRankStartsFiveRowsAbove) {
    struct Case {
        int myrank, page, firstNo;
    } cases[] = {{3, 0, 1}, {5, 0, 1}, {6, 1, 2}, {42, 37, 38}, {0, 0, 1}};
    for (const Case& c : cases) {
        RankPaging p;
        // Starts from a list that is finished, so the jump has to reset both the position and the
        // end mark.
        p.page_no = 20;
        p.isNoMore = true;
        ASSERT_TRUE(p.jumpToRank(c.myrank));
        EXPECT_EQ(p.page_no, c.page) << c.myrank;
        EXPECT_FALSE(p.isNoMore);
        Recorder r;
        int myrank = 0;
        p.read(reply(c.page, 10, c.myrank), 0, r, myrank);
        ASSERT_FALSE(r.rows.empty());
        EXPECT_EQ(r.rows[0].no, std::to_string(c.firstNo)) << c.myrank;
    }
    RankPaging p;
    p.page_no = 20;
    // A negative rank is refused and the position stays, while rank 0 above is accepted and starts
    // at the top.
    EXPECT_FALSE(p.jumpToRank(-1));
    EXPECT_EQ(p.page_no, 20);
}

TEST(RankPaging, RestartAsksFromTheFirstRowAgain) {
    RankPaging p;
    p.page_no = 13;
    p.isNoMore = true;
    // Clears the end mark along with the position; with isNoMore left set, canAskMore would stay
    // false and the new list could not be asked for.
    p.restart();
    EXPECT_EQ(p.page_no, 0);
    EXPECT_TRUE(p.canAskMore());
}

} // namespace
