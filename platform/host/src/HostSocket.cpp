/*
 * Turns bytes from local stream peers into whole lines without blocking. A poll first accepts
 * waiting peers, then drains them one after another, passing finished lines to the handler and
 * dropping peers that have gone. Each peer keeps its own unfinished line between polls, so a line
 * may arrive in pieces over several frames. A listening descriptor of -1 means closed, and polling
 * then does nothing.
 */
#include "platform/host/HostSocket.h"

#include "platform/engine/Log.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace host {

namespace {

constexpr int kBacklog = 8;
constexpr std::size_t kReadChunk = 4096;

// Reads errno, so it has to run before another system call can overwrite it.
std::string reason(std::string_view what) {
    return std::string(what) + ": " + std::strerror(errno);
}

} // namespace

HostSocket::~HostSocket() {
    close();
}

bool HostSocket::open(const std::filesystem::path& path) {
    close();
    error_.clear();
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string text = path.string();
    // The text must be shorter than the array, leaving room for the terminating zero that the
    // zeroed address supplies.
    if (text.empty() || text.size() >= sizeof address.sun_path) {
        error_ = "host socket path too long or empty: " + text;
        return false;
    }
    struct stat existing {};
    // lstat does not follow links, so a symbolic link to a socket is refused as well.
    if (::lstat(text.c_str(), &existing) == 0) {
        if (!S_ISSOCK(existing.st_mode)) {
            error_ = "host socket path exists and is not a socket: " + text;
            return false;
        }
        ::unlink(text.c_str()); // a socket left by an earlier run
    }
    std::memcpy(address.sun_path, text.c_str(), text.size());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        error_ = reason("host socket");
        return false;
    }
    // Owner-only from the moment the file exists, so no other user can connect in between.
    const mode_t before = ::umask(0177);
    // The mask 0177 leaves 0600 of 0777. It applies to the whole process, hence the restore right
    // after bind.
    const int bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    ::umask(before);
    if (bound != 0 || ::chmod(text.c_str(), 0600) != 0 || ::listen(fd, kBacklog) != 0) {
        error_ = reason("host socket " + text);
        ::close(fd);
        // Only a successful bind created the file; after a failed one, whatever is at the path is
        // not ours to remove.
        if (bound == 0)
            ::unlink(text.c_str());
        return false;
    }
    listenFd_ = fd;
    path_ = path;
    engine::log::info("host socket: listening on " + text);
    return true;
}

void HostSocket::close() {
    for (Peer& p : peers_)
        ::close(p.fd);
    peers_.clear();
    if (listenFd_ >= 0) {
        ::close(listenFd_);
        ::unlink(path_.c_str());
        // Makes a repeated close, such as the destructor's, do nothing.
        listenFd_ = -1;
    }
}

void HostSocket::accept() {
    for (;;) {
        const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0)
            return;
        // An excess peer is accepted and then closed, which takes it out of the waiting queue.
        if (peers_.size() >= kMaxPeers) {
            engine::log::warning("host socket: too many peers, one refused");
            ::close(fd);
            continue;
        }
        peers_.push_back({fd, {}, false});
    }
}

bool HostSocket::read(Peer& peer, const LineHandler& onLine, std::size_t& lines) {
    std::array<char, kReadChunk> chunk;
    for (;;) {
        const ssize_t got = ::recv(peer.fd, chunk.data(), chunk.size(), 0);
        if (got == 0 || (got < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
            if (!peer.pending.empty() || peer.skipping)
                engine::log::warning("host socket: a peer left in the middle of a line; its " +
                                     std::to_string(peer.pending.size()) + " bytes are dropped");
            return false;
        }
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return true; // nothing more for now
        }
        std::string_view rest(chunk.data(), std::size_t(got));
        while (!rest.empty()) {
            const std::size_t end = rest.find('\n');
            const std::string_view piece = rest.substr(0, end);
            if (!peer.skipping) {
                // pending never exceeds 4097 bytes, so the subtraction cannot wrap. With 4090
                // bytes held, room is 7, and a longer piece gets the line refused.
                const std::size_t room = kMaxLineBytes + 1 - peer.pending.size(); // +1: a '\r' may end it
                peer.pending.append(piece.substr(0, room));
                if (piece.size() > room)
                    refuse(peer);
            }
            if (end == std::string_view::npos)
                break;
            rest.remove_prefix(end + 1);
            // If skipping is still set, this feed ends the refused line: nothing is delivered, and
            // the next line starts normally.
            if (!peer.skipping) {
                if (!peer.pending.empty() && peer.pending.back() == '\r')
                    peer.pending.pop_back();
                if (peer.pending.size() <= kMaxLineBytes) {
                    // The view points into pending, which is cleared below, so a handler must copy
                    // what it wants to keep.
                    onLine(peer.pending);
                    ++lines;
                } else {
                    refuse(peer);
                }
            }
            peer.pending.clear();
            peer.skipping = false;
        }
    }
}

void HostSocket::refuse(Peer& peer) {
    engine::log::warning("host socket: a line over " + std::to_string(kMaxLineBytes) + " bytes is refused");
    peer.pending.clear();
    peer.skipping = true;
}

std::size_t HostSocket::poll(const LineHandler& onLine) {
    if (listenFd_ < 0)
        return 0;
    accept();
    std::size_t lines = 0;
    for (std::size_t i = 0; i < peers_.size();) {
        if (read(peers_[i], onLine, lines)) {
            ++i;
            continue;
        }
        ::close(peers_[i].fd);
        // Erasing moves the next peer to index i, so i is not advanced.
        peers_.erase(peers_.begin() + std::ptrdiff_t(i));
    }
    return lines;
}

void HostSocketListener::Update() {
    if (socket_)
        socket_->poll(deliver_);
}

} // namespace host
