// The host socket with real peers: lines in order, carriage returns, garbage, peers that leave mid-line,
// over-long lines, the socket file's permissions and the paths it refuses.
#include "platform/engine/testkit/TempDir.h"
#include "platform/engine/testkit/TestKit.h"
#include "platform/host/HostSocket.h"

#include <chrono>
#include <gtest/gtest.h>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using engine::testkit::TempDir;

// One connected peer; closes on destruction.
class Peer {
public:
    // The outcome is stored rather than asserted, so a test can also expect a refused connection.
    // A Unix stream connect succeeds once the listener has queued it, so connected() does not mean
    // that the host has accepted the peer.
    explicit Peer(const std::filesystem::path& path) {
        fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un a{};
        a.sun_family = AF_UNIX;
        std::snprintf(a.sun_path, sizeof a.sun_path, "%s", path.c_str());
        connected_ = fd_ >= 0 && ::connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    }
    ~Peer() { close(); }
    bool connected() const { return connected_; }
    void send(std::string_view bytes) {
        while (!bytes.empty()) {
            // The kernel may take only part of the bytes, so the loop sends the rest. MSG_NOSIGNAL
            // turns a write to a closed connection into an error return; without it SIGPIPE would
            // end the test process.
            const ssize_t n = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
            if (n <= 0)
                return;
            bytes.remove_prefix(std::size_t(n));
        }
    }
    void close() {
        if (fd_ >= 0)
            ::close(fd_);
        // Makes a second close harmless, since the destructor calls close() again.
        fd_ = -1;
    }

private:
    int fd_ = -1;
    bool connected_ = false;
};

struct SocketFixture {
    SocketFixture() { EXPECT_TRUE(socket.open(path)) << socket.error(); }
    // Polls until `count` lines have come or a bounded wait is over.
    void pollFor(std::size_t count) {
        // Sleeps for at most 400 × 5 ms = 2 s. Running out of time is no failure here; the
        // caller's own checks must notice the missing lines. One poll may bring more than count
        // lines.
        for (int i = 0; i < 400 && lines.size() < count; ++i) {
            socket.poll([this](std::string_view l) { lines.emplace_back(l); });
            if (lines.size() < count)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    // Polls a few more times, for what must not come.
    void settle() {
        for (int i = 0; i < 20; ++i) {
            socket.poll([this](std::string_view l) { lines.emplace_back(l); });
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }

    // The order of the members matters: the log capture comes first so that it spans everything
    // the socket does, and the socket is destroyed before the folder that holds its file.
    engine::testkit::LogCapture logs;
    TempDir dir{"zel-host"};
    std::filesystem::path path = dir / "host.sock";
    host::HostSocket socket;
    std::vector<std::string> lines;
};

TEST(HostSocket, HandsOnWholeLinesInOrderFromEveryPeer) {
    SocketFixture f;
    Peer a(f.path), b(f.path);
    ASSERT_TRUE(a.connected());
    ASSERT_TRUE(b.connected());
    // The second command is cut after "CMD=" and completed by the next send, so the host must keep
    // the piece for this peer. Waiting after each send also fixes the order in which lines from a
    // and b arrive. The carriage return is dropped, and the empty line counts as a line.
    a.send("CMD=SET&UID=1\nCMD=");
    f.pollFor(1);
    a.send("LCK&LOCK=1\r\n");
    f.pollFor(2);
    b.send("AV_HIDE\n\n");
    f.pollFor(4);
    EXPECT_EQ(f.lines, (std::vector<std::string>{"CMD=SET&UID=1", "CMD=LCK&LOCK=1", "AV_HIDE", ""}));
    EXPECT_EQ(f.socket.peers(), 2u);
}

TEST(HostSocket, GarbageArrivesAsLinesAndNothingElse) {
    SocketFixture f;
    Peer p(f.path);
    // The length is passed explicitly because the third byte is zero, where a plain C string would
    // end.
    const std::string garbage("\xff\xfe\x00\x01=&&==\x1b[2J", 12);
    p.send(garbage + "\n");
    f.pollFor(1);
    ASSERT_EQ(f.lines.size(), 1u);
    EXPECT_EQ(f.lines[0], garbage);
}

TEST(HostSocket, APeerThatLeavesMidLineLosesThatLineOnly) {
    SocketFixture f;
    {
        Peer p(f.path);
        p.send("CMD=SET&UID=5\nCMD=ADG&LC");
        f.pollFor(1);
    }
    // The peer closed at the end of the block, and the host finds out only by polling.
    f.settle();
    EXPECT_EQ(f.lines, (std::vector<std::string>{"CMD=SET&UID=5"}));
    EXPECT_EQ(f.socket.peers(), 0u);
    EXPECT_EQ(f.logs.count(engine::LogLevel::Warning), 1u);
    EXPECT_TRUE(engine::log::wasCaptured(
        "host socket: a peer left in the middle of a line; its 10 bytes are dropped"));
    Peer next(f.path); // the socket still listens
    next.send("AV_UNHIDE\n");
    // lines still holds the one from the first peer, so the target is the total of 2.
    f.pollFor(2);
    EXPECT_EQ(f.lines.back(), "AV_UNHIDE");
}

TEST(HostSocket, LinesOverTheLimitAreRefusedAndTheNextOnesStillCome) {
    struct Case {
        std::string name;
        std::size_t bytes;
        bool crlf;
        bool accepted;
        int chunk; // bytes per send; 0: all at once
    };
    // The limit counts neither the line feed nor a carriage return before it: a line of exactly
    // kMaxLineBytes passes with "\r\n", and one byte more is refused with either ending.
    const Case cases[] = {
        {"at the limit", host::kMaxLineBytes, false, true, 0},
        {"at the limit with CR", host::kMaxLineBytes, true, true, 0},
        {"one over", host::kMaxLineBytes + 1, false, false, 0},
        {"one over with CR", host::kMaxLineBytes + 1, true, false, 0},
        {"far over, in pieces", host::kMaxLineBytes * 5, false, false, 1000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SocketFixture f;
        Peer p(f.path);
        const std::string line(c.bytes, 'x');
        const std::string sent = line + (c.crlf ? "\r\n" : "\n") + "AV_HIDE\n";
        if (c.chunk == 0) {
            p.send(sent);
        } else {
            // Sender and host share this thread, so polling after each piece keeps the socket
            // buffer from filling up and blocking send. At a limit of 4096 the last case is 20,489
            // bytes, sent in 21 pieces.
            for (std::size_t at = 0; at < sent.size(); at += std::size_t(c.chunk)) {
                p.send(std::string_view(sent).substr(at, std::size_t(c.chunk)));
                f.socket.poll([&](std::string_view l) { f.lines.emplace_back(l); });
            }
        }
        f.pollFor(c.accepted ? 2 : 1);
        f.settle();
        if (c.accepted)
            EXPECT_EQ(f.lines, (std::vector<std::string>{line, "AV_HIDE"}));
        else
            EXPECT_EQ(f.lines, (std::vector<std::string>{"AV_HIDE"}));
        // One refusal per line, however many pieces it came in. The expected text spells the limit
        // out, so it has to change along with the message.
        EXPECT_EQ(engine::log::countCaptured("host socket: a line over 4096 bytes is refused"),
                  c.accepted ? 0u : 1u);
    }
}

TEST(HostSocket, TheSocketFileIsTheOwnersOnlyAndGoesWithTheSocket) {
    SocketFixture f;
    struct stat s {};
    ASSERT_EQ(::stat(f.path.c_str(), &s), 0);
    EXPECT_TRUE(S_ISSOCK(s.st_mode));
    // The mask removes the file type bits and leaves the permissions: read and write for the
    // owner, nothing for others.
    EXPECT_EQ(s.st_mode & 0777, 0600u);
    EXPECT_EQ(s.st_uid, ::getuid());
    f.socket.close();
    EXPECT_FALSE(std::filesystem::exists(f.path));
    EXPECT_FALSE(Peer(f.path).connected());
}

TEST(HostSocket, ReplacesAStaleSocketButRefusesOtherFilesAndLongPaths) {
    TempDir dir{"zel-host"};
    {
        host::HostSocket first;
        ASSERT_TRUE(first.open(dir / "stale.sock"));
        // A crashed run leaves its socket file behind: simulated by another socket bound there.
        host::HostSocket second;
        EXPECT_TRUE(second.open(dir / "stale.sock")) << second.error();
    }
    const std::filesystem::path file = dir.write("notes.txt", "keep me");
    host::HostSocket onFile;
    EXPECT_FALSE(onFile.open(file));
    EXPECT_FALSE(onFile.listening());
    EXPECT_NE(onFile.error().find("not a socket"), std::string::npos);
    // "keep me" is 7 bytes, so the refused open neither removed nor emptied the file.
    EXPECT_EQ(std::filesystem::file_size(file), 7u);
    host::HostSocket tooLong;
    // 200 characters are a valid file name on Linux, but do not fit the 108 bytes of a socket
    // address path.
    EXPECT_FALSE(tooLong.open(dir / std::string(200, 'a')));
    EXPECT_NE(tooLong.error().find("too long"), std::string::npos);
    host::HostSocket noFolder;
    EXPECT_FALSE(noFolder.open(dir / "missing" / "h.sock"));
    // Polling a socket that failed to open must return 0 and never call the handler.
    EXPECT_EQ(noFolder.poll([](std::string_view) { FAIL(); }), 0u);
}

TEST(HostSocket, PeersBeyondTheLimitAreTurnedAway) {
    SocketFixture f;
    // Held by pointer because a growing vector would copy plain Peer objects, and destroying the
    // old ones would close descriptors the copies still use.
    std::vector<std::unique_ptr<Peer>> peers;
    for (std::size_t i = 0; i < host::kMaxPeers + 3; ++i) {
        peers.push_back(std::make_unique<Peer>(f.path));
        f.settle(); // accepted as they come: a full backlog would hold the next connect
    }
    // A peer over the limit may still see its connect succeed, so the test checks the host's count
    // and its log instead. The first peer must go on working afterwards.
    EXPECT_EQ(f.socket.peers(), host::kMaxPeers);
    EXPECT_EQ(engine::log::countCaptured("host socket: too many peers, one refused"), 3u);
    peers.front()->send("AV_HIDE\n");
    f.pollFor(1);
    EXPECT_EQ(f.lines, (std::vector<std::string>{"AV_HIDE"}));
}

TEST(HostSocketListener, DeliversEachFramesLines) {
    engine::testkit::TestWorld kit;
    TempDir dir{"zel-host"};
    auto socket = std::make_unique<host::HostSocket>();
    ASSERT_TRUE(socket->open(dir / "h.sock"));
    std::vector<std::string> got;
    // The listener takes over the socket, so it has to be opened before the move. From then on
    // only kit.step() drives the polling.
    kit.world()
        .createObject("HostSocket")
        .addComponent<host::HostSocketListener>(std::move(socket),
                                                [&](std::string_view l) { got.emplace_back(l); });
    Peer p(dir / "h.sock");
    p.send("CMD=XUX&TXT=hi\n");
    // Waits about 1 s at most; if nothing comes, the comparison below fails.
    for (int i = 0; i < 200 && got.empty(); ++i) {
        kit.step();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(got, (std::vector<std::string>{"CMD=XUX&TXT=hi"}));
}

} // namespace
