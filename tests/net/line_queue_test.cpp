// The line queue's bounds: a line that does not fit in lines or bytes is refused and changes nothing, and
// taking lines out makes room again.
#include "net/LineQueue.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

// Both limits are inclusive. With five bytes, "abc" leaves two: "defg" would make 7 and is
// refused, "de" makes exactly 5, and "x" would make 6. A refused line does not close the queue to
// shorter ones after it.
TEST(LineQueue, RefusesWhatDoesNotFitItsLinesOrBytes) {
    struct Case {
        const char* name;
        std::size_t maxLines, maxBytes;
        Lines pushed;
        std::vector<bool> taken; // push's answer for each
        Lines kept;
    };
    const Case cases[] = {
        {"unbounded",
         net::LineQueue::kUnbounded,
         net::LineQueue::kUnbounded,
         {"a", "bb", ""},
         {true, true, true},
         {"a", "bb", ""}},
        {"two lines", 2, net::LineQueue::kUnbounded, {"a", "b", "c"}, {true, true, false}, {"a", "b"}},
        {"five bytes", 10, 5, {"abc", "defg", "de", "x"}, {true, false, true, false}, {"abc", "de"}},
        {"one line over the bytes alone", 10, 3, {"abcd", "abc"}, {false, true}, {"abc"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        net::LineQueue q(c.maxLines, c.maxBytes);
        for (std::size_t i = 0; i < c.pushed.size(); ++i)
            EXPECT_EQ(q.push(c.pushed[i]), c.taken[i]) << c.pushed[i];
        EXPECT_EQ(q.lines(), c.kept);
        std::size_t bytes = 0;
        for (const std::string& line : c.kept)
            bytes += line.size();
        EXPECT_EQ(q.bytes(), bytes);
    }
}

// The queue starts full in both respects, two lines and six bytes. Taking "abc" frees one line and
// three bytes, just enough for "ghi".
TEST(LineQueue, TakingLinesOutMakesRoomAgain) {
    net::LineQueue q(2, 6);
    ASSERT_TRUE(q.push("abc"));
    ASSERT_TRUE(q.push("def"));
    EXPECT_FALSE(q.push("g"));
    EXPECT_EQ(q.takeOldest(), "abc");
    EXPECT_TRUE(q.push("ghi"));
    EXPECT_TRUE(q.removeOldest());
    EXPECT_EQ(q.bytes(), 3u);
    q.clear();
    EXPECT_EQ(q.bytes(), 0u);
    // After clear, one line uses up all six bytes. The next is refused for its bytes alone, since
    // a second line would still be allowed.
    EXPECT_TRUE(q.push("abcdef"));
    EXPECT_FALSE(q.push("x"));
}

} // namespace
