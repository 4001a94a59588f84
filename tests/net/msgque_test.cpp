// The fixed-capacity queue: its limit, its removal by index and its log lines.
#include "net/MsgQue.h"
#include "platform/engine/testkit/TestKit.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Reading the contents empties the queue, so a test can do this only once per filling. The cast
// throws if an entry is not an int.
std::vector<int> contents(MsgQue& q) {
    std::vector<int> out;
    while (q.Count() > 0)
        out.push_back(std::any_cast<int>(q.Remove(0)));
    return out;
}

// The eleventh entry is dropped and the ten older ones stay. The count of 1 at the end relies on
// contents having drained the queue.
TEST(MsgQue, HoldsTenAndDropsTheRest) {
    MsgQue q;
    for (int i = 0; i < 11; ++i)
        q.Add(i);
    EXPECT_EQ(q.Count(), 10);
    EXPECT_EQ(contents(q), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    q.Add(42); // room again after removals
    EXPECT_EQ(q.Count(), 1);
}

// Each entry's value equals its original index, so the value returned can be checked against the
// index asked for. An index below 0 or at the count and beyond yields an empty std::any and leaves
// the queue as it was.
TEST(MsgQue, RemoveByIndex) {
    struct Case {
        int held;
        int index;
        bool found;
        std::vector<int> left;
    };
    const Case cases[] = {
        {1, 0, true, {}},          {3, 5, false, {0, 1, 2}}, {3, 3, false, {0, 1, 2}},
        {3, -1, false, {0, 1, 2}}, {3, 1, true, {0, 2}}, // later entries move down
        {0, 0, false, {}},
    };
    for (const Case& c : cases) {
        MsgQue q;
        for (int i = 0; i < c.held; ++i)
            q.Add(i);
        std::any got = q.Remove(c.index);
        EXPECT_EQ(got.has_value(), c.found) << c.held << " / " << c.index;
        if (c.found) {
            EXPECT_EQ(std::any_cast<int>(got), c.index);
        }
        EXPECT_EQ(contents(q), c.left) << c.held << " / " << c.index;
    }
}

// Ten adds give ten of each line, so "Lock" is not counted inside "Lock End". A full queue logs
// only the first of the pair.
TEST(MsgQue, LogLines) {
    engine::testkit::LogCapture capture;
    MsgQue q;
    for (int i = 0; i < 10; ++i)
        q.AddD(std::string("x"));
    EXPECT_EQ(engine::log::countCaptured("Lock"), 10u);
    EXPECT_EQ(engine::log::countCaptured("Lock End"), 10u);
    q.AddD(std::string("full"));
    EXPECT_EQ(engine::log::countCaptured("Lock"), 11u);
    EXPECT_EQ(engine::log::countCaptured("Lock End"), 10u) << "no \"Lock End\" when full";
    q.Remove(99);
    EXPECT_EQ(engine::log::countCaptured("Remove!!!"), 1u);
}

} // namespace
