// LogLimiter.h — keeps what clients do from flooding the log.
//
// Lines are grouped by kind (a fixed text of the caller's, never a client's): each kind writes at most
// `burst` lines per window and counts the rest. The first line of a kind after its window ended is
// preceded by one line saying how many of that kind were left out. Kinds are few and fixed, so the
// limiter's memory stays small whatever clients send. Not thread-safe: one thread writes through it.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <map>
#include <spdlog/common.h>
#include <string>
#include <string_view>

namespace server {

inline constexpr std::size_t kLogBurst = 10;                   // lines of one kind per window
inline constexpr std::chrono::milliseconds kLogWindow{10'000}; // the window

class LogLimiter {
public:
    using Time = std::chrono::steady_clock::time_point;

    explicit LogLimiter(std::size_t burst = kLogBurst, std::chrono::milliseconds window = kLogWindow);

    // Writes `line` at `level` through spdlog unless `kind` used up its lines for the window holding
    // `now`; then only counts it.
    void write(spdlog::level::level_enum level, std::string_view kind, std::string_view line,
               Time now = std::chrono::steady_clock::now());

    // Lines of `kind` left out in its current window so far.
    std::size_t leftOut(std::string_view kind) const;

private:
    struct Kind {
        Time windowStart;
        std::size_t written = 0;
        std::size_t leftOut = 0;
    };

    std::size_t burst_;
    std::chrono::milliseconds window_;
    std::map<std::string, Kind, std::less<>> kinds_;
};

} // namespace server
