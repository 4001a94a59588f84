// StateObject.h — what one socket operation carries: its socket, its bytes and, for a receive, the
// unfinished line that the next receive completes.
//
// A receive's object lives as long as its connection and is reused for every receive on it; a send's
// object lives until its send completes.
#pragma once

#include "net/LineSplitter.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class NetConnection; // the client's socket (private to the client)

class StateObject {
public:
    static constexpr std::size_t BufferSize = 8048; // bytes of one receive

    std::shared_ptr<NetConnection> workSocket; // the socket the operation runs on
    std::vector<std::uint8_t> buffer;          // a receive's BufferSize bytes, or a send's whole frame
    std::string sb;                            // for a send: the message line being sent
    std::int32_t level = 0;                    // retry allowance: a failed send is queued again only if > 0
    net::LineSplitter lines;                   // for a receive: cuts the stream into whole lines
    std::vector<std::string> received;         // for a receive: scratch for the lines of one receive

    StateObject(std::shared_ptr<NetConnection> socket, std::size_t bufferBytes)
        : workSocket(std::move(socket)), buffer(bufferBytes) {}
};
