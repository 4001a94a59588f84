// server_metrics_bench — what the server's counting costs on the network thread per request (a count and
// a latency observation), a report's rate-limit check among many tracked addresses, and one scrape's
// formatting. The counting should stay in the nanoseconds, far below a request's own microseconds.
#include "server/Metrics.h"
#include "server/RateLimiter.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <string>
#include <vector>

namespace {

void countRequest(benchmark::State& state) {
    server::RequestMetrics metrics;
    std::chrono::steady_clock::duration took = std::chrono::microseconds(80);
    for (auto _ : state) {
        metrics.request(server::RequestMetrics::Command::Rrs, server::RequestMetrics::Result::Ok, took);
        took += std::chrono::nanoseconds(7); // a different bucket now and then, as real latencies vary
        benchmark::DoNotOptimize(metrics);
    }
}
BENCHMARK(countRequest);

void timeAndCountRequest(benchmark::State& state) {
    server::RequestMetrics metrics;
    for (auto _ : state) {
        const auto started = std::chrono::steady_clock::now();
        metrics.request(server::RequestMetrics::Command::Rrgp, server::RequestMetrics::Result::Ok,
                        std::chrono::steady_clock::now() - started);
    }
    benchmark::DoNotOptimize(metrics);
}
BENCHMARK(timeAndCountRequest);

void rateLimitCheck(benchmark::State& state) {
    const std::size_t addresses = std::size_t(state.range(0));
    server::RateLimiter limiter(1e9, 1e9, addresses);
    std::vector<std::string> names;
    for (std::size_t i = 0; i < addresses; ++i) {
        names.push_back("10." + std::to_string(i / 65536) + "." + std::to_string(i / 256 % 256) + "." +
                        std::to_string(i % 256));
        limiter.allow(names.back());
    }
    std::size_t next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(limiter.allow(names[next]));
        next = (next + 7919) % addresses;
    }
}
BENCHMARK(rateLimitCheck)->Arg(1'000)->Arg(65'536);

void formatScrape(benchmark::State& state) {
    server::RequestMetrics metrics;
    for (int i = 0; i < 1000; ++i) {
        metrics.request(server::RequestMetrics::Command(i % 5), server::RequestMetrics::Result::Ok,
                        std::chrono::microseconds(i));
    }
    for (auto _ : state) {
        server::MetricsText text;
        text.family("zelvaran_request_duration_seconds", "histogram", "latency");
        for (std::size_t c = 0; c < std::size_t(server::RequestMetrics::Command::Count); ++c) {
            const auto command = server::RequestMetrics::Command(c);
            text.histogram("zelvaran_request_duration_seconds",
                           {{"command", server::RequestMetrics::name(command)}}, metrics.latency(command),
                           1e-6);
        }
        benchmark::DoNotOptimize(text.text().size());
    }
}
BENCHMARK(formatScrape);

} // namespace

BENCHMARK_MAIN();
