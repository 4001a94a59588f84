// The log limiter: each kind writes its burst per window and counts the rest, the next window opens with
// a line saying how many were left out, and kinds do not share their allowance.
#include "server/LogLimiter.h"
#include "support/ServerTestKit.h"

#include <gtest/gtest.h>

namespace server {
namespace {

using namespace std::chrono_literals;

TEST(LogLimiter, WritesABurstPerWindowAndSaysHowManyItLeftOut) {
    servertest::LogCapture log;
    LogLimiter limiter(3, 10s);
    const LogLimiter::Time t0{};
    for (int i = 0; i < 8; ++i) {
        limiter.write(spdlog::level::warn, "flood", "flood line", t0 + std::chrono::milliseconds(i));
    }
    limiter.write(spdlog::level::warn, "bad frame", "bad frame line", t0 + 1s);
    EXPECT_EQ(log.count("flood line"), 3u);
    EXPECT_EQ(limiter.leftOut("flood"), 5u);
    EXPECT_EQ(log.count("bad frame line"), 1u) << "another kind has its own allowance";
    EXPECT_EQ(log.count("left out"), 0u) << "nothing is summed up before the window ends";

    limiter.write(spdlog::level::warn, "flood", "flood line", t0 + 9999ms);
    EXPECT_EQ(log.count("flood line"), 3u);
    limiter.write(spdlog::level::warn, "flood", "flood line", t0 + 10s);
    EXPECT_EQ(log.count("left out 6 more \"flood\" lines"), 1u);
    EXPECT_EQ(log.count("flood line"), 4u) << "a new window writes again";
    EXPECT_EQ(limiter.leftOut("flood"), 0u);
    EXPECT_EQ(limiter.leftOut("never written"), 0u);
}

} // namespace
} // namespace server
