// Giving up on a reply: after enough failed attempts or enough time, once.
#include "popups/RequestWait.h"

#include <gtest/gtest.h>

namespace {

using popups::RequestWait;

TEST(RequestWait, GivesUpAfterTheAttemptsFail) {
    RequestWait w;
    w.begin(7, 0); // attempts left over from an earlier request do not count
    EXPECT_FALSE(w.expired(0.016, 8));
    EXPECT_FALSE(w.expired(0.032, 7 + RequestWait::kMaxAttempts));
    EXPECT_TRUE(w.expired(0.048, 8 + RequestWait::kMaxAttempts));
    EXPECT_FALSE(w.pending());
    EXPECT_FALSE(w.expired(0.064, 20)); // reported once
}

TEST(RequestWait, GivesUpWhenNoReplyComesInTime) {
    // The wait counts from the request's own clock reading, however many frames read it meanwhile.
    struct Case {
        double start;
        double step; // wall seconds between two readings
        int frames;  // readings until it gives up
    };
    const Case cases[] = {{0, 0.25, 20}, {1000, 0.25, 20}, {0, 1, 5}, {3, 2.5, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.start << " + " << c.step);
        RequestWait w;
        w.begin(0, c.start);
        int frames = 1;
        while (!w.expired(c.start + c.step * frames, 0) && frames < 1000)
            ++frames;
        EXPECT_EQ(frames, c.frames);
    }
    RequestWait still;
    still.begin(0, 10);
    for (int frame = 0; frame < 1000; ++frame)
        ASSERT_FALSE(still.expired(10 + RequestWait::kReplySeconds - 0.001, 0))
            << "frames alone never end it";
}

TEST(RequestWait, AReplyEndsTheWait) {
    RequestWait w;
    EXPECT_FALSE(w.expired(100, 100)); // nothing asked
    w.begin(0, 0);
    w.done();
    EXPECT_FALSE(w.expired(100, 100));
    // A connection that succeeds resets the client's count: that is no failure.
    w.begin(5, 0);
    EXPECT_FALSE(w.expired(0.1, 0));
    EXPECT_TRUE(w.pending());
}

TEST(RequestWait, NoConnectionLineInEachLanguage) {
    EXPECT_EQ(popups::noConnectionText("English"), "No connection");
    EXPECT_EQ(popups::noConnectionText("German"), "No connection");
    EXPECT_NE(popups::noConnectionText("Korean"), popups::noConnectionText("English"));
    EXPECT_NE(popups::noConnectionText("Japanese"), popups::noConnectionText("English"));
    EXPECT_NE(popups::noConnectionText("Japanese"), popups::noConnectionText("Korean"));
}

} // namespace
