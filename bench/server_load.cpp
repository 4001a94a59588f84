// server_load — requests per second and latency of the ranking server under a mix of "RRS" and "RRGP",
// and its start time, at a given number of stored users; beside it the same mix on an in-memory
// sorted-set server (redis-server) when one is installed.
//
//   server_load [--users 10000,1000000] [--requests 20000] [--seconds 20] [--connections 8] [--rrs-percent
//   20] [--db-dir DIR] [--load-threads N] [--no-peer]
//
// For each user count it seeds a SQLite file (every user with a run on the day, month and all-time board),
// times the server's start on it (open, load, index), then drives it over loopback from its own clients,
// one request in flight per connection, until the request count or the time runs out. Bounded in both; a
// benchmark, not a test. Seeding 1,000,000 users takes a minute or two: with --db-dir the files
// (users-N.db) stay there and a later run reuses one that holds N users with today's rows, e.g.
//
//   build/bench/bench/server_load --users 1000000 --requests 300000 --seconds 30 --db-dir /tmp/zelvaran-load
//
// Every reply of ours goes out after its commit is on disk. The peer runs on 127.0.0.1 on a free port in a
// temporary folder, with an append-only file, and is stopped at the end; it gets the same users and the
// same client loop: a report is ZADD GT on the three boards, a page ZREVRANK and ZREVRANGE, each sent
// together as one round trip. It runs with appendfsync everysec and then always (a reply after its fsync,
// as ours), and the last lines give our figures over the peer's with the same durability.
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
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <optional>
#include <random>
#include <spdlog/spdlog.h>
#include <sqlite3.h>
#include <string>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

constexpr const char* kGid = "qz_zelvaran";
constexpr std::size_t kSeedBatch = 50'000;        // users per seeding transaction
constexpr std::size_t kPeerSeedBatch = 1'000;     // members per ZADD while seeding the peer
constexpr std::int32_t kScores = 1'000'000;       // seeded scores are below this
constexpr std::int32_t kReportScores = 1'100'000; // reported ones below this: some beat the seeded
const char* const kPeerBoards[] = {"board:month", "board:day", "board:total"}; // by "DID"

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
                uid,     std::int32_t(random() % kScores), nowMs - done, std::int64_t(uid), name, "English",
                "12.34m"};
            for (const server::Period period : server::kPeriods) {
                storage->keepBest({kGid, 1, period, server::periodKey(period, nowMs, 0)}, entry);
            }
        }
        storage->commit();
    }
}

// Whether `file` holds exactly `users` users, each with a run on today's board.
bool seededFor(const fs::path& file, std::int32_t users, std::int64_t nowMs) {
    if (!fs::exists(file)) {
        return false;
    }
    sqlite3* db = nullptr;
    bool filled = false;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* count = nullptr;
        const char* sql = "SELECT (SELECT COUNT(*) FROM users),"
                          " (SELECT COUNT(*) FROM best WHERE period = ?1 AND period_key = ?2)";
        if (sqlite3_prepare_v2(db, sql, -1, &count, nullptr) == SQLITE_OK) {
            sqlite3_bind_int(count, 1, int(server::Period::Day));
            sqlite3_bind_int(count, 2, server::periodKey(server::Period::Day, nowMs, 0));
            filled = sqlite3_step(count) == SQLITE_ROW && sqlite3_column_int(count, 0) == users &&
                     sqlite3_column_int(count, 1) == users;
        }
        sqlite3_finalize(count);
    }
    sqlite3_close(db);
    return filled;
}

// A blocking loopback TCP connection that sends bytes and collects what comes back.
class Socket {
public:
    explicit Socket(std::uint16_t port) {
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
    ~Socket() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;

    bool connected() const { return fd_ >= 0; }
    bool send(const void* bytes, std::size_t size) {
        return fd_ >= 0 && ::send(fd_, bytes, size, MSG_NOSIGNAL) == ssize_t(size);
    }
    // Appends what arrives to `into`; false when the connection ended.
    bool receive(std::string& into) {
        char bytes[16384];
        const ssize_t got = fd_ >= 0 ? ::recv(fd_, bytes, sizeof bytes, 0) : -1;
        if (got <= 0) {
            return false;
        }
        into.append(bytes, std::size_t(got));
        return true;
    }

private:
    int fd_ = -1;
};

// What the load drives: a score report and a ranking page, each one whole round trip.
class Client {
public:
    virtual ~Client() = default;
    virtual bool report(std::int32_t uid, std::int32_t score) = 0;
    virtual bool page(std::int32_t uid, std::int32_t did, std::int32_t first) = 0;
};

// Our server: framed request lines, one reply line each.
class RankingClient final : public Client {
public:
    explicit RankingClient(std::uint16_t port) : socket_(port) {}

    bool report(std::int32_t uid, std::int32_t score) override {
        const std::string id = std::to_string(uid);
        return roundTrip("CMD=RRS&GID=" + std::string(kGid) + "&NATION=English&TID=1&VER=1.0.0&UID=" + id +
                             "&NAME=u" + id + "&CMT=1.00m&SCORE=" + std::to_string(score) + "&MAX=10",
                         "CMD=RRS");
    }
    bool page(std::int32_t uid, std::int32_t did, std::int32_t first) override {
        return roundTrip(
            "CMD=RRGP&GID=" + std::string(kGid) + "&NATION=English&TID=1&STT=" + std::to_string(first) +
                "&VER=1.0.0&DID=" + std::to_string(did) + "&UID=" + std::to_string(uid) + "&OID=0&MAX=10",
            "CMD=RRGP");
    }

private:
    bool roundTrip(const std::string& line, std::string_view expected) {
        const auto frame = net::makeFrame(line + "\n");
        if (!frame || !socket_.send(frame->data(), frame->size())) {
            return false;
        }
        for (;;) {
            const std::size_t end = pending_.find('\n');
            if (end != std::string::npos) {
                const bool ok = pending_.compare(0, expected.size(), expected) == 0;
                pending_.erase(0, end + 1);
                return ok;
            }
            if (!socket_.receive(pending_)) {
                return false;
            }
        }
    }

    Socket socket_;
    std::string pending_;
};

// The peer's protocol: commands as arrays of bulk strings, replies read whole (errors count as failures).
class RedisClient final : public Client {
public:
    explicit RedisClient(std::uint16_t port) : socket_(port) {}
    bool connected() const { return socket_.connected(); }

    // Sends the commands together and reads one reply for each; false on an error reply or a lost link.
    bool run(const std::vector<std::vector<std::string>>& commands) {
        std::string bytes;
        for (const auto& command : commands) {
            bytes += "*" + std::to_string(command.size()) + "\r\n";
            for (const std::string& arg : command) {
                bytes += "$" + std::to_string(arg.size()) + "\r\n" + arg + "\r\n";
            }
        }
        if (!socket_.send(bytes.data(), bytes.size())) {
            return false;
        }
        bool ok = true;
        for (std::size_t i = 0; i < commands.size(); ++i) {
            const std::optional<bool> reply = readReply();
            if (!reply) {
                return false;
            }
            ok = ok && *reply;
        }
        return ok;
    }

    bool report(std::int32_t uid, std::int32_t score) override {
        const std::string member = std::to_string(uid);
        const std::string points = std::to_string(score);
        return run({{"ZADD", kPeerBoards[0], "GT", points, member},
                    {"ZADD", kPeerBoards[1], "GT", points, member},
                    {"ZADD", kPeerBoards[2], "GT", points, member}});
    }
    bool page(std::int32_t uid, std::int32_t did, std::int32_t first) override {
        const char* board = kPeerBoards[did];
        return run({{"ZREVRANK", board, std::to_string(uid)},
                    {"ZREVRANGE", board, std::to_string(first), std::to_string(first + 9), "WITHSCORES"}});
    }

private:
    // The next whole reply: true for a value, false for an error; none when the link failed.
    std::optional<bool> readReply() {
        const std::optional<std::string> line = readLine();
        if (!line || line->empty()) {
            return std::nullopt;
        }
        const long long count = line->size() > 1 ? std::atoll(line->c_str() + 1) : 0;
        switch ((*line)[0]) {
        case '$':
            return count < 0 || skip(std::size_t(count) + 2) ? std::optional<bool>(true) : std::nullopt;
        case '*': {
            bool ok = true;
            for (long long i = 0; i < count; ++i) {
                const std::optional<bool> item = readReply();
                if (!item) {
                    return std::nullopt;
                }
                ok = ok && *item;
            }
            return ok;
        }
        case '-':
            return false;
        default: // + and :
            return true;
        }
    }
    std::optional<std::string> readLine() {
        for (;;) {
            const std::size_t end = pending_.find("\r\n", read_);
            if (end != std::string::npos) {
                std::string line = pending_.substr(read_, end - read_);
                read_ = end + 2;
                compact();
                return line;
            }
            if (!socket_.receive(pending_)) {
                return std::nullopt;
            }
        }
    }
    bool skip(std::size_t bytes) {
        while (pending_.size() - read_ < bytes) {
            if (!socket_.receive(pending_)) {
                return false;
            }
        }
        read_ += bytes;
        compact();
        return true;
    }
    void compact() {
        if (read_ == pending_.size()) {
            pending_.clear();
            read_ = 0;
        }
    }

    Socket socket_;
    std::string pending_;
    std::size_t read_ = 0; // bytes of pending_ already taken
};

struct Options {
    std::vector<std::int32_t> users{10'000};
    std::size_t requests = 20'000;
    double seconds = 20;
    int connections = 8;
    int rrsPercent = 20;
    fs::path dbDir; // empty: a fresh folder per run, removed after it
    bool peer = true;
    unsigned loadThreads = 0; // 0: the store's default
};

struct Figures {
    std::size_t reports = 0, pages = 0, failures = 0;
    double requestsPerSecond = 0;
    double allP50 = 0, allP99 = 0, rrsP50 = 0, rrsP99 = 0, rrgpP50 = 0, rrgpP99 = 0; // microseconds
};

double percentile(std::vector<double>& values, double p) {
    if (values.empty()) {
        return 0;
    }
    const std::size_t at = std::min(values.size() - 1, std::size_t(p * double(values.size())));
    std::nth_element(values.begin(), values.begin() + std::ptrdiff_t(at), values.end());
    return values[at];
}

// Drives `connections` clients, one request in flight each, with the same random mix whatever serves it.
Figures drive(const Options& options, std::int32_t users,
              const std::function<std::unique_ptr<Client>()>& connect) {
    struct Latencies {
        std::vector<double> rrs, rrgp; // microseconds
        std::size_t failures = 0;
    };
    std::atomic<std::size_t> issued{0};
    const auto deadline = Clock::now() + std::chrono::duration<double>(options.seconds);
    std::vector<Latencies> results(std::size_t(options.connections));
    std::vector<std::unique_ptr<Client>> clients;
    for (int c = 0; c < options.connections; ++c) {
        clients.push_back(connect());
    }
    std::vector<std::thread> threads;
    const auto started = Clock::now();
    for (int c = 0; c < options.connections; ++c) {
        threads.emplace_back([&, c] {
            Latencies& mine = results[std::size_t(c)];
            Client& client = *clients[std::size_t(c)];
            std::mt19937 random(unsigned(c) + 1);
            while (issued.fetch_add(1) < options.requests && Clock::now() < deadline) {
                const std::int32_t uid = std::int32_t(random() % std::uint32_t(users)) + 1;
                const bool rrs = int(random() % 100) < options.rrsPercent;
                const auto sent = Clock::now();
                const bool ok = rrs ? client.report(uid, std::int32_t(random() % kReportScores))
                                    : client.page(uid, std::int32_t(random() % 3),
                                                  std::int32_t(random() % std::uint32_t(users)));
                if (!ok) {
                    ++mine.failures;
                    return;
                }
                (rrs ? mine.rrs : mine.rrgp).push_back(msSince(sent) * 1000.0);
            }
        });
    }
    for (std::thread& t : threads) {
        t.join();
    }
    const double elapsedMs = msSince(started);
    Latencies all;
    for (Latencies& r : results) {
        all.rrs.insert(all.rrs.end(), r.rrs.begin(), r.rrs.end());
        all.rrgp.insert(all.rrgp.end(), r.rrgp.begin(), r.rrgp.end());
        all.failures += r.failures;
    }
    std::vector<double> both = all.rrs;
    both.insert(both.end(), all.rrgp.begin(), all.rrgp.end());
    Figures f;
    f.reports = all.rrs.size();
    f.pages = all.rrgp.size();
    f.failures = all.failures;
    f.requestsPerSecond = double(both.size()) * 1000.0 / elapsedMs;
    f.allP50 = percentile(both, 0.5);
    f.allP99 = percentile(both, 0.99);
    f.rrsP50 = percentile(all.rrs, 0.5);
    f.rrsP99 = percentile(all.rrs, 0.99);
    f.rrgpP50 = percentile(all.rrgp, 0.5);
    f.rrgpP99 = percentile(all.rrgp, 0.99);
    return f;
}

void print(std::int32_t users, const char* who, const Figures& f) {
    std::printf(
        "users %d: %-24s %7.0f requests/s (%zu reports, %zu pages, %zu failed) | latency us: all p50 %.0f "
        "p99 %.0f | report p50 %.0f p99 %.0f | page p50 %.0f p99 %.0f\n",
        users, who, f.requestsPerSecond, f.reports, f.pages, f.failures, f.allP50, f.allP99, f.rrsP50,
        f.rrsP99, f.rrgpP50, f.rrgpP99);
}

// Our figures over the peer's: above 1 is more requests per second, or a longer wait.
void printRatio(std::int32_t users, const char* peer, const Figures& ours, const Figures& theirs) {
    const auto over = [](double a, double b) { return b > 0 ? a / b : 0.0; };
    std::printf("users %d: ours / %-17s requests/s %.2fx | report p99 %.2fx | page p99 %.2fx\n", users, peer,
                over(ours.requestsPerSecond, theirs.requestsPerSecond), over(ours.rrsP99, theirs.rrsP99),
                over(ours.rrgpP99, theirs.rrgpP99));
}

Figures runOurs(const Options& options, std::int32_t users) {
    const bool keep = !options.dbDir.empty();
    const fs::path folder =
        keep ? options.dbDir
             : fs::temp_directory_path() / ("zelvaran-server-load-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const fs::path file = folder / ("users-" + std::to_string(users) + ".db");
    server::SystemClock clock;

    auto started = Clock::now();
    if (seededFor(file, users, clock.nowMs())) {
        std::printf("users %d: reusing %s\n", users, file.c_str());
    } else {
        for (const char* suffix : {"", "-wal", "-shm"}) {
            fs::remove(file.string() + suffix);
        }
        seed(file, users, clock.nowMs());
        std::printf("users %d: seeded in %.0f ms\n", users, msSince(started));
    }

    server::Config config;
    config.port = 0;
    config.dbFile = file;
    config.maxConnectionsPerAddress = std::size_t(options.connections) + 1;
    config.maxFramesPerSecond = std::size_t(1) << 30; // the clients here send as fast as replies come
    config.rrsPerMinute = 0;                          // one address plays every client
    asio::io_context io;
    started = Clock::now();
    server::Server ranking(io, config, server::SqliteStorage::open(file, options.loadThreads), clock);
    ranking.start();
    std::printf("users %d: start (open, load %zu entries, build the index) %.0f ms\n", users,
                ranking.service().rankings().entryCount(), msSince(started));
    std::thread network([&] { io.run(); });
    const Figures figures =
        drive(options, users, [&] { return std::make_unique<RankingClient>(ranking.port()); });
    ranking.stop();
    network.join();
    if (!keep) {
        fs::remove_all(folder);
    }
    return figures;
}

// A port nothing listens on right now, for the peer to take.
std::uint16_t freePort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    ::inet_pton(AF_INET, "127.0.0.1", &at.sin_addr);
    socklen_t size = sizeof at;
    std::uint16_t port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&at), sizeof at) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&at), &size) == 0) {
        port = ntohs(at.sin_port);
    }
    ::close(fd);
    return port;
}

// redis-server in a temporary folder on 127.0.0.1; stopped and its folder removed at the end.
class PeerServer {
public:
    PeerServer(const std::string& program, std::uint16_t port)
        : folder_(fs::temp_directory_path() / ("zelvaran-load-peer-" + std::to_string(::getpid()))) {
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        const std::vector<std::string> args{program,
                                            "--bind",
                                            "127.0.0.1",
                                            "--port",
                                            std::to_string(port),
                                            "--dir",
                                            folder_.string(),
                                            "--appendonly",
                                            "yes",
                                            "--appendfsync",
                                            "everysec",
                                            "--save",
                                            "",
                                            "--logfile",
                                            (folder_ / "peer.log").string()};
        pid_ = ::fork();
        if (pid_ == 0) {
            std::vector<char*> argv;
            for (const std::string& a : args) {
                argv.push_back(const_cast<char*>(a.c_str()));
            }
            argv.push_back(nullptr);
            ::execv(program.c_str(), argv.data());
            ::_exit(127);
        }
    }
    ~PeerServer() {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
        }
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }
    PeerServer(const PeerServer&) = delete;
    PeerServer& operator=(const PeerServer&) = delete;

private:
    fs::path folder_;
    pid_t pid_ = -1;
};

// The peer's figures with appendfsync everysec and always, on the same users; none when it cannot run.
std::optional<std::pair<Figures, Figures>> runPeer(const Options& options, std::int32_t users) {
#ifdef ZEL_REDIS_SERVER
    const std::uint16_t port = freePort();
    PeerServer peer(ZEL_REDIS_SERVER, port);
    std::unique_ptr<RedisClient> admin;
    for (int attempt = 0; attempt < 200 && !(admin && admin->run({{"PING"}})); ++attempt) {
        std::this_thread::sleep_for(std::chrono::milliseconds(25)); // started by exec: no line to wait for
        admin = std::make_unique<RedisClient>(port);
    }
    if (!admin || !admin->run({{"PING"}})) {
        std::printf("users %d: the peer did not start; skipped\n", users);
        return std::nullopt;
    }
    const auto started = Clock::now();
    std::mt19937 random(42);
    for (std::int32_t first = 1; first <= users; first += std::int32_t(kPeerSeedBatch)) {
        std::vector<std::string> members;
        for (std::int32_t uid = first; uid < first + std::int32_t(kPeerSeedBatch) && uid <= users; ++uid) {
            members.push_back(std::to_string(random() % kScores));
            members.push_back(std::to_string(uid));
        }
        std::vector<std::vector<std::string>> adds;
        for (const char* board : kPeerBoards) {
            adds.push_back({"ZADD", board});
            adds.back().insert(adds.back().end(), members.begin(), members.end());
        }
        if (!admin->run(adds)) {
            std::printf("users %d: the peer refused the seed; skipped\n", users);
            return std::nullopt;
        }
    }
    std::printf("users %d: peer seeded in %.0f ms\n", users, msSince(started));
    const auto connect = [port] { return std::make_unique<RedisClient>(port); };
    const Figures everysec = drive(options, users, connect);
    admin->run({{"CONFIG", "SET", "appendfsync", "always"}});
    const Figures always = drive(options, users, connect);
    return std::pair{everysec, always};
#else
    (void)options;
    std::printf("users %d: redis-server was not found when this was built; the peer is skipped\n", users);
    return std::nullopt;
#endif
}

void runOne(const Options& options, std::int32_t users) {
    const Figures ours = runOurs(options, users);
    print(users, "zelvaran-server (fsync)", ours);
    if (!options.peer) {
        return;
    }
    if (const auto peer = runPeer(options, users)) {
        print(users, "redis everysec", peer->first);
        print(users, "redis always (fsync)", peer->second);
        printRatio(users, "redis everysec", ours, peer->first);
        printRatio(users, "redis always", ours, peer->second);
    }
    std::fflush(stdout);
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
    app.add_option("--db-dir", options.dbDir, "keep the seeded files here and reuse them");
    app.add_option("--load-threads", options.loadThreads,
                   "threads that read the boards at start (0: one per core)")
        ->check(CLI::Range(0, 64));
    bool noPeer = false;
    app.add_flag("--no-peer", noPeer, "leave out the in-memory sorted-set server");
    CLI11_PARSE(app, argc, argv);
    options.peer = !noPeer;
    spdlog::set_level(spdlog::level::warn);
    std::signal(SIGPIPE, SIG_IGN);
    for (const std::int32_t users : options.users) {
        runOne(options, users);
    }
    return 0;
}
