// Period.cpp — civil day and month keys from an instant.
#include "server/Period.h"

#include <chrono>

namespace server {

std::optional<Period> periodFromDid(std::int32_t did) {
    switch (did) {
    case 0:
        return Period::Month;
    case 1:
        return Period::Day;
    case 2:
        return Period::Total;
    default:
        return std::nullopt;
    }
}

std::int32_t periodKey(Period period, std::int64_t ms, std::int32_t utcOffsetMinutes) {
    using namespace std::chrono;
    if (period == Period::Total) {
        return 0;
    }
    const auto local = sys_time<milliseconds>(milliseconds(ms)) + minutes(utcOffsetMinutes);
    // floor, not a cast: instants before the epoch belong to the day they fall in, not the next one.
    const year_month_day date{floor<days>(local)};
    const std::int32_t y = static_cast<int>(date.year());
    const std::int32_t m = static_cast<std::int32_t>(static_cast<unsigned>(date.month()));
    const std::int32_t d = static_cast<std::int32_t>(static_cast<unsigned>(date.day()));
    return period == Period::Day ? y * 10000 + m * 100 + d : y * 100 + m;
}

} // namespace server
