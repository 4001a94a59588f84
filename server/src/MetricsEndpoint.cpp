// MetricsEndpoint.cpp — the accept loop and the one-request HTTP exchange.
#include "server/MetricsEndpoint.h"

#include <array>
#include <asio/co_spawn.hpp>
#include <asio/detached.hpp>
#include <asio/experimental/as_tuple.hpp>
#include <asio/steady_timer.hpp>
#include <asio/use_awaitable.hpp>
#include <asio/write.hpp>
#include <memory>
#include <spdlog/fmt/fmt.h>
#include <spdlog/spdlog.h>
#include <system_error>

#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete" // Asio's coroutine frames, as in Server.cpp
#endif

namespace server {

using asio::ip::tcp;

namespace {

// Serves the rendered metrics over HTTP, one request per connection. start() binds the port and
// spawns acceptLoop(), which spawns an answer() for each connection it takes; that reads the
// request head, gets its reply from metricsResponse() and closes. The coroutines and stop() share
// open_ and stopping_ without a lock, so they must not run at the same time on different threads.
// Socket errors come back as values through this token, not as exceptions.
constexpr auto kUseTuple = asio::experimental::as_tuple(asio::use_awaitable);

// Content-Length gives the full body size even when the body is left out, as a HEAD reply needs.
std::string response(std::string_view status, std::string_view type, const std::string& body, bool withBody) {
    return fmt::format("HTTP/1.1 {}\r\nContent-Type: {}\r\nContent-Length: {}\r\nConnection: close\r\n\r\n{}",
                       status, type, body.size(), withBody ? body : std::string());
}

std::string plain(std::string_view status) {
    return response(status, "text/plain; charset=utf-8", std::string(status) + "\n", true);
}

} // namespace

std::string metricsResponse(std::string_view head, const std::function<std::string()>& render) {
    // "METHOD TARGET HTTP/x.y" is the first line.
    const std::string_view first = head.substr(0, head.find("\r\n"));
    const std::size_t space = first.find(' ');
    // In "GET /metrics HTTP/1.1" the spaces are at 3 and 12, so the target is the 8 characters
    // from 4. A missing first space is passed on as npos, because npos + 1 would wrap to 0 and
    // search from the start.
    const std::size_t second = space == std::string_view::npos ? space : first.find(' ', space + 1);
    if (second == std::string_view::npos || !first.substr(second + 1).starts_with("HTTP/1.")) {
        return plain("400 Bad Request");
    }
    const std::string_view method = first.substr(0, space);
    std::string_view target = first.substr(space + 1, second - space - 1);
    target = target.substr(0, target.find('?'));
    // The path is checked before the method: a POST to another path gets 404, a POST to /metrics
    // 405.
    if (target != "/metrics") {
        return plain("404 Not Found");
    }
    if (method != "GET" && method != "HEAD") {
        return plain("405 Method Not Allowed");
    }
    // HEAD renders too, for the length. What render() throws is left to answer(), which turns it
    // into a 500.
    return response("200 OK", "text/plain; version=0.0.4; charset=utf-8", render(), method == "GET");
}

MetricsEndpoint::MetricsEndpoint(asio::io_context& io, std::function<std::string()> render)
    : io_(io), render_(std::move(render)), acceptor_(io) {}

void MetricsEndpoint::start(const std::string& address, std::uint16_t port) {
    try {
        const tcp::endpoint endpoint(asio::ip::make_address(address), port);
        acceptor_.open(endpoint.protocol());
        acceptor_.set_option(tcp::acceptor::reuse_address(true));
        acceptor_.bind(endpoint);
        acceptor_.listen();
    } catch (const std::system_error& e) {
        // Said apart from the game's own port, which fails the same way.
        throw std::system_error(e.code(), fmt::format("metrics on {}:{}", address, port));
    }
    // Read back from the socket, since with port 0 the system picks the number.
    port_ = acceptor_.local_endpoint().port();
    asio::co_spawn(io_, acceptLoop(), asio::detached);
}

void MetricsEndpoint::stop() {
    // Set before the close, so that acceptLoop(), woken by the aborted accept, ends instead of
    // trying again.
    stopping_ = true;
    std::error_code ignored;
    acceptor_.close(ignored);
    // Sockets are only closed here; each answer() takes its own pointer out of open_ once its read
    // or write has failed.
    for (tcp::socket* socket : open_) {
        socket->close(ignored);
    }
}

asio::awaitable<void> MetricsEndpoint::acceptLoop() {
    while (!stopping_) {
        auto [error, socket] = co_await acceptor_.async_accept(kUseTuple);
        if (stopping_) {
            co_return;
        }
        if (error) {
            // An error such as running out of descriptors can last, and retrying at once would
            // spin.
            asio::steady_timer pause(io_, std::chrono::milliseconds(100));
            co_await pause.async_wait(kUseTuple);
            continue;
        }
        // Beyond the limit a connection is closed without a reply.
        if (open_.size() >= kMaxScrapes) {
            std::error_code ignored;
            socket.close(ignored);
            continue;
        }
        asio::co_spawn(io_, answer(std::move(socket)), asio::detached);
    }
}

asio::awaitable<void> MetricsEndpoint::answer(tcp::socket socket) {
    // The socket lives in the coroutine frame, so its address holds until the erase at the end.
    open_.insert(&socket);
    std::string head;
    std::array<char, 1024> bytes;
    // A head not whole in time: the socket closes and the read below ends with an error. `answered`
    // outlives this frame, for a timer handler already queued when the exchange ends.
    const auto answered = std::make_shared<bool>(false);
    asio::steady_timer deadline(io_, kRequestTimeout);
    deadline.async_wait([&socket, answered](const std::error_code& error) {
        if (!error && !*answered) {
            std::error_code ignored;
            socket.close(ignored);
        }
    });
    bool whole = false;
    // The limit is checked before each read, so the head can pass it by up to 1023 bytes. A head
    // that never becomes whole gets no reply.
    while (!whole && head.size() < kMaxRequestBytes && !stopping_) {
        const auto [error, count] = co_await socket.async_read_some(asio::buffer(bytes), kUseTuple);
        if (error) {
            break;
        }
        head.append(bytes.data(), count);
        // Searching the whole head finds an end that was split between two reads.
        whole = head.find("\r\n\r\n") != std::string::npos;
    }
    if (whole) {
        std::string reply;
        try {
            reply = metricsResponse(head, render_);
        } catch (const std::exception& e) {
            spdlog::error("metrics: {}", e.what());
            reply = plain("500 Internal Server Error");
        }
        // The deadline still runs here, so a client that does not read its reply is cut off too.
        // The result is ignored because the socket closes either way.
        co_await asio::async_write(socket, asio::buffer(reply), kUseTuple);
    }
    std::error_code ignored;
    socket.shutdown(tcp::socket::shutdown_both, ignored);
    socket.close(ignored);
    // Has to happen before the frame goes, or stop() would follow a dangling pointer.
    open_.erase(&socket);
    *answered = true;
}

} // namespace server
