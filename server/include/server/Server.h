// Server.h — the TCP side: listens, limits connections, runs one coroutine per connection.
//
// Each connection reads frames (FrameReader.h), hands their lines to the Service in order and writes the
// replies. A watchdog beside every read closes a connection that sends nothing for the idle time between
// frames, or whose frame is not whole within the frame time from its first byte (so a client trickling
// bytes cannot hold a place). A frame that breaks the format closes its connection, and so does sending
// more frames within one second than the limit. A connection beyond the per-address limit is closed as
// soon as it is accepted; at the global limit the oldest connection that has not sent one whole frame is
// closed to make room, and when every open one has, the new one is. Nothing a client sends ends the server
// or touches another connection otherwise: a failure inside a connection is logged and ends that
// connection only. Log lines about clients go through a LogLimiter. When Config::metricsPort is set, the
// metrics (Metrics.h) are served on their own port (MetricsEndpoint.h) on the same thread.
//
// Threads: everything runs on the given io_context, run by one thread; the writes to the store run on
// the WriteQueue's thread. stop() may be called from any thread.
#pragma once

#include "server/Clock.h"
#include "server/Config.h"
#include "server/LogLimiter.h"
#include "server/MetricsEndpoint.h"
#include "server/Service.h"
#include "server/Storage.h"
#include "server/WriteQueue.h"

#include <asio/awaitable.hpp>
#include <asio/io_context.hpp>
#include <asio/ip/tcp.hpp>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>

namespace server {

class Server {
public:
    // Loads the current boards from `storage` (Service::load; throws StorageError), starts its writer and,
    // for a store other servers share, follows their commits (Storage::follow). `io` and `clock` must outlive
    // the server; call start() before running `io`, and destroy the server only once `io` has stopped
    // running.
    Server(asio::io_context& io, Config config, std::unique_ptr<Storage> storage, const Clock& clock);
    ~Server();
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    // Binds the configured address and port (and the metrics port, when set) and starts accepting. Throws
    // std::system_error when an address cannot be bound.
    void start();
    // Stops accepting, closes every connection and finishes the queued writes; `io` then runs out of work.
    void stop();

    // The bound port, after start() (the one the system chose when the configured port is 0).
    std::uint16_t port() const { return port_; }
    // The bound metrics port after start(); 0 when metrics are off.
    std::uint16_t metricsPort() const { return metrics_.port(); }
    // The metrics in the Prometheus text format; on the io thread.
    std::string metricsText() const;
    const Service& service() const { return service_; }

private:
    class Slot;
    struct Activity;
    // An open connection as the limits see it.
    struct Peer {
        asio::ip::tcp::socket* socket = nullptr; // once its coroutine runs
        std::size_t frameBytes = 0;              // bytes of the whole frames it has sent
        bool evicted = false;                    // closed to make room, not ended yet
    };

    asio::awaitable<void> acceptLoop();
    asio::awaitable<void> connection(asio::ip::tcp::socket socket, std::unique_ptr<Slot> slot);
    asio::awaitable<void> serve(asio::ip::tcp::socket& socket, Activity& activity, Peer& peer,
                                const std::string& address);
    static asio::awaitable<void> watchdog(Activity& activity, std::chrono::milliseconds idle);
    // At the global limit: closes the oldest connection without a whole frame; false when there is none.
    bool evictOne();
    void stopNow();

    asio::io_context& io_;
    Config config_;
    std::unique_ptr<Storage> storage_;
    WriteQueue writes_; // uses storage_ on its thread: declared after it, so it stops before it goes
    Service service_;
    std::unique_ptr<ChangeFeed> feed_; // other servers' commits, for a shared store; stopped by stop()
    asio::ip::tcp::acceptor acceptor_;
    MetricsEndpoint metrics_;
    std::uint16_t port_ = 0;
    bool stopping_ = false;

    // Open connections (network thread): how many, how many of them are closing to make room, the count
    // per address, and each by its slot number, oldest first (what stop() and the limits close).
    std::size_t open_ = 0;
    std::size_t evicting_ = 0;
    std::unordered_map<std::string, std::size_t> perAddress_;
    std::map<std::uint64_t, Peer> peers_;
    std::uint64_t nextSlot_ = 0;
    LogLimiter log_;
};

} // namespace server
