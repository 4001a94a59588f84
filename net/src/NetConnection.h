// NetConnection.h — one socket of the client, made for one connection attempt and never reused.
//
// The thread that makes it starts its attempt under the client's lock; from then on only the socket
// thread touches `socket` and `resolver`. The client's lock guards `connected`.
#pragma once

#include <asio.hpp>
#include <cstdint>
#include <string>

class NetConnection {
public:
    NetConnection(asio::io_context& io, std::uint64_t generation, std::string host, std::uint16_t port)
        : socket(io), resolver(io), generation(generation), host(std::move(host)), port(port) {}

    asio::ip::tcp::socket socket;
    asio::ip::tcp::resolver resolver; // for a host name that is not an IPv4 address
    const std::uint64_t generation;   // 1 for the client's first socket, then counting up
    const std::string host;           // the server as set when the attempt started
    const std::uint16_t port;
    bool connected = false; // the connect completed (client's lock)

    // Shuts a connected socket down and closes it; cancels a lookup under way. Socket thread only.
    void close() {
        asio::error_code ignored;
        resolver.cancel();
        if (socket.is_open()) {
            if (connected)
                socket.shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
            socket.close(ignored);
        }
    }
};
