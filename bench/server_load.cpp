// server_load — requests per second and latency of the ranking server under a mix of "RRS" and "RRGP",
// and its start time, at a given number of stored users.
//
//   server_load [--users 10000,1000000] [--requests 20000] [--seconds 20] [--connections 8] [--rrs-percent
//   20]
//
// For each user count it seeds a fresh SQLite file (every user with a run on the day, month and all-time
// board), times the server's start on it (open, load, index), then drives it over loopback from its own
// clients, one request in flight per connection, until the request count or the time runs out. Bounded in
// both; a benchmark, not a test. The 1,000,000-user run takes a minute or two, mostly seeding.
#include "net/Frame.h"
#include "server/Clock.h"
#include "server/Period.h"
#include "server/Server.h"
#include "server/SqliteStorage.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <arpa/inet.h>
#include <asio/io_context.hpp>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <random>
#include <spdlog/spdlog.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

constexpr const char* kGid = "qz_zelvaran";
constexpr std::size_t kSeedBatch = 50'000; // users per seeding transaction

double msSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Every user with one run on each board of the current periods.
void seed(const fs::path& file, std::int32_t users, std::int64_t nowMs) {
    auto storage = server::SqliteStorage::open(file);
    std::mt19937 random(42);
    for (std::int32_t done = 0; done < users;) {
        storage->begin();
        for (std::size_t i = 0; i < kSeedBatch && done < users; ++i, ++done) {
            const std::int32_t uid = storage->issueUid(nowMs);
            std::string name = "u";
            name += std::to_string(uid); // appended, not "u" + …: GCC 12 warns falsely on that at -O2
            const server::Entry entry{
                uid,     std::int32_t(random() % 1'000'000), nowMs - done, std::int64_t(uid), name, "English",
                "12.34m"};
            for (const server::Period period : server::kPeriods) {
                storage->keepBest({kGid, 1, period, server::periodKey(period, nowMs, 0)}, entry);
            }
        }
        storage->commit();
    }
}

// One blocking loopback connection with framed requests and line replies.
class Connection {
public:
    explicit Connection(std::uint16_t port) {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(port);
        ::inet_pton(AF_INET, "127.0.0.1", &to.sin_addr);
        const int one = 1;
        ::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        if (::connect(fd_, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) {
            ::close(fd_);
            fd_ = -1;
        }
    }
    ~Connection() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Sends one request and reads one reply line; false when the connection failed.
    bool roundTrip(const std::string& line, std::string& reply) {
        const auto frame = net::makeFrame(line + "\n");
        if (fd_ < 0 || !frame ||
            ::send(fd_, frame->data(), frame->size(), MSG_NOSIGNAL) != ssize_t(frame->size())) {
            return false;
        }
        for (;;) {
            const std::size_t end = pending_.find('\n');
            if (end != std::string::npos) {
                reply = pending_.substr(0, end);
                pending_.erase(0, end + 1);
                return true;
            }
            char bytes[8192];
            const ssize_t got = ::recv(fd_, bytes, sizeof bytes, 0);
            if (got <= 0) {
                return false;
            }
            pending_.append(bytes, std::size_t(got));
        }
    }

private:
    int fd_ = -1;
    std::string pending_;
};

struct Latencies {
    std::vector<double> rrs, rrgp; // microseconds
    std::size_t failures = 0;
};

double percentile(std::vector<double>& values, double p) {
    if (values.empty()) {
        return 0;
    }
    const std::size_t at = std::min(values.size() - 1, std::size_t(p * double(values.size())));
    std::nth_element(values.begin(), values.begin() + std::ptrdiff_t(at), values.end());
    return values[at];
}

struct Options {
    std::vector<std::int32_t> users{10'000};
    std::size_t requests = 20'000;
    double seconds = 20;
    int connections = 8;
    int rrsPercent = 20;
};

void runOne(const Options& options, std::int32_t users) {
    const fs::path folder =
        fs::temp_directory_path() / ("zelvaran-server-load-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    const fs::path file = folder / "ranking.db";
    server::SystemClock clock;

    auto started = Clock::now();
    seed(file, users, clock.nowMs());
    std::printf("users %d: seeded in %.0f ms\n", users, msSince(started));

    server::Config config;
    config.port = 0;
    config.dbFile = file;
    config.maxConnectionsPerAddress = std::size_t(options.connections) + 1;
    config.rrsPerMinute = 0; // one address plays every client
    asio::io_context io;
    started = Clock::now();
    server::Server ranking(io, config, server::SqliteStorage::open(file), clock);
    ranking.start();
    const double startMs = msSince(started);
    std::printf("users %d: start (open, load %zu entries, build the index) %.0f ms\n", users,
                ranking.service().rankings().entryCount(), startMs);
    std::thread network([&] { io.run(); });

    std::atomic<std::size_t> issued{0};
    const auto deadline = Clock::now() + std::chrono::duration<double>(options.seconds);
    std::vector<Latencies> results(std::size_t(options.connections));
    std::vector<std::thread> clients;
    started = Clock::now();
    for (int c = 0; c < options.connections; ++c) {
        clients.emplace_back([&, c] {
            Latencies& mine = results[std::size_t(c)];
            Connection connection(ranking.port());
            std::mt19937 random(unsigned(c) + 1);
            std::string reply;
            while (issued.fetch_add(1) < options.requests && Clock::now() < deadline) {
                const std::int32_t uid = std::int32_t(random() % std::uint32_t(users)) + 1;
                const bool rrs = int(random() % 100) < options.rrsPercent;
                const std::string line =
                    rrs ? "CMD=RRS&GID=" + std::string(kGid) +
                              "&NATION=English&TID=1&VER=1.0.0&UID=" + std::to_string(uid) + "&NAME=u" +
                              std::to_string(uid) +
                              "&CMT=1.00m&SCORE=" + std::to_string(random() % 1'100'000) + "&MAX=10"
                        : "CMD=RRGP&GID=" + std::string(kGid) +
                              "&NATION=English&TID=1&STT=" + std::to_string(random() % std::uint32_t(users)) +
                              "&VER=1.0.0&DID=" + std::to_string(random() % 3) +
                              "&UID=" + std::to_string(uid) + "&OID=0&MAX=10";
                const auto sent = Clock::now();
                if (!connection.roundTrip(line, reply) || reply.rfind(rrs ? "CMD=RRS" : "CMD=RRGP", 0) != 0) {
                    ++mine.failures;
                    return;
                }
                (rrs ? mine.rrs : mine.rrgp).push_back(msSince(sent) * 1000.0);
            }
        });
    }
    for (std::thread& t : clients) {
        t.join();
    }
    const double elapsedMs = msSince(started);
    ranking.stop();
    network.join();

    Latencies all;
    for (Latencies& r : results) {
        all.rrs.insert(all.rrs.end(), r.rrs.begin(), r.rrs.end());
        all.rrgp.insert(all.rrgp.end(), r.rrgp.begin(), r.rrgp.end());
        all.failures += r.failures;
    }
    std::vector<double> both = all.rrs;
    both.insert(both.end(), all.rrgp.begin(), all.rrgp.end());
    std::printf("users %d: %zu requests (%zu RRS, %zu RRGP) on %d connections in %.0f ms: %.0f requests/s, "
                "%zu failed\n",
                users, both.size(), all.rrs.size(), all.rrgp.size(), options.connections, elapsedMs,
                double(both.size()) * 1000.0 / elapsedMs, all.failures);
    std::printf(
        "users %d: latency us   all p50 %.0f p99 %.0f | RRS p50 %.0f p99 %.0f | RRGP p50 %.0f p99 %.0f\n",
        users, percentile(both, 0.5), percentile(both, 0.99), percentile(all.rrs, 0.5),
        percentile(all.rrs, 0.99), percentile(all.rrgp, 0.5), percentile(all.rrgp, 0.99));
    std::fflush(stdout);
    fs::remove_all(folder);
}

} // namespace

int main(int argc, char** argv) {
    Options options;
    CLI::App app{"server_load: the ranking server under load"};
    app.add_option("--users", options.users, "stored users, one run per run of the bench")
        ->delimiter(',')
        ->check(CLI::Range(1, 10'000'000));
    app.add_option("--requests", options.requests, "requests in all, at most")
        ->check(CLI::Range(1, 100'000'000));
    app.add_option("--seconds", options.seconds, "time for the requests, at most")
        ->check(CLI::Range(0.1, 600.0));
    app.add_option("--connections", options.connections, "client connections")->check(CLI::Range(1, 256));
    app.add_option("--rrs-percent", options.rrsPercent, "share of RRS in the mix")->check(CLI::Range(0, 100));
    CLI11_PARSE(app, argc, argv);
    spdlog::set_level(spdlog::level::warn);
    for (const std::int32_t users : options.users) {
        runOne(options, users);
    }
    return 0;
}
