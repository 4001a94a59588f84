// Server.h — the TCP side: listens, limits connections, runs one coroutine per connection.
//
// Each connection reads frames (FrameReader.h), hands their lines to the Service in order and writes the
// replies. A watchdog beside every read closes a connection that sends nothing for the idle time; a frame
// that breaks the format closes its connection; connections beyond the global or per-address limit are
// closed as soon as they are accepted. Nothing a client sends ends the server or touches another
// connection: a failure inside a connection is logged and ends that connection only.
//
// Threads: everything runs on the given io_context, run by one thread; the writes to the store run on
// the WriteQueue's thread. stop() may be called from any thread.
#pragma once

#include "server/Clock.h"
#include "server/Config.h"
#include "server/Service.h"
#include "server/Storage.h"
#include "server/WriteQueue.h"

#include <asio/awaitable.hpp>
#include <asio/io_context.hpp>
#include <asio/ip/tcp.hpp>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

namespace server {

class Server {
public:
    // Loads the current boards from `storage` (Service::load; throws StorageError) and starts its
    // writer. `io` and `clock` must outlive the server; call start() before running `io`, and destroy the
    // server only once `io` has stopped running.
    Server(asio::io_context& io, Config config, std::unique_ptr<Storage> storage, const Clock& clock);
    ~Server();
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    // Binds the configured address and port and starts accepting. Throws std::system_error when the
    // address cannot be bound.
    void start();
    // Stops accepting, closes every connection and finishes the queued writes; `io` then runs out of work.
    void stop();

    // The bound port, after start() (the one the system chose when the configured port is 0).
    std::uint16_t port() const { return port_; }
    const Service& service() const { return service_; }

private:
    class Slot;
    struct Activity;

    asio::awaitable<void> acceptLoop();
    asio::awaitable<void> connection(asio::ip::tcp::socket socket, std::unique_ptr<Slot> slot);
    asio::awaitable<void> serve(asio::ip::tcp::socket& socket, Activity& activity, const std::string& peer);
    static asio::awaitable<void> watchdog(Activity& activity, std::chrono::milliseconds idle);
    void stopNow();

    asio::io_context& io_;
    Config config_;
    std::unique_ptr<Storage> storage_;
    WriteQueue writes_; // uses storage_ on its thread: declared after it, so it stops before it goes
    Service service_;
    asio::ip::tcp::acceptor acceptor_;
    std::uint16_t port_ = 0;
    bool stopping_ = false;

    // Open connections (network thread): how many, the count per address, and the socket of each once
    // its coroutine runs (what stop() closes).
    std::size_t open_ = 0;
    std::unordered_map<std::string, std::size_t> perAddress_;
    std::unordered_map<std::uint64_t, asio::ip::tcp::socket*> sockets_;
    std::uint64_t nextSlot_ = 0;
};

} // namespace server
