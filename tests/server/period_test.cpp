// Period keys at the edges: the last and first millisecond of a day, a month, a leap day and a year, at
// UTC and at offsets east and west of it; and the "DID" values.
#include "server/Period.h"
#include "support/ServerTestKit.h"

#include <chrono>
#include <gtest/gtest.h>

namespace server {
namespace {

using servertest::utcMs;

TEST(Period, KeysChangeExactlyAtLocalMidnightAndMonthEnd) {
    struct Case {
        std::int64_t ms;
        std::int32_t offsetMinutes;
        std::int32_t day, month;
    };
    const Case cases[] = {
        {utcMs(2024, 1, 31, 23, 59, 59, 999), 0, 20240131, 202401},
        {utcMs(2024, 2, 1), 0, 20240201, 202402},
        {utcMs(2024, 2, 29, 23, 59, 59, 999), 0, 20240229, 202402},
        {utcMs(2024, 3, 1), 0, 20240301, 202403},
        {utcMs(2023, 12, 31, 23, 59, 59, 999), 0, 20231231, 202312},
        {utcMs(2024, 1, 1), 0, 20240101, 202401},
        {utcMs(2024, 1, 31, 14, 59, 59, 999), 540, 20240131, 202401}, // 23:59:59.999 at UTC+9
        {utcMs(2024, 1, 31, 15), 540, 20240201, 202402},
        {utcMs(2024, 2, 1, 4, 59, 59, 999), -300, 20240131, 202401}, // 23:59:59.999 at UTC-5
        {utcMs(2024, 2, 1, 5), -300, 20240201, 202402},
        {utcMs(1969, 12, 31, 23, 59, 59, 999), 0, 19691231, 196912}, // before the epoch
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ms);
        EXPECT_EQ(periodKey(Period::Day, c.ms, c.offsetMinutes), c.day);
        EXPECT_EQ(periodKey(Period::Month, c.ms, c.offsetMinutes), c.month);
        EXPECT_EQ(periodKey(Period::Total, c.ms, c.offsetMinutes), 0);
    }
}

TEST(Period, DidNamesMonthDayAndTotal) {
    EXPECT_EQ(periodFromDid(0), Period::Month);
    EXPECT_EQ(periodFromDid(1), Period::Day);
    EXPECT_EQ(periodFromDid(2), Period::Total);
    for (const std::int32_t did : {-1, 3, 100}) {
        EXPECT_FALSE(periodFromDid(did).has_value()) << did;
    }
}

} // namespace
} // namespace server
