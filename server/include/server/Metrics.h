// Metrics.h — what the server counts for its operators, and the Prometheus text format it is read in.
//
// Counting is a plain add on the counting thread: each Counter has one writer (the network thread, or
// the writer thread for commit batches) and is read with relaxed loads by whoever formats the text, so
// the hot path takes no lock and makes no atomic read-modify-write. The formatting happens only when
// the metrics are scraped (MetricsEndpoint.h). A scrape may see one counter a step ahead of another.
#pragma once

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

namespace server {

// A count that one thread raises and any thread reads.
class Counter {
public:
    void add(std::uint64_t n = 1) {
        value_.store(value_.load(std::memory_order_relaxed) + n, std::memory_order_relaxed);
    }
    std::uint64_t value() const { return value_.load(std::memory_order_relaxed); }

private:
    std::atomic<std::uint64_t> value_{0};
};

// Observations counted by the first upper bound they do not exceed (the "le" buckets, each counting only
// its own span; the text makes them cumulative), with their sum. Bounds are integers of the caller's unit,
// rising, at most kMaxBounds, and must outlive the histogram; an observation above the last bound counts
// only in the total. One writer, as Counter.
class Histogram {
public:
    static constexpr std::size_t kMaxBounds = 16;

    explicit Histogram(std::span<const std::int64_t> bounds)
        : bounds_(bounds.first(std::min(bounds.size(), kMaxBounds))) {}
    void observe(std::int64_t value);

    std::span<const std::int64_t> bounds() const { return bounds_; }
    std::uint64_t inBucket(std::size_t i) const { return counts_[i].value(); } // its own span only
    std::uint64_t count() const { return count_.value(); }
    std::uint64_t sum() const { return sum_.value(); } // of the observations, negative ones as 0

private:
    std::span<const std::int64_t> bounds_;
    std::array<Counter, kMaxBounds> counts_;
    Counter count_;
    Counter sum_;
};

// Reply latency in µs, 50 µs to 1 s.
inline constexpr std::int64_t kLatencyBoundsUs[] = {
    50, 100, 250, 500, 1'000, 2'500, 5'000, 10'000, 25'000, 50'000, 100'000, 250'000, 500'000, 1'000'000};
// Jobs per committed transaction.
inline constexpr std::int64_t kBatchBounds[] = {1, 2, 4, 8, 16, 32, 64, 128, 256, 512, 1024};

struct LatencyHistogram : Histogram {
    LatencyHistogram() : Histogram(kLatencyBoundsUs) {}
};
struct BatchHistogram : Histogram {
    BatchHistogram() : Histogram(kBatchBounds) {}
};

// What the requests did: by command and result, how long each command took from its line to its reply
// (a stored run's time includes its commit), and the runs refused before anything was stored.
class RequestMetrics {
public:
    enum class Command : std::size_t { Cid, Rrs, Rrgp, Syn, Other, Count };
    enum class Result : std::size_t { Ok, Error, Count }; // Error: the reply was "CMD=ERR"
    enum class Refusal : std::size_t { Implausible, RateLimited, Count };

    static Command commandOf(std::string_view cmd);
    void request(Command command, Result result, std::chrono::steady_clock::duration took);
    void refused(Refusal why) { refusals_[std::size_t(why)].add(); }

    std::uint64_t requests(Command command, Result result) const {
        return requests_[std::size_t(command)][std::size_t(result)].value();
    }
    std::uint64_t refusals(Refusal why) const { return refusals_[std::size_t(why)].value(); }
    const Histogram& latency(Command command) const { return latency_[std::size_t(command)]; } // in µs

    static std::string_view name(Command command);
    static std::string_view name(Result result);
    static std::string_view name(Refusal why);

private:
    std::array<std::array<Counter, std::size_t(Result::Count)>, std::size_t(Command::Count)> requests_;
    std::array<LatencyHistogram, std::size_t(Command::Count)> latency_;
    std::array<Counter, std::size_t(Refusal::Count)> refusals_;
};

// Builds the Prometheus text format (version 0.0.4): one family after another, each with its HELP and
// TYPE lines. Label values are escaped, so a game id cannot break a line.
class MetricsText {
public:
    using Labels = std::initializer_list<std::pair<std::string_view, std::string_view>>;

    // Starts a family; `type` is "counter", "gauge" or "histogram".
    void family(std::string_view name, std::string_view type, std::string_view help);
    void sample(std::string_view name, Labels labels, double value);
    // A histogram's buckets, sum and count; `scale` turns its unit into the family's (1e-6: µs to s).
    void histogram(std::string_view name, Labels labels, const Histogram& histogram, double scale = 1.0);

    const std::string& text() const { return text_; }

private:
    void line(std::string_view name, Labels labels, std::string_view extraLabel, std::string_view extraValue,
              double value);

    std::string text_;
};

} // namespace server
