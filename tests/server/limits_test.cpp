// What a report may carry and how often: runs above their game's limits (SCORE, the distance in CMT) get
// "CMD=ERR" and store nothing, the defaults take real play, and an address beyond its report rate is
// refused while others go on; the rate limiter's buckets refill and its table stays bounded.
#include "server/RateLimiter.h"
#include "server/Values.h"
#include "support/ServerTestKit.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace {

using namespace servertest;
using namespace std::chrono_literals;

// Shared setup for tests that run a real server. Members are destroyed in reverse order, so server
// goes first, while the clock and the directory holding its database still exist.
class Limits : public ::testing::Test {
protected:
    TempDir dir;
    server::ManualClock clock{utcMs(2024, 5, 10, 12)};
    // Reads dir, so dir has to stay declared above it.
    server::Config config = testConfig(dir.path() / "ranking.db");
    std::unique_ptr<RunningServer> server;

    // Builds the server from config as it stands at this call, so a test sets its limits and rates
    // first.
    void start() { server = std::make_unique<RunningServer>(config, clock); }
    // Asks for the ids one after another over the given connection. A reply that can't be read
    // puts 0 in the list, so the result has count entries either way.
    std::vector<std::int32_t> newUsers(TestClient& client, int count) {
        std::vector<std::int32_t> uids;
        for (int i = 0; i < count; ++i) {
            uids.push_back(readCid(client.request(cidLine())).value_or(0));
        }
        return uids;
    }
};

TEST_F(Limits, ARunAboveItsGamesLimitsIsRefusedAndNotStored) {
    config.games["capped"] = {1};
    // Both limits are inclusive: 1000 and 50.00m are stored below, while 1001 and 50.01m are
    // refused.
    config.limits["capped"] = {1000, 50.0};
    start();
    struct Case {
        std::int32_t score;
        const char* cmt;
        const char* reply;
    };
    // The accepted cases stand in falling score order (1000, 10, 0), so the names gathered in kept
    // already have the board's order. An accepted case added out of that order would fail the
    // final comparison.
    const Case cases[] = {
        {1000, "50.00m", "CMD=RRS"},
        {10, "50m", "CMD=RRS"},
        {0, "0.5m", "CMD=RRS"},
        {1001, "1.00m", "CMD=ERR&TXT=implausible SCORE"},
        {2147483647, "1.00m", "CMD=ERR&TXT=implausible SCORE"},
        {10, "50.01m", "CMD=ERR&TXT=implausible CMT"},
        {10, "99999999999999999999.00m", "CMD=ERR&TXT=implausible CMT"},
        {10, "", "CMD=ERR&TXT=bad CMT"},
        {10, "12.00", "CMD=ERR&TXT=bad CMT"},
        {10, "1,000.00m", "CMD=ERR&TXT=bad CMT"},
        {10, "-1.00m", "CMD=ERR&TXT=bad CMT"},
        {10, "1e1m", "CMD=ERR&TXT=bad CMT"},
        {10, ".5m", "CMD=ERR&TXT=bad CMT"},
        {10, "5.m", "CMD=ERR&TXT=bad CMT"},
        {10, " 5.00m", "CMD=ERR&TXT=bad CMT"},
    };
    TestClient client(server->port());
    // Each case reports under its own user. With a shared one, a wrongly stored run could hide
    // behind that user's better score instead of showing up as an extra row.
    const std::vector<std::int32_t> uids = newUsers(client, int(std::size(cases)));
    std::vector<std::string> kept;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(std::to_string(c.score) + " " + c.cmt);
        EXPECT_EQ(
            client.request(rrsLine({uids[i], "p" + std::to_string(i), c.score, "x", c.cmt, 1, "capped"})),
            c.reply);
        if (std::string(c.reply) == "CMD=RRS") {
            kept.push_back("p" + std::to_string(i) + "_" + std::to_string(uids[i]));
        }
    }
    // A page holds at most ten rows, so the accepted cases have to stay within ten to be seen here
    // in full.
    const std::optional<Page> page = readPage(client.request(rrgpLine({2, 0, 10, 0, 1, "capped"})));
    ASSERT_TRUE(page);
    std::vector<std::string> shown;
    for (const PageRow& row : page->rows) {
        shown.push_back(row.nm);
    }
    EXPECT_EQ(shown, kept) << "only the plausible runs are on the board";
    // A malformed CMT counts under Implausible too: of the 15 cases 3 are kept, and the 12
    // refusals are 4 implausible values plus 8 bad texts.
    EXPECT_EQ(server->service().metrics().refusals(server::RequestMetrics::Refusal::Implausible),
              std::size(cases) - kept.size());
}

// Leaves config.limits as testConfig gives it. The pairs around the edge fix the defaults:
// 100,000,000 and 100000.00m pass, one more point or one more centimetre does not.
TEST_F(Limits, TheDefaultsTakeRealPlayAndRefuseTheImpossible) {
    start();
    struct Case {
        std::int32_t score;
        const char* cmt;
        bool kept;
    };
    // SCORE is the player's money over all their runs; CMT one run's distance (at most about 21 m/s).
    const Case cases[] = {
        {0, "0.00m", true},
        {1'234, "812.40m", true},
        {5'000'000, "9999.99m", true},
        {100'000'000, "100000.00m", true},
        {100'000'001, "10.00m", false},
        {2147483647, "10.00m", false},
        {10, "100000.01m", false},
    };
    TestClient client(server->port());
    const std::vector<std::int32_t> uids = newUsers(client, int(std::size(cases)));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].cmt);
        const std::string reply = client.request(rrsLine({uids[i], "p", cases[i].score, "x", cases[i].cmt}));
        EXPECT_EQ(reply == "CMD=RRS", cases[i].kept) << reply;
    }
}

// The burst of 3 is spent by the scores 10, 20 and 30. At 0.001 a minute the next token would take
// 1000 minutes, so the outcome does not depend on how fast the test runs.
TEST_F(Limits, AnAddressBeyondItsReportRateIsRefusedWhileOthersGoOn) {
    config.rrsBurst = 3;
    config.rrsPerMinute = 0.001; // no token comes back while the test runs
    start();
    TestClient first(server->port(), "127.0.0.1");
    TestClient second(server->port(), "127.0.0.2");
    // Both ids are fetched over the first address before it reports; its three reports still pass,
    // so id requests take nothing from the bucket.
    const std::vector<std::int32_t> uids = newUsers(first, 2);
    for (const std::int32_t score : {10, 20, 30}) {
        ASSERT_EQ(first.request(rrsLine({uids[0], "fast", score})), "CMD=RRS");
    }
    // The refused scores, 40 here and 50 below, are higher than the stored 30. Had either been
    // stored, the board would show it in place of 30.
    EXPECT_EQ(first.request(rrsLine({uids[0], "fast", 40})), "CMD=ERR&TXT=too many reports");
    TestClient again(server->port(), "127.0.0.1");
    EXPECT_EQ(again.request(rrsLine({uids[0], "fast", 50})), "CMD=ERR&TXT=too many reports")
        << "a new connection from the same address shares its bucket";
    EXPECT_EQ(second.request(rrsLine({uids[1], "other", 25})), "CMD=RRS");
    EXPECT_TRUE(readCid(first.request(cidLine()))) << "only reports are limited";
    const std::optional<Page> page = readPage(first.request(rrgpLine({2, 0, 10, uids[0]})));
    ASSERT_TRUE(page);
    ASSERT_EQ(page->rows.size(), 2u);
    EXPECT_EQ(page->rows[0].sc, "30") << "the refused runs stored nothing";
    EXPECT_EQ(page->rows[1].sc, "25");
    EXPECT_EQ(server->service().metrics().refusals(server::RequestMetrics::Refusal::RateLimited), 2u);
}

// Times are passed in, so nothing sleeps. After the burst of 2 is spent at t0, 999 ms bring back
// 0.999 of a token, which is refused, and 1000 ms a whole one. The refused call at 999 ms must not
// cost the part already refilled. At 1500 ms only half a token is there again.
TEST(RateLimiter, RefillsAtItsRateUpToTheBurst) {
    const auto t0 = std::chrono::steady_clock::time_point{} + 1h;
    server::RateLimiter limiter(60, 2, 10); // one a second, two at once
    EXPECT_TRUE(limiter.allow("a", t0));
    EXPECT_TRUE(limiter.allow("a", t0));
    EXPECT_FALSE(limiter.allow("a", t0));
    EXPECT_FALSE(limiter.allow("a", t0 + 999ms));
    EXPECT_TRUE(limiter.allow("a", t0 + 1000ms));
    EXPECT_FALSE(limiter.allow("a", t0 + 1500ms));
    EXPECT_TRUE(limiter.allow("b", t0 + 1500ms)) << "each address has its own bucket";
    // An hour at one token a second would give 3600, but the bucket holds no more than 2.
    const auto later = t0 + 1h;
    EXPECT_TRUE(limiter.allow("a", later));
    EXPECT_TRUE(limiter.allow("a", later));
    EXPECT_FALSE(limiter.allow("a", later)) << "a long pause refills only up to the burst";
}

TEST(RateLimiter, KeepsAtMostItsCapacityAndDropsTheAddressIdleLongest) {
    const auto t0 = std::chrono::steady_clock::time_point{} + 1h;
    // One token per address, practically no refill, and room for two addresses.
    server::RateLimiter limiter(0.001, 1, 2);
    EXPECT_TRUE(limiter.allow("a", t0));
    EXPECT_TRUE(limiter.allow("b", t0 + 1ms));
    // A refused call still counts as use. Without that, a would be the address idle longest and c
    // would push out a instead of b.
    EXPECT_FALSE(limiter.allow("a", t0 + 2ms)) << "a is now the one used last";
    EXPECT_TRUE(limiter.allow("c", t0 + 3ms)) << "c takes b's place";
    EXPECT_EQ(limiter.tracked(), 2u);
    EXPECT_FALSE(limiter.allow("a", t0 + 4ms)) << "a was kept, still empty";
    EXPECT_FALSE(limiter.allow("c", t0 + 5ms));
    // To make room for b, a goes: it was last used at 4 ms, c at 5 ms. A dropped address comes
    // back with a full bucket.
    EXPECT_TRUE(limiter.allow("b", t0 + 6ms)) << "b was dropped and starts again";
    // These calls all carry the same time, so the bound has to hold even when last uses tie.
    for (int i = 0; i < 1000; ++i) {
        limiter.allow("x" + std::to_string(i), t0 + 7ms);
    }
    EXPECT_EQ(limiter.tracked(), 2u);
}

// Accepted text is digits, optionally a point with digits on both sides, then a single m at the
// very end. Signs, exponents, hex and spaces give an empty optional, written {} in the table.
TEST(RecordMetres, ReadsTheGamesRecordTextOnly) {
    const std::pair<const char*, std::optional<double>> cases[] = {
        {"35.20m", 35.2}, {"0.00m", 0.0}, {"7m", 7.0},    {"123456.75m", 123456.75},
        {"", {}},         {"m", {}},      {"35.20", {}},  {"35.20 m", {}},
        {"-1.00m", {}},   {"+1.00m", {}}, {"1e5m", {}},   {"0x10m", {}},
        {".5m", {}},      {"5.m", {}},    {"1.2.3m", {}}, {"35.20mm", {}},
    };
    for (const auto& [text, metres] : cases) {
        SCOPED_TRACE(text);
        // Compares doubles exactly, so the parser has to give the same value as the literal in the
        // table.
        EXPECT_EQ(server::recordMetres(text), metres);
    }
}

} // namespace
