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

// A connection's deadline, shared by its reader and its watchdog.
struct Server::Activity {
    std::chrono::steady_clock::time_point deadline; // closed when nothing arrives by then, or the frame
                                                    // begun is not whole by then
    bool busy = false;                              // a request is being handled: not idle
    bool inFrame = false;                           // the deadline is a frame's
    asio::steady_timer* timer = nullptr;            // the watchdog's, while it waits
    bool rearm = false;                             // its wait was cancelled for an earlier deadline

    void moveDeadline(std::chrono::steady_clock::time_point to) {
        // A later deadline is found when the timer fires; an earlier one must wake it now.
        if (to < deadline && timer) {
            rearm = true;
            timer->cancel();
        }
        deadline = to;
    }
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
        server_.peers_.emplace(id_, Peer{});
    }
    ~Slot() {
        --server_.open_;
        const auto peer = server_.peers_.find(id_);
        if (peer->second.evicted) {
            --server_.evicting_;
        }
        server_.peers_.erase(peer);
        if (--server_.perAddress_[address_] == 0) {
            server_.perAddress_.erase(address_);
        }
    }
    Slot(const Slot&) = delete;
    Slot& operator=(const Slot&) = delete;

    // Its entry; the reference holds as long as the slot.
    Peer& attach(tcp::socket& socket) {
        Peer& peer = server_.peers_.at(id_);
        peer.socket = &socket;
        return peer;
    }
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
      service_(config_, clock, writes_), acceptor_(io), metrics_(io, [this] { return metricsText(); }) {
    service_.load(*storage_);
    feed_ = storage_->follow([this](StoreChanges changes) {
        asio::post(io_, [this, changes = std::move(changes)] { service_.followed(changes); });
    });
}

Server::~Server() = default;

void Server::start() {
    const tcp::endpoint endpoint(asio::ip::make_address(config_.bindAddress), config_.port);
    acceptor_.open(endpoint.protocol());
    acceptor_.set_option(tcp::acceptor::reuse_address(true));
    acceptor_.bind(endpoint);
    acceptor_.listen();
    port_ = acceptor_.local_endpoint().port();
    if (config_.metricsPort) {
        metrics_.start(config_.metricsBind, *config_.metricsPort);
    }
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
    metrics_.stop();
    for (const auto& [id, peer] : peers_) {
        if (peer.socket) {
            peer.socket->close(ignored);
        }
    }
    feed_.reset();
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
        const bool full = open_ - evicting_ >= config_.maxConnections;
        if (fromAddress >= config_.maxConnectionsPerAddress || (full && !evictOne())) {
            log_.write(spdlog::level::warn, "refused",
                       fmt::format("refused a connection from {}: {} open, {} from that address", address,
                                   open_, fromAddress));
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
    Peer& peer = slot->attach(socket);
    if (peer.evicted) {
        co_return;
    }
    Activity activity{std::chrono::steady_clock::now() + config_.idleTimeout};
    const auto ended =
        co_await (serve(socket, activity, peer, slot->address()) || watchdog(activity, config_.idleTimeout));
    if (ended.index() == 1 && activity.inFrame) {
        log_.write(spdlog::level::warn, "slow frame",
                   "closing the connection from " + slot->address() + ": its frame was not whole in time");
    }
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
        activity.timer = &timer;
        const auto [error] = co_await timer.async_wait(kUseTuple);
        activity.timer = nullptr;
        const bool ended =
            (co_await asio::this_coro::cancellation_state).cancelled() != asio::cancellation_type::none;
        if (error && (ended || !activity.rearm)) {
            co_return; // cancelled: the connection ended first
        }
        activity.rearm = false;
    }
}

bool Server::evictOne() {
    for (auto& [id, peer] : peers_) {
        if (!peer.evicted && peer.frameBytes == 0) {
            std::error_code ignored;
            if (peer.socket) {
                peer.socket->close(ignored);
            } // else its coroutine has not run yet and ends as it starts
            peer.evicted = true;
            ++evicting_;
            log_.write(spdlog::level::warn, "evicted",
                       "at the connection limit: closed the oldest connection without a whole frame");
            return true;
        }
    }
    return false;
}

asio::awaitable<void> Server::serve(tcp::socket& socket, Activity& activity, Peer& peer,
                                    const std::string& address) {
    using Clock = std::chrono::steady_clock;
    FrameReader reader(config_.maxFrameBytes);
    std::array<char, kReadBytes> bytes;
    std::vector<std::string> lines;
    Clock::time_point frameStart;  // the first byte of the frame not yet whole
    Clock::time_point secondStart; // the one-second window frames are counted in
    std::size_t framesInSecond = 0;
    for (;;) {
        const auto [readError, count] = co_await socket.async_read_some(asio::buffer(bytes), kUseTuple);
        if (readError) {
            co_return; // closed by the client, by stop() or to make room
        }
        const Clock::time_point now = Clock::now();
        lines.clear();
        const FrameError frameError = reader.feed(std::string_view(bytes.data(), count), lines);
        // A frame begun in this read (a first one, or one after frames completed here) starts its clock.
        if (reader.inFrame() && (!activity.inFrame || !lines.empty())) {
            frameStart = now;
        }
        activity.inFrame = reader.inFrame();
        activity.moveDeadline(activity.inFrame
                                  ? std::min(frameStart + config_.frameTimeout, now + config_.idleTimeout)
                                  : now + config_.idleTimeout);
        if (now - secondStart >= std::chrono::seconds(1)) {
            secondStart = now;
            framesInSecond = 0;
        }
        for (const std::string& line : lines) {
            peer.frameBytes += line.size() + kSmallestFrame;
            if (++framesInSecond > config_.maxFramesPerSecond) {
                log_.write(spdlog::level::warn, "flood",
                           fmt::format("closing the connection from {}: more than {} frames in a second",
                                       address, config_.maxFramesPerSecond));
                co_return;
            }
            activity.busy = true;
            const std::string reply = co_await service_.handle(line, address);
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
            log_.write(
                spdlog::level::warn, "bad frame",
                fmt::format("closing the connection from {}: {}", address, frameErrorText(frameError)));
            co_return;
        }
    }
}

std::string Server::metricsText() const {
    using Metrics = RequestMetrics;
    const Metrics& requests = service_.metrics();
    MetricsText out;
    out.family("zelvaran_requests_total", "counter", "Requests handled, by command and result.");
    for (std::size_t c = 0; c < std::size_t(Metrics::Command::Count); ++c) {
        for (std::size_t r = 0; r < std::size_t(Metrics::Result::Count); ++r) {
            const auto command = Metrics::Command(c);
            const auto result = Metrics::Result(r);
            out.sample("zelvaran_requests_total",
                       {{"command", Metrics::name(command)}, {"result", Metrics::name(result)}},
                       double(requests.requests(command, result)));
        }
    }
    out.family("zelvaran_request_duration_seconds", "histogram",
               "From a request line to its reply, by command (a stored run waits for its commit).");
    for (std::size_t c = 0; c < std::size_t(Metrics::Command::Count); ++c) {
        const auto command = Metrics::Command(c);
        out.histogram("zelvaran_request_duration_seconds", {{"command", Metrics::name(command)}},
                      requests.latency(command), 1e-6);
    }
    out.family("zelvaran_reports_refused_total", "counter", "Runs refused before storing, by reason.");
    for (std::size_t w = 0; w < std::size_t(Metrics::Refusal::Count); ++w) {
        const auto why = Metrics::Refusal(w);
        out.sample("zelvaran_reports_refused_total", {{"reason", Metrics::name(why)}},
                   double(requests.refusals(why)));
    }
    out.family("zelvaran_open_connections", "gauge", "Game client connections open now.");
    out.sample("zelvaran_open_connections", {}, double(open_));
    out.family("zelvaran_commit_batch_size", "histogram", "Writes per committed transaction.");
    out.histogram("zelvaran_commit_batch_size", {}, writes_.batchSizes());
    out.family("zelvaran_board_entries", "gauge", "Entries on each board of the current periods.");
    service_.rankings().forEachBoard([&](const BoardId& id, const Board& board) {
        static constexpr const char* kPeriodNames[] = {"month", "day", "all"};
        const std::string tid = std::to_string(id.tid);
        out.sample("zelvaran_board_entries",
                   {{"gid", id.gid}, {"tid", tid}, {"period", kPeriodNames[std::size_t(id.period)]}},
                   double(board.size()));
    });
    out.family("zelvaran_last_user_id", "gauge", "The highest user id issued.");
    out.sample("zelvaran_last_user_id", {}, double(service_.lastIssuedUid()));
    return out.text();
}

} // namespace server
