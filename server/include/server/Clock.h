// Clock.h — the wall clock the server stamps runs with and reads periods from.
//
// Injectable so that tests can stand just before midnight or a month end and step over it. Times are
// milliseconds since the Unix epoch (UTC). Implementations are called from the server's network thread only.
#pragma once

#include <atomic>
#include <cstdint>

namespace server {

class Clock {
public:
    virtual ~Clock() = default;
    virtual std::int64_t nowMs() const = 0; // milliseconds since 1970-01-01 00:00 UTC
};

// The system's real-time clock.
class SystemClock final : public Clock {
public:
    std::int64_t nowMs() const override;
};

// A clock that only moves when told; safe to set from a test thread while the server reads it.
class ManualClock final : public Clock {
public:
    explicit ManualClock(std::int64_t startMs) : now_(startMs) {}
    std::int64_t nowMs() const override { return now_.load(); }
    void set(std::int64_t ms) { now_.store(ms); }
    void advance(std::int64_t ms) { now_.fetch_add(ms); }

private:
    std::atomic<std::int64_t> now_;
};

} // namespace server
