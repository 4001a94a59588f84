// HostSocket.h — a local socket on which another process sends the host's messages, one per line.
//
// The desktop stands in for the phone's host application: `zelvaran --host-socket PATH` listens on a Unix
// stream socket at PATH, readable and writable by its owner only (mode 0600), and hands every line that
// arrives to the game as if the host had sent it. Any number of peers may connect one after the other or
// at once (up to kMaxPeers; more are closed at once with a log line).
//
// Lines end in a line feed; a carriage return before it is dropped. A line longer than kMaxLineBytes is
// refused with one log line and skipped up to its end. Bytes of a line a peer leaves unfinished when it
// disconnects are dropped with one log line. Nothing a peer sends reaches anything but the line handler.
//
// poll() does the socket's work without blocking, on the caller's thread; the listener component calls it
// once a frame. The socket file is removed when the socket closes.
//
// Failures: open() refuses a path that exists and is not a socket, a path too long for a socket address,
// or a socket it cannot bind, with a reason in error(); nothing then listens.
#pragma once

#include "platform/engine/Component.h"

#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace host {

inline constexpr std::size_t kMaxLineBytes = 4096;
inline constexpr std::size_t kMaxPeers = 16;

class HostSocket {
public:
    using LineHandler = std::function<void(std::string_view line)>;

    HostSocket() = default;
    ~HostSocket();
    HostSocket(const HostSocket&) = delete;
    HostSocket& operator=(const HostSocket&) = delete;

    // Listens at `path`, replacing a stale socket file there. False with error() set when it cannot.
    bool open(const std::filesystem::path& path);
    void close();
    bool listening() const { return listenFd_ >= 0; }
    const std::string& error() const { return error_; }
    const std::filesystem::path& path() const { return path_; }

    // Accepts waiting peers, reads what they sent and calls `onLine` for each whole line, in arrival order.
    // Returns the number of lines handed on.
    std::size_t poll(const LineHandler& onLine);
    std::size_t peers() const { return peers_.size(); }

private:
    struct Peer {
        int fd = -1;
        std::string pending;   // bytes after the last line feed
        bool skipping = false; // inside a refused over-long line
    };
    void accept();
    // Reads what `peer` sent; false when it has gone.
    bool read(Peer& peer, const LineHandler& onLine, std::size_t& lines);
    // Logs and skips the rest of the peer's current line.
    static void refuse(Peer& peer);

    int listenFd_ = -1;
    std::filesystem::path path_;
    std::string error_;
    std::vector<Peer> peers_;
};

// Polls a host socket once a frame and hands its lines to `deliver`. Owns the socket.
class HostSocketListener : public engine::Component {
public:
    HostSocketListener(std::unique_ptr<HostSocket> socket, HostSocket::LineHandler deliver)
        : socket_(std::move(socket)), deliver_(std::move(deliver)) {}
    HostSocket& socket() { return *socket_; }

protected:
    void Update() override;

private:
    std::unique_ptr<HostSocket> socket_;
    HostSocket::LineHandler deliver_;
};

} // namespace host
