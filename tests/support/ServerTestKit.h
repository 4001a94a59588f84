// ServerTestKit.h — a real ranking server on 127.0.0.1 for one test, and a plain client for it.
//
//   TempDir dir;
//   RunningServer server(testConfig(dir.path() / "ranking.db"), clock); // a free port, its own thread
//   TestClient client(server.port());
//   EXPECT_EQ(client.request("CMD=CID&GID=g"), "CMD=CID&UID=1");
//
// Every wait is bounded: a reply that does not come within the wait reads as none.
#pragma once

#include "server/Clock.h"
#include "server/Config.h"
#include "server/Server.h"

#include <asio/io_context.hpp>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace spdlog::sinks {
template <typename Mutex> class ringbuffer_sink;
}

namespace servertest {

using namespace std::chrono_literals;

inline constexpr std::chrono::milliseconds kReplyWait = 5s; // far above any real reply time

// A fresh folder under the system's temporary folder, removed with everything in it.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// Milliseconds since the epoch of a UTC civil time.
std::int64_t utcMs(int y, unsigned m, unsigned d, int hh = 0, int mm = 0, int ss = 0, int ms = 0);

// Keeps what the default logger writes while it lives (the server logs there). Make it before the server
// starts and let it end after the server stops: the logger's sinks are changed without a lock.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;
    // How many of the lines logged so far hold `text`.
    std::size_t count(std::string_view text) const;

private:
    std::shared_ptr<spdlog::sinks::ringbuffer_sink<std::mutex>> sink_;
};

// The defaults, on any free port, with this database file.
server::Config testConfig(const std::filesystem::path& dbFile);

// The server of zel_server on its own io thread; stopped and joined when destroyed.
class RunningServer {
public:
    RunningServer(const server::Config& config, const server::Clock& clock);
    ~RunningServer();
    RunningServer(const RunningServer&) = delete;
    RunningServer& operator=(const RunningServer&) = delete;

    std::uint16_t port() const { return server_->port(); }
    std::uint16_t metricsPort() const { return server_->metricsPort(); } // 0: metrics are off
    // Read it only while no request is on its way: the server's thread owns it.
    const server::Service& service() const { return server_->service(); }

private:
    asio::io_context io_;
    std::unique_ptr<server::Server> server_;
    std::thread thread_;
};

// A blocking TCP client with bounded waits. Frames are made by the game client's own framing.
class TestClient {
public:
    // Connects to 127.0.0.1:port from `sourceAddress` (another loopback address tells peers apart).
    explicit TestClient(std::uint16_t port, const std::string& sourceAddress = "127.0.0.1");
    ~TestClient();
    TestClient(const TestClient&) = delete;
    TestClient& operator=(const TestClient&) = delete;

    bool connected() const { return fd_ >= 0; }
    // Sends `line` plus a line feed in one frame.
    void sendLine(std::string_view line);
    // Sends bytes exactly as given.
    void sendRaw(std::string_view bytes);
    // The next line without its line feed; none when the connection closed or nothing came in time.
    std::optional<std::string> readLine(std::chrono::milliseconds wait = kReplyWait);
    // Sends a line and returns the reply line, or "<no reply>".
    std::string request(std::string_view line);
    // True when the server closes the connection within the wait; lines that come first are dropped.
    bool closedByServer(std::chrono::milliseconds wait = kReplyWait);

private:
    int fd_ = -1;
    std::string pending_; // received bytes after the last whole line
    bool closed_ = false; // the server closed its end
};

// The framed bytes of `line` plus its line feed.
std::string frameOf(std::string_view line);

// ---- requests as the game builds them (keys in its order), and the ranking reply as its board reads it

inline constexpr const char* kGid = "qz_zelvaran";

std::string cidLine(std::optional<std::int32_t> uid = std::nullopt);

struct ScoreReport {
    std::int32_t uid = 0;
    std::string name;
    std::int32_t score = 0;
    std::string nation = "English";
    std::string cmt = "1.00m";
    std::int32_t tid = 1;
    std::string gid = kGid;
};
std::string rrsLine(const ScoreReport& run);

struct PageRequest {
    std::int32_t did = 2; // 1 day, 0 month, 2 total
    std::int32_t stt = 0;
    std::int32_t max = 10;
    std::int32_t uid = 0;
    std::int32_t tid = 1;
    std::string gid = kGid;
};
std::string rrgpLine(const PageRequest& page);

struct PageRow {
    std::string nm, sc, nt, cmt;
    friend bool operator==(const PageRow&, const PageRow&) = default;
};
struct Page {
    std::int32_t stt = -1;
    std::int32_t max = -1;
    std::vector<PageRow> rows;
    std::int32_t mrk = -1;
};
// Reads a "CMD=RRGP" line the way the ranking board does (STT, MAX, MAX groups, MRK); none for another
// command or a line the board could not read.
std::optional<Page> readPage(const std::string& line);

// The id of a "CMD=CID&UID=<id>" line; none for anything else.
std::optional<std::int32_t> readCid(const std::string& line);

} // namespace servertest
