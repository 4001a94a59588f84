// ServerTestKit.cpp — temporary folders, the in-process server and the test client.
#include "support/ServerTestKit.h"

#include "net/Frame.h"
#include "net/Jstring.h"
#include "net/NumberFormat.h"
#include "server/Storage.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <random>
#include <spdlog/sinks/ringbuffer_sink.h>
#include <spdlog/spdlog.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace servertest {

TempDir::TempDir() {
    std::random_device random;
    // The process id keeps test programs that run at the same time apart, and the random number
    // separates folders within one process. The name has to be unique by itself, because
    // create_directories accepts a folder that already exists.
    path_ = std::filesystem::temp_directory_path() /
            ("zelvaran-server-test-" + std::to_string(::getpid()) + "-" + std::to_string(random()));
    std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
    // The overload with an error code does not throw. An exception leaving a destructor would end
    // the whole test program.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::int64_t utcMs(int y, unsigned m, unsigned d, int hh, int mm, int ss, int ms) {
    using namespace std::chrono;
    const sys_days date{year{y} / month{m} / day{d}};
    // The date counts whole days and the rest is added as durations, so utcMs(1970, 1, 2, 0, 0, 1,
    // 5) gives 86,400,000 + 1,000 + 5 = 86,401,005. The time parts are not range-checked: hour 24
    // is simply the next midnight.
    return duration_cast<milliseconds>(date.time_since_epoch() + hours(hh) + minutes(mm) + seconds(ss) +
                                       milliseconds(ms))
        .count();
}

namespace {
// The ring buffer drops its oldest line once it is full, so count() sees at most this many of the
// latest lines.
constexpr std::size_t kCapturedLines = 100'000;
}

LogCapture::LogCapture() : sink_(std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(kCapturedLines)) {
    spdlog::default_logger()->sinks().push_back(sink_);
}

LogCapture::~LogCapture() {
    auto& sinks = spdlog::default_logger()->sinks();
    // Compares by pointer, so only this capture's sink goes and the logger's other sinks stay in
    // place.
    sinks.erase(std::remove(sinks.begin(), sinks.end(), sink_), sinks.end());
}

std::size_t LogCapture::count(std::string_view text) const {
    const std::vector<std::string> lines = sink_->last_formatted();
    // Counts lines, not occurrences: a line that holds the text twice adds one.
    return std::size_t(std::count_if(lines.begin(), lines.end(), [text](const std::string& line) {
        return line.find(text) != std::string::npos;
    }));
}

server::Config testConfig(const std::filesystem::path& dbFile) {
    server::Config config;
    config.port = 0;
    config.dbFile = dbFile;
    return config;
}

RunningServer::RunningServer(const server::Config& config, const server::Clock& clock)
    : server_(std::make_unique<server::Server>(
          io_, config, server::openStorage(config.dbFile, config.postgresUrl), clock)) {
    // Runs before the thread exists, because io_.run() returns as soon as the context has no work
    // left.
    server_->start();
    thread_ = std::thread([this] { io_.run(); });
}

RunningServer::~RunningServer() {
    // The order matters: stopping lets run() return, join waits for that, and only then is the
    // server destroyed, so no handler can still be running on it.
    server_->stop();
    thread_.join();
    server_.reset();
}

std::string frameOf(std::string_view line) {
    const std::optional<std::vector<std::uint8_t>> frame = net::makeFrame(std::string(line) + "\n");
    if (!frame) {
        throw std::length_error("a test line too long to frame");
    }
    // Built from a range, so zero bytes in the frame are kept.
    return std::string(frame->begin(), frame->end());
}

// A failure at any step leaves fd_ at -1: connected() is then false, sendRaw does nothing and
// readLine returns none without waiting.
TestClient::TestClient(std::uint16_t port, const std::string& sourceAddress) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) {
        return;
    }
    // The port stays zero, so bind fixes only the source address and the system picks a free port.
    sockaddr_in local{};
    local.sin_family = AF_INET;
    ::inet_pton(AF_INET, sourceAddress.c_str(), &local.sin_addr);
    sockaddr_in remote{};
    remote.sin_family = AF_INET;
    remote.sin_port = htons(port);
    ::inet_pton(AF_INET, "127.0.0.1", &remote.sin_addr);
    // Turns off Nagle's algorithm, so small frames are not held back to be merged with later ones.
    const int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0 ||
        ::connect(fd, reinterpret_cast<sockaddr*>(&remote), sizeof remote) != 0) {
        ::close(fd);
        return;
    }
    fd_ = fd;
}

TestClient::~TestClient() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

void TestClient::sendRaw(std::string_view bytes) {
    while (fd_ >= 0 && !bytes.empty()) {
        // Without MSG_NOSIGNAL, writing to a connection the peer has closed would raise SIGPIPE
        // and end the test program.
        const ssize_t sent = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent <= 0) {
            return; // the server closed: the reads will tell
        }
        // send may take only part of the bytes: after 4 of 10, the loop goes on with the other 6.
        bytes.remove_prefix(std::size_t(sent));
    }
}

void TestClient::sendLine(std::string_view line) {
    sendRaw(frameOf(line));
}

std::optional<std::string> TestClient::readLine(std::chrono::milliseconds wait) {
    // One deadline for the whole call, so data that trickles in without a line feed cannot stretch
    // the wait.
    const auto deadline = std::chrono::steady_clock::now() + wait;
    for (;;) {
        // Buffered lines are served before the socket or closed_ is looked at, so lines received
        // before a close can still be read. With "a\nb\nc" pending, two calls give "a" and "b",
        // and "c" stays until its line feed arrives.
        const std::size_t end = pending_.find('\n');
        if (end != std::string::npos) {
            std::string line = pending_.substr(0, end);
            pending_.erase(0, end + 1);
            return line;
        }
        if (fd_ < 0 || closed_) {
            return std::nullopt;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            return std::nullopt;
        }
        pollfd p{fd_, POLLIN, 0};
        // A timeout or an interrupted poll goes back to the top, where the deadline decides.
        if (::poll(&p, 1, int(left.count())) <= 0) {
            continue;
        }
        char bytes[8192];
        const ssize_t got = ::recv(fd_, bytes, sizeof bytes, 0);
        // Zero is an orderly close and a negative result an error such as a reset; both count as
        // closed.
        if (got <= 0) {
            closed_ = true;
            continue;
        }
        pending_.append(bytes, std::size_t(got));
    }
}

std::string TestClient::request(std::string_view line) {
    sendLine(line);
    // Takes the next unread line, so an earlier reply left unread would be returned as the answer
    // to this request.
    return readLine().value_or("<no reply>");
}

bool TestClient::closedByServer(std::chrono::milliseconds wait) {
    const auto deadline = std::chrono::steady_clock::now() + wait;
    while (!closed_ && std::chrono::steady_clock::now() < deadline) {
        // closed_ is set only inside readLine, so reading is how the close gets noticed.
        readLine(std::chrono::duration_cast<std::chrono::milliseconds>(deadline -
                                                                       std::chrono::steady_clock::now()));
        // Drops the other buffered lines too, so the next readLine goes to the socket instead of
        // serving them.
        pending_.clear();
    }
    return closed_;
}

std::string cidLine(std::optional<std::int32_t> uid) {
    Jstring m;
    m.setCMD("CID");
    m.AddData("GID", kGid);
    m.AddData("VER", "1.0.0");
    // Without an id the UID key is left out altogether, not sent as zero.
    if (uid) {
        m.AddDataInt("UID", *uid);
    }
    m.MakeMSG();
    return m.getMsg();
}

std::string rrsLine(const ScoreReport& run) {
    Jstring m;
    m.setCMD("RRS");
    m.AddData("GID", run.gid);
    m.AddData("NATION", run.nation);
    m.AddDataInt("TID", run.tid);
    m.AddData("VER", "1.0.0");
    m.AddDataInt("UID", run.uid);
    m.AddData("NAME", run.name);
    m.AddData("CMT", run.cmt);
    m.AddDataInt("SCORE", run.score);
    m.AddData("MAX", "10");
    m.MakeMSG();
    return m.getMsg();
}

std::string rrgpLine(const PageRequest& page) {
    Jstring m;
    m.setCMD("RRGP");
    m.AddData("GID", page.gid);
    m.AddData("NATION", "English");
    m.AddDataInt("TID", page.tid);
    m.AddDataInt("STT", page.stt);
    m.AddData("VER", "1.0.0");
    m.AddDataInt("DID", page.did);
    m.AddDataInt("UID", page.uid);
    m.AddDataInt("OID", 0);
    m.AddDataInt("MAX", page.max);
    m.MakeMSG();
    return m.getMsg();
}

std::optional<Page> readPage(const std::string& line) {
    Jstring m(line);
    if (m.getCMD() != "RRGP") {
        return std::nullopt;
    }
    try {
        Page page;
        page.stt = m.getParamInt("STT");
        page.max = m.getParamInt("MAX");
        // Each pass asks for the same four keys, relying on getParamStrDel to use up the one it
        // returns. A missing field becomes "<absent>", so the page still has MAX rows and a test
        // can see the gap; a MAX of zero or less gives no rows.
        for (std::int32_t i = 0; i < page.max; ++i) {
            PageRow row;
            row.nm = m.getParamStrDel("NM").value_or("<absent>");
            row.sc = m.getParamStrDel("SC").value_or("<absent>");
            row.nt = m.getParamStrDel("NT").value_or("<absent>");
            row.cmt = m.getParamStrDel("CMT").value_or("<absent>");
            page.rows.push_back(row);
        }
        // A bad number here discards the whole page, including the rows already read.
        page.mrk = m.getParamInt("MRK");
        return page;
    } catch (const net::NumberFormatError&) {
        return std::nullopt;
    }
}

std::optional<std::int32_t> readCid(const std::string& line) {
    Jstring m(line);
    // Checks that the key is there before reading it, so a CID line without UID gives none.
    if (m.getCMD() != "CID" || !m.findCMD("UID")) {
        return std::nullopt;
    }
    try {
        return m.getParamInt("UID");
    } catch (const net::NumberFormatError&) {
        return std::nullopt;
    }
}

} // namespace servertest
