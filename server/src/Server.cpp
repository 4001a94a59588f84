// Server.cpp — accept loop, connection limits, and the per-connection coroutine with its idle watchdog.
#include "server/Server.h"

#include "server/FrameReader.h"

#include <algorithm>
#include <array>
#include <asio/co_spawn.hpp>
#include <asio/experimental/as_tuple.hpp>
#include <asio/experimental/awaitable_operators.hpp>
#include <asio/post.hpp>
#include <asio/steady_timer.hpp>
#include <asio/this_coro.hpp>
#include <asio/use_awaitable.hpp>
#include <asio/write.hpp>
#include <chrono>
#include <spdlog/spdlog.h>

// GCC 12 with sanitisers sees Asio's coroutine frames freed by their own sized operator delete as a
// mismatch; Asio pairs them correctly.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

namespace server {

using asio::ip::tcp;
using namespace asio::experimental::awaitable_operators;

// A connection's idle clock, shared by its reader and its watchdog.
struct Server::Activity {
    std::chrono::steady_clock::time_point deadline; // closed when nothing arrives by then
    bool busy = false;                              // a request is being handled: not idle
};

namespace {

constexpr std::size_t kReadBytes = 4096;               // one read from a connection
constexpr std::chrono::milliseconds kAcceptRetry{100}; // after a failed accept (out of files…)
constexpr auto kUseTuple = asio::experimental::as_tuple(asio::use_awaitable);

// Logs what escaped a connection's coroutine; the connection is over, the server goes on.
void logEscaped(std::exception_ptr escaped) {
    if (!escaped) {
        return;
    }
    try {
        std::rethrow_exception(escaped);
    } catch (const std::exception& e) {
        spdlog::error("connection failed: {}", e.what());
    } catch (...) {
        spdlog::error("connection failed");
    }
}

} // namespace

// One open connection's place in the counts and the socket list; released when the connection ends.
class Server::Slot {
public:
    Slot(Server& server, std::string address)
        : server_(server), address_(std::move(address)), id_(server.nextSlot_++) {
        ++server_.open_;
        ++server_.perAddress_[address_];
    }
    ~Slot() {
        --server_.open_;
        server_.sockets_.erase(id_);
        if (--server_.perAddress_[address_] == 0) {
            server_.perAddress_.erase(address_);
        }
    }
    Slot(const Slot&) = delete;
    Slot& operator=(const Slot&) = delete;

    void attach(tcp::socket& socket) { server_.sockets_[id_] = &socket; }
    const std::string& address() const { return address_; }

private:
    Server& server_;
    std::string address_;
    std::uint64_t id_;
};

Server::Server(asio::io_context& io, Config config, std::unique_ptr<Storage> storage, const Clock& clock)
    : io_(io), config_(std::move(config)), storage_(std::move(storage)),
      writes_(*storage_, io.get_executor(),
              [this](const WriteJob& job, const WriteOutcome& outcome) { service_.committed(job, outcome); }),
      service_(config_, clock, writes_), acceptor_(io) {
    service_.load(*storage_);
}

Server::~Server() = default;

void Server::start() {
    const tcp::endpoint endpoint(asio::ip::make_address(config_.bindAddress), config_.port);
    acceptor_.open(endpoint.protocol());
    acceptor_.set_option(tcp::acceptor::reuse_address(true));
    acceptor_.bind(endpoint);
    acceptor_.listen();
    port_ = acceptor_.local_endpoint().port();
    asio::co_spawn(io_, acceptLoop(), logEscaped);
}

void Server::stop() {
    asio::post(io_, [this] { stopNow(); });
}

void Server::stopNow() {
    if (stopping_) {
        return;
    }
    stopping_ = true;
    std::error_code ignored;
    acceptor_.close(ignored);
    for (const auto& [id, socket] : sockets_) {
        socket->close(ignored);
    }
    writes_.stop();
}

asio::awaitable<void> Server::acceptLoop() {
    while (!stopping_) {
        auto [error, socket] = co_await acceptor_.async_accept(kUseTuple);
        if (stopping_) {
            co_return;
        }
        if (error) {
            spdlog::warn("accept failed: {}", error.message());
            asio::steady_timer pause(io_, kAcceptRetry);
            co_await pause.async_wait(kUseTuple);
            continue;
        }
        std::error_code peerError;
        const tcp::endpoint peer = socket.remote_endpoint(peerError);
        if (peerError) {
            continue; // gone already
        }
        std::string address = peer.address().to_string();
        const auto held = perAddress_.find(address);
        const std::size_t fromAddress = held == perAddress_.end() ? 0 : held->second;
        if (open_ >= config_.maxConnections || fromAddress >= config_.maxConnectionsPerAddress) {
            spdlog::warn("refused a connection from {}: {} open, {} from that address", address, open_,
                         fromAddress);
            socket.close(peerError);
            continue;
        }
        auto slot = std::make_unique<Slot>(*this, std::move(address));
        asio::co_spawn(io_, connection(std::move(socket), std::move(slot)), logEscaped);
    }
}

asio::awaitable<void> Server::connection(tcp::socket socket, std::unique_ptr<Slot> slot) {
    if (stopping_) {
        co_return; // accepted just before stop(), which could not close it yet
    }
    slot->attach(socket);
    Activity activity{std::chrono::steady_clock::now() + config_.idleTimeout};
    co_await (serve(socket, activity, slot->address()) || watchdog(activity, config_.idleTimeout));
    std::error_code ignored;
    socket.shutdown(tcp::socket::shutdown_both, ignored);
    socket.close(ignored);
}

// Ends once the connection has been idle past its deadline. A request being handled is not idle: while
// `activity.busy` the deadline keeps moving on.
asio::awaitable<void> Server::watchdog(Activity& activity, std::chrono::milliseconds idle) {
    asio::steady_timer timer(co_await asio::this_coro::executor);
    for (;;) {
        const auto now = std::chrono::steady_clock::now();
        if (activity.busy) {
            activity.deadline = std::max(activity.deadline, now + idle);
        }
        if (activity.deadline <= now) {
            co_return;
        }
        timer.expires_at(activity.deadline);
        const auto [error] = co_await timer.async_wait(kUseTuple);
        if (error) {
            co_return; // cancelled: the connection ended first
        }
    }
}

asio::awaitable<void> Server::serve(tcp::socket& socket, Activity& activity, const std::string& peer) {
    FrameReader reader(config_.maxFrameBytes);
    std::array<char, kReadBytes> bytes;
    std::vector<std::string> lines;
    for (;;) {
        const auto [readError, count] = co_await socket.async_read_some(asio::buffer(bytes), kUseTuple);
        if (readError) {
            co_return; // closed by the client, or by stop()
        }
        activity.deadline = std::chrono::steady_clock::now() + config_.idleTimeout;
        lines.clear();
        const FrameError frameError = reader.feed(std::string_view(bytes.data(), count), lines);
        for (const std::string& line : lines) {
            activity.busy = true;
            const std::string reply = co_await service_.handle(line);
            activity.busy = false;
            if (!reply.empty()) {
                const auto [writeError, written] =
                    co_await asio::async_write(socket, asio::buffer(reply), kUseTuple);
                if (writeError) {
                    co_return;
                }
            }
        }
        if (frameError != FrameError::None) {
            spdlog::warn("closing the connection from {}: {}", peer, frameErrorText(frameError));
            co_return;
        }
    }
}

} // namespace server
