// The result record: its save text, the 1000-entry limit and the summary lines.
#include "app/ResultData.h"
#include "app/TxtRes.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Checks ResultData as a list of text entries that is read from and written to one string with "/"
// between the pieces. Set replaces the list, Add appends and trims it to kMaxEntries, and Get
// joins it again. The summary lines combine the number of entries with total and last, and
// GetGrade picks its wording from the txtRes passed in. They stay empty until last has been set.
TEST(ResultDataTest, SetKeepsOnlyNonEmptyPiecesInOrder) {
    const std::vector<std::pair<std::string, std::vector<std::string>>> cases{
        {"a//b/", {"a", "b"}}, {"", {}}, {"/", {}}, {"3:1.25/0:9.00", {"3:1.25", "0:9.00"}}, {"x", {"x"}}};
    for (const auto& [text, expected] : cases) {
        ResultData r;
        r.data = {"old"};
        r.Set(text);
        EXPECT_EQ(r.data, expected) << '"' << text << '"';
    }
}

TEST(ResultDataTest, GetJoinsEntriesAndGivesNoneWhenEmpty) {
    ResultData r;
    EXPECT_FALSE(r.Get().has_value());
    r.Add("1:2.00");
    r.Add("5:0.50");
    EXPECT_EQ(r.Get(), "1:2.00/5:0.50");
    ResultData back;
    // Reading the joined text back must give the same entries, so a save and a load lose nothing.
    back.Set(*r.Get());
    EXPECT_EQ(back.data, r.data);
}

TEST(ResultDataTest, TheThousandAndFirstEntryDropsTheOldest) {
    ResultData r;
    for (int i = 0; i < 1001; ++i)
        r.Add(std::to_string(i));
    ASSERT_EQ(r.data.size(), ResultData::kMaxEntries);
    EXPECT_EQ(r.data.front(), "1");
    EXPECT_EQ(r.data.back(), "1000");
    // A record loaded above the limit comes back to it on the next Add.
    r.data.insert(r.data.begin(), {"a", "b"});
    // Two extra entries and this one make 1003, so three are dropped at once: "a", "b" and "1".
    // That leaves "2" in front.
    r.Add("next");
    EXPECT_EQ(r.data.size(), ResultData::kMaxEntries);
    EXPECT_EQ(r.data.front(), "2");
    EXPECT_EQ(r.data.back(), "next");
}

TEST(ResultDataTest, SummaryLinesAreEmptyUntilATestEnds) {
    const txtRes texts("English");
    ResultData r;
    r.total = 40;
    r.Add("a");
    EXPECT_EQ(r.GetTotal(), "");
    EXPECT_EQ(r.GetLast(), "");
    EXPECT_EQ(r.GetGrade(texts), "");

    // Setting last is what turns the summary on. The total line counts entries, 3 of 40, while the
    // last line and the grade use 7 of 20.
    r.last = 7;
    r.Add("b");
    r.Add("c");
    EXPECT_EQ(r.GetTotal(), "TOTAL 3 / 40   7.50%");
    EXPECT_EQ(r.GetLast(), "LAST  7 / 20   35.00%");
    EXPECT_EQ(r.GetGrade(texts), "Sometimes right");
    // Zero right answers is a real result with its own grade, unlike a last that was never set.
    r.last = 0;
    EXPECT_EQ(r.GetGrade(texts), "Not a hint of foresight");
    r.last = 20;
    EXPECT_EQ(r.GetGrade(texts), "Perfect foresight");
    EXPECT_EQ(r.GetLast(), "LAST  20 / 20   100.00%");
}

TEST(ResultDataTest, SummaryLinesSurviveOddCounts) {
    const txtRes texts("Korean");
    ResultData r;
    r.last = 3;
    // No answers counted yet: a share of 0, not a division by zero.
    EXPECT_EQ(r.GetTotal(), "TOTAL 0 / 0   0.00%");
    r.total = 3;
    r.Add("x");
    EXPECT_EQ(r.GetTotal(), "TOTAL 1 / 3   33.33%");
    r.total = 6;
    r.data = {"a", "b", "c", "d"};
    EXPECT_EQ(r.GetTotal(), "TOTAL 4 / 6   66.67%");
    r.last = 21; // beyond the grade list
    EXPECT_EQ(r.GetGrade(texts), "");
}

} // namespace
