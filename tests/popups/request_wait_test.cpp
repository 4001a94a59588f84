// Giving up on a reply: after enough failed attempts or enough time, once.
#include "popups/RequestWait.h"

#include <gtest/gtest.h>

namespace {

using popups::RequestWait;

TEST(RequestWait, GivesUpAfterTheAttemptsFail) {
    RequestWait w;
    w.begin(7); // attempts left over from an earlier request do not count
    EXPECT_FALSE(w.expired(0.016f, 8));
    EXPECT_FALSE(w.expired(0.016f, 7 + RequestWait::kMaxAttempts));
    EXPECT_TRUE(w.expired(0.016f, 8 + RequestWait::kMaxAttempts));
    EXPECT_FALSE(w.pending());
    EXPECT_FALSE(w.expired(0.016f, 20)); // reported once
}

TEST(RequestWait, GivesUpWhenNoReplyComesInTime) {
    RequestWait w;
    w.begin(0);
    int frames = 0;
    while (!w.expired(0.25f, 0) && frames < 1000) // a quarter is exact in binary
        ++frames;
    EXPECT_EQ(frames + 1, int(RequestWait::kReplySeconds * 4));
}

TEST(RequestWait, AReplyEndsTheWait) {
    RequestWait w;
    EXPECT_FALSE(w.expired(100, 100)); // nothing asked
    w.begin(0);
    w.done();
    EXPECT_FALSE(w.expired(100, 100));
    // A connection that succeeds resets the client's count: that is no failure.
    w.begin(5);
    EXPECT_FALSE(w.expired(0.1f, 0));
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
