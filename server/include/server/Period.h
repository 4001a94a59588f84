// Period.h — the three periods a board covers and the key that names one period of each.
//
// A board is (GID, TID, period). The day and the month are civil ones at a fixed offset from UTC (UTC by
// default); "total" is all time. A period key is a plain number that grows with time: yyyymmdd for a day,
// yyyymm for a month, 0 for all time. The enumerators carry the wire value of "DID".
#pragma once

#include <cstdint>
#include <optional>

namespace server {

enum class Period : std::int32_t { Month = 0, Day = 1, Total = 2 };

inline constexpr Period kPeriods[] = {Period::Day, Period::Month, Period::Total};

// The period a "DID" value names; none for any other value.
std::optional<Period> periodFromDid(std::int32_t did);

// The key of the period of this kind that holds the instant `ms` (milliseconds since the epoch, UTC),
// reading the calendar at `utcOffsetMinutes` east of UTC.
std::int32_t periodKey(Period period, std::int64_t ms, std::int32_t utcOffsetMinutes);

} // namespace server
