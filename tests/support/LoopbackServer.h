// LoopbackServer.h — a small TCP listener for the client's tests, on 127.0.0.1 and a port the system
// picks, with its own thread; plus a bounded wait that steps the test world.
//
// It records the bytes received on each accepted connection and can write to or close one. Connections
// are numbered 0, 1, … in the order accepted.
#pragma once

#include "platform/engine/testkit/TestKit.h"

#include <asio.hpp>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace nettest {

class LoopbackServer {
public:
    LoopbackServer() : acceptor_(io_, {asio::ip::make_address_v4("127.0.0.1"), 0}) {
        acceptNext();
        thread_ = std::thread([this] { io_.run(); });
    }
    ~LoopbackServer() {
        asio::post(io_, [this] {
            asio::error_code ignored;
            acceptor_.close(ignored);
            for (auto& c : connections_)
                c->socket.close(ignored);
            io_.stop();
        });
        thread_.join();
    }
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    int port() const { return acceptor_.local_endpoint().port(); }

    std::size_t accepted() const {
        std::lock_guard lock(mutex_);
        return connections_.size();
    }
    // Everything received so far on connection `index` (empty before it exists).
    std::string received(std::size_t index) const {
        std::lock_guard lock(mutex_);
        return index < connections_.size() ? connections_[index]->received : std::string();
    }
    // The client closed connection `index`.
    bool peerClosed(std::size_t index) const {
        std::lock_guard lock(mutex_);
        return index < connections_.size() && connections_[index]->peerClosed;
    }
    // Writes `bytes` on connection `index` (in the order asked).
    void send(std::size_t index, std::string bytes) {
        asio::post(io_, [this, index, data = std::make_shared<std::string>(std::move(bytes))] {
            if (auto c = find(index))
                asio::async_write(c->socket, asio::buffer(*data),
                                  [this, c, data](std::error_code error, std::size_t n) {
                                      std::lock_guard lock(mutex_);
                                      if (!error)
                                          c->written += n;
                                  });
        });
    }
    // Bytes written on connection `index` so far (on loopback: already in the client's receive buffer).
    std::size_t written(std::size_t index) const {
        std::lock_guard lock(mutex_);
        return index < connections_.size() ? connections_[index]->written : 0;
    }
    // Closes connection `index` from the server's side.
    void close(std::size_t index) {
        asio::post(io_, [this, index] {
            if (auto c = find(index)) {
                asio::error_code ignored;
                c->socket.shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
                c->socket.close(ignored);
            }
        });
    }

private:
    struct Connection {
        explicit Connection(asio::io_context& io) : socket(io) {}
        asio::ip::tcp::socket socket;
        std::string received; // under the server's mutex
        bool peerClosed = false;
        std::size_t written = 0;
        std::array<char, 4096> buffer{};
    };

    std::shared_ptr<Connection> find(std::size_t index) {
        std::lock_guard lock(mutex_);
        return index < connections_.size() ? connections_[index] : nullptr;
    }
    void acceptNext() {
        auto c = std::make_shared<Connection>(io_);
        acceptor_.async_accept(c->socket, [this, c](std::error_code error) {
            if (error)
                return;
            {
                std::lock_guard lock(mutex_);
                connections_.push_back(c);
            }
            read(c);
            acceptNext();
        });
    }
    void read(const std::shared_ptr<Connection>& c) {
        c->socket.async_read_some(asio::buffer(c->buffer), [this, c](std::error_code error, std::size_t n) {
            std::lock_guard lock(mutex_);
            if (error) {
                c->peerClosed = true;
                return;
            }
            c->received.append(c->buffer.data(), n);
            asio::post(io_, [this, c] { read(c); });
        });
    }

    asio::io_context io_;
    asio::ip::tcp::acceptor acceptor_;
    mutable std::mutex mutex_;
    std::vector<std::shared_ptr<Connection>> connections_;
    std::thread thread_;
};

// A port on 127.0.0.1 where nothing listens (bound once by the system, then released).
inline int closedPort() {
    asio::io_context io;
    asio::ip::tcp::acceptor probe(io, {asio::ip::make_address_v4("127.0.0.1"), 0});
    return probe.local_endpoint().port();
}

// Steps frames, with a short sleep between them for the socket threads, until `done` holds; gives up
// after `seconds` of real time. Returns whether `done` held.
inline bool stepUntil(engine::testkit::TestWorld& kit, const std::function<bool()>& done,
                      double seconds = 5) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        kit.step();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

} // namespace nettest
