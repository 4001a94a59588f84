// MetricsEndpoint.h — "GET /metrics" over HTTP on a port of its own, for a Prometheus scraper.
//
// It answers one request per connection and closes it: 200 with the text `render` makes (Prometheus text
// format 0.0.4) for GET or HEAD of /metrics, 404 for any other path, 405 for any other method, 400 for a
// request it cannot read. A request head must be whole within kRequestTimeout and kMaxRequestBytes, and
// at most kMaxScrapes connections are served at once (more are closed at once), so it cannot be used to
// hold the server's resources. It runs on the server's io_context: `render` is called on that thread,
// where the counters and boards it reads live.
#pragma once

// Asio picks its allocator from the standard library's configuration macros: a standard header must come
// first, or this file's inline Asio code frees with another allocator than the rest of the program's.
// clang-format off
#include <cstddef>
// clang-format on

#include <asio/awaitable.hpp>
#include <asio/io_context.hpp>
#include <asio/ip/tcp.hpp>
#include <chrono>
#include <cstdint>
#include <functional>
#include <set>
#include <string>

namespace server {

class MetricsEndpoint {
public:
    static constexpr std::size_t kMaxRequestBytes = 8192;
    static constexpr std::size_t kMaxScrapes = 4;
    static constexpr std::chrono::milliseconds kRequestTimeout{5'000};

    // `io` must outlive the endpoint; destroy it only once `io` has stopped running.
    MetricsEndpoint(asio::io_context& io, std::function<std::string()> render);

    // Binds and starts accepting. Throws std::system_error naming the metrics address when it cannot be
    // bound.
    void start(const std::string& address, std::uint16_t port);
    // Stops accepting and closes what is open; on the io thread.
    void stop();
    std::uint16_t port() const { return port_; }

private:
    asio::awaitable<void> acceptLoop();
    asio::awaitable<void> answer(asio::ip::tcp::socket socket);

    asio::io_context& io_;
    std::function<std::string()> render_;
    asio::ip::tcp::acceptor acceptor_;
    std::uint16_t port_ = 0;
    std::set<asio::ip::tcp::socket*> open_; // being answered; stop() closes them
    bool stopping_ = false;
};

// The response to one HTTP request head (the bytes up to its blank line), given the metrics text.
std::string metricsResponse(std::string_view head, const std::function<std::string()>& render);

} // namespace server
