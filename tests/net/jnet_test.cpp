// The TCP client over real sockets: a listener on 127.0.0.1 inside each test, frames driven by the test
// world, socket completions awaited with bounded polling.
#include "net/Jnet.h"
#include "net/NumberFormat.h"
#include "platform/engine/testkit/TestKit.h"
#include "support/LoopbackServer.h"

#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

// What the server must receive for one line: "_L=", the frame's length high byte first, "&", the line.
std::string frameOf(const std::string& line) {
    // The length counts the whole frame, not just the line: three bytes of "_L=", two length bytes
    // and one "&" make the 6. "CMD=SYN\n" has 8 bytes, so its frame is 14 bytes long and its
    // length bytes are 0x00 0x0E.
    std::size_t length = line.size() + 6;
    // Starting from a std::string keeps a zero high byte as a real character in the result. Two
    // bytes hold lengths up to 65535, so this helper only suits lines of at most 65529 bytes.
    return std::string("_L=") + static_cast<char>(length >> 8) + static_cast<char>(length & 0xFF) + "&" +
           line;
}

// Each test gets its own listener, world and client. The declaration order matters: net's
// initializer needs both the server's port and the world, and destruction runs in reverse, so the
// world goes before the listener it talks to.
class Client : public ::testing::Test {
protected:
    nettest::LoopbackServer server;
    engine::testkit::TestWorld kit;
    // A reference member has to be bound at initialization, so a lambda creates the component and
    // points it at the listener in one expression. No frame has run yet, so a test may still
    // change the address before the first attempt.
    Jnet& net = [this]() -> Jnet& {
        Jnet& n = kit.world().createObject("MainDataFile").addComponent<Jnet>();
        n.setServer("127.0.0.1", server.port());
        return n;
    }();

    // The answer is whether the condition was met, so callers have to check it. They use
    // ASSERT_TRUE where the following lines would make no sense without it.
    bool until(const std::function<bool()>& done) { return nettest::stepUntil(kit, done); }
    // Frames with room for the socket thread, where nothing is awaited.
    void settle(int frames = 30) {
        // The thirty default frames sleep at least 1 ms each, so at least 30 ms pass. That gives
        // bytes time to arrive but proves nothing about them, which is why checks after it must
        // also hold if nothing has come yet.
        for (int i = 0; i < frames; ++i) {
            kit.step();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    // Connects through a queued keep-alive and waits until the server has it on connection 0.
    void connectFirst() {
        // The frame sent here stays in server.received(0), so later byte counts on this connection
        // include its 14 bytes. An ASSERT in a helper only leaves the helper, so the calling test
        // continues after a failure here.
        net.Send(std::string("CMD=SYN\n"));
        ASSERT_TRUE(until([&] { return server.received(0) == frameOf("CMD=SYN\n"); }));
        ASSERT_EQ(net.type(), CONNTYPE::CONNECTED);
    }
};

TEST_F(Client, ALineQueuedWhileDisconnectedGoesOutOnceConnected) {
    Jstring request;
    request.setCMD("RRGP");
    request.AddData("GID", "qz_zelvaran");
    request.AddData("NATION", "English");
    request.AddDataInt("TID", 1);
    request.AddDataInt("STT", 0);
    request.AddData("VER", "1.0.0");
    request.AddDataInt("DID", 1);
    request.AddDataInt("UID", 0);
    request.AddDataInt("OID", 0);
    request.AddData("MAX", "10");
    net.Send(request);
    // This line has 87 bytes with its newline. Adding the 6 bytes of framing gives 93, which is
    // the size awaited below and the 0x5D in the expected header.
    const std::string line =
        "CMD=RRGP&GID=qz_zelvaran&NATION=English&TID=1&STT=0&VER=1.0.0&DID=1&UID=0&OID=0&MAX=10\n";
    // Send only queues: the line is still there, newline added, until a frame is stepped.
    EXPECT_EQ(net.sendData.lines(), Lines{line});
    EXPECT_TRUE(kit.logged("start net"));

    kit.step();
    EXPECT_TRUE(kit.logged("conn start/DISCONNECT / 1"));
    // isConnect already holds after the one step that started the attempt, before the test has
    // waited for CONNECTED. It is thus a weaker statement than type() being CONNECTED.
    EXPECT_TRUE(net.isConnect());
    // The flag is updated inside the polled condition, so the queue is looked at throughout the
    // connecting phase and not just at its end.
    bool sentEarly = false;
    ASSERT_TRUE(until([&] {
        if (net.type() != CONNTYPE::CONNECTED && net.sendData.count() != 1)
            sentEarly = true;
        return server.received(0).size() >= 93;
    }));
    EXPECT_FALSE(sentEarly) << "the line leaves the queue only once connected";
    // The explicit size 6 is needed because the header contains a zero byte, at which a plain
    // string literal would be cut off.
    EXPECT_EQ(server.received(0), std::string("\x5F\x4C\x3D\x00\x5D\x26", 6) + line);
    EXPECT_TRUE(net.sendData.empty());
    EXPECT_EQ(server.accepted(), 1u);
    EXPECT_EQ(net.tryCount(), 0);
    // rfind with position 0 can only match at the start, so this is a prefix test. The local port
    // after the colon differs from run to run and is left open.
    EXPECT_EQ(net.myip().rfind("127.0.0.1:", 0), 0u) << net.myip();
    EXPECT_TRUE(kit.logged("MYIP =" + net.myip()));
    EXPECT_TRUE(kit.logged("conn done/CONNECTED"));
}

// A frame sends at most one queued line, so two messages need two steps. After the first step one
// line is left, after the second none, and the server sees them in the order queued.
TEST_F(Client, TwoQueuedMessagesGoOutInTwoConsecutiveFramesInOrder) {
    connectFirst();
    Jstring cid;
    cid.setCMD("CID");
    cid.AddData("GID", "qz_zelvaran");
    cid.AddData("VER", "1.0.0");
    net.Send(cid);
    // The name's single character takes three bytes, so the line has 17 bytes and its frame 23.
    // Counting characters would give 21 and a wrong length field.
    net.Send(std::string("CMD=RRS&NAME=\xEA\xB0\x80\n")); // a multi-byte name: lengths are bytes
    kit.step();
    EXPECT_EQ(net.sendData.count(), 1u);
    kit.step();
    EXPECT_TRUE(net.sendData.empty());
    const std::string expected = frameOf("CMD=SYN\n") + frameOf("CMD=CID&GID=qz_zelvaran&VER=1.0.0\n") +
                                 frameOf("CMD=RRS&NAME=\xEA\xB0\x80\n");
    EXPECT_TRUE(until([&] { return server.received(0).size() >= expected.size(); }));
    EXPECT_EQ(server.received(0), expected);
}

// TCP keeps no message boundaries, so the client must hold an unfinished tail until its newline
// arrives. The cases split a key, a multi-byte character, and a write that ends one line and
// begins another.
TEST_F(Client, ReceivedBytesBecomeWholeLinesHoweverTheyAreSplit) {
    connectFirst();
    struct Case {
        std::vector<std::string> writes; // each written on its own, with frames in between
        Lines lines;
    };
    const Case cases[] = {
        {{"CMD=CID&UID=7\nCMD=RRS\n"}, {"CMD=CID&UID=7", "CMD=RRS"}},
        {{"CMD=CI", "D&UID=7\n"}, {"CMD=CID&UID=7"}},
        {{"CMD=NOT&TXT=\xEA", "\xB0\x80\n"}, {"CMD=NOT&TXT=\xEA\xB0\x80"}}, // split inside a character
        {{"CMD=A\nCMD=", "B\n"}, {"CMD=A", "CMD=B"}},
    };
    for (const Case& c : cases) {
        // All writes but the last are followed by frames, so that the client can read each piece
        // by itself instead of finding them joined.
        for (std::size_t i = 0; i + 1 < c.writes.size(); ++i) {
            server.send(0, c.writes[i]);
            settle();
        }
        if (c.writes.size() > 1) {
            // Before the last write, at most the lines already ended may be queued: one for
            // "CMD=A\nCMD=", none for "CMD=CI". It is an upper bound because the bytes may not
            // have arrived yet.
            EXPECT_LE(net.rcvData.count(), c.lines.size() - 1) << "an unfinished line is not queued";
        }
        server.send(0, c.writes.back());
        EXPECT_TRUE(until([&] { return net.rcvData.count() >= c.lines.size(); }));
        EXPECT_EQ(net.rcvData.lines(), c.lines);
        // The cases share one connection, so each must leave the queue empty or the next
        // comparison would see its lines.
        net.rcvData.clear();
    }
}

// An overlong line costs only itself. The receiver skips to the next newline and still delivers
// "CMD=OK", and the sender drops the line before writing any of it, so the server never sees a
// broken frame.
TEST_F(Client, OverlongLinesAreDroppedBothWaysAndTheClientCarriesOn) {
    connectFirst();
    server.send(0, std::string(70000, 'x') + "\nCMD=OK\n");
    EXPECT_TRUE(until([&] { return !net.rcvData.empty(); }));
    EXPECT_EQ(net.rcvData.lines(), Lines{"CMD=OK"});
    EXPECT_TRUE(kit.loggedProblem("rcv drop/line over 65536 bytes"));

    // With its newline and the framing this would be 70007 bytes, more than the 65535 that two
    // length bytes can express.
    net.Send(std::string(70000, 'y') + "\n"); // its length would not fit the frame
    net.Send(std::string("CMD=SYN\n"));
    // 28 is two keep-alive frames of 14 bytes, the one from connectFirst and this one, so nothing
    // of the dropped line may lie between them.
    EXPECT_TRUE(until([&] { return server.received(0).size() >= 28; }));
    EXPECT_EQ(server.received(0), frameOf("CMD=SYN\n") + frameOf("CMD=SYN\n"));
    EXPECT_TRUE(kit.loggedProblem("send drop/frame over 65535 bytes"));
    EXPECT_EQ(net.type(), CONNTYPE::CONNECTED);
}

TEST_F(Client, EmptyLinesAreSkippedAndAServerThatFloodsTheQueueIsDropped) {
    // The world and its handlers outlive the test body, so the handler shares ownership of the
    // counter instead of referring to a local. It is atomic because events can be raised on the
    // socket thread.
    auto failures = std::make_shared<std::atomic<int>>(0);
    net.rcvEvt.MyRealEvent.add(
        [failures](engine::EngineObject*, const NetEventArgs& e) { *failures += e.mState; });
    connectFirst();
    // About a million bare newlines come before the one real line. If they took up queue places,
    // they would reach the limit and get the connection dropped.
    server.send(0, std::string(1 << 20, '\n') + "CMD=NOT&TXT=a\n");
    ASSERT_TRUE(until([&] { return !net.rcvData.empty(); }));
    EXPECT_EQ(net.rcvData.lines(), Lines{"CMD=NOT&TXT=a"}) << "an empty line carries no message";
    EXPECT_EQ(net.type(), CONNTYPE::CONNECTED);

    // Nothing takes lines out during this test, so the 20000 lines run into kMaxReceivedLines. The
    // client then disconnects, keeps what it had queued and raises a single failure event.
    std::string flood;
    for (int i = 0; i < 20000; ++i)
        flood += "CMD=NOT&TXT=" + std::to_string(i) + "\n";
    server.send(0, flood);
    EXPECT_TRUE(until([&] { return server.peerClosed(0); })) << "the flooding server is dropped";
    const Lines kept = net.rcvData.lines();
    EXPECT_EQ(kept.size(), Jnet::kMaxReceivedLines);
    ASSERT_GE(kept.size(), 2u);
    // Index 0 still holds "CMD=NOT&TXT=a" from the first half, so the flood's own first line is at
    // index 1.
    EXPECT_EQ(kept[1], "CMD=NOT&TXT=0") << "what came first stays, in order";
    EXPECT_TRUE(kit.loggedProblem("rcv flood/"));
    EXPECT_EQ(net.type(), CONNTYPE::DISCONNECT);
    EXPECT_EQ(*failures, 1);
}

// While connected, Connect answers whether the client is connected to the address asked for.
// Another address gives false and leaves socket, IP and PORT as they were; the current address
// gives true without opening a second connection.
TEST_F(Client, ConnectToAnotherServerWhileConnectedKeepsTheConnection) {
    connectFirst();
    const NetConnection* before = net.getSock();
    ASSERT_NE(before, nullptr);
    EXPECT_FALSE(net.Connect("a", 1));
    EXPECT_EQ(net.getSock(), before);
    EXPECT_EQ(net.IP, "127.0.0.1");
    EXPECT_EQ(net.PORT, server.port());
    EXPECT_TRUE(net.Connect("127.0.0.1", server.port()));
    EXPECT_EQ(net.getSock(), before);
    net.Send(std::string("CMD=SYN\n"));
    EXPECT_TRUE(until([&] { return server.received(0).size() >= 28; }));
    EXPECT_EQ(server.accepted(), 1u);
}

// Disconnect gives up the socket but neither queue. Received lines can still be handled, and a
// line not yet sent makes the next frame connect again and goes out there.
TEST_F(Client, QueuesKeepTheirContentsAcrossDisconnect) {
    connectFirst();
    server.send(0, "CMD=NOT&TXT=hello\n");
    ASSERT_TRUE(until([&] { return !net.rcvData.empty(); }));
    // No frame is stepped between this call and Disconnect, so the line is certain to be still
    // queued.
    net.Send(std::string("CMD=RRS\n"));
    // connectFirst has already logged "conn start/DISCONNECT / 1". Without clearing, the check
    // after the reconnect would be met by that old entry.
    kit.clearLogs();
    net.Disconnect();
    EXPECT_TRUE(kit.logged("DisConnect"));
    EXPECT_EQ(net.type(), CONNTYPE::DISCONNECT);
    EXPECT_EQ(net.getSock(), nullptr);
    EXPECT_EQ(net.rcvData.lines(), Lines{"CMD=NOT&TXT=hello"});
    EXPECT_EQ(net.sendData.lines(), Lines{"CMD=RRS\n"});
    EXPECT_TRUE(until([&] { return server.peerClosed(0); }));

    kit.step();
    EXPECT_TRUE(kit.logged("conn start/DISCONNECT / 1"));
    // The listener numbers connections in the order accepted, so the client's second socket is
    // connection 1.
    EXPECT_TRUE(until([&] { return server.received(1) == frameOf("CMD=RRS\n"); }));
    EXPECT_EQ(net.rcvData.lines(), Lines{"CMD=NOT&TXT=hello"});
}

// A close by the server is an ordinary end, not a failure. The line sent just before it must still
// be delivered, and the failure counter stays at 0 even though the waiting line raises receive
// events, since those carry state 0.
TEST_F(Client, TheServerClosingTheConnectionDisconnectsWithoutAnEvent) {
    auto failures = std::make_shared<std::atomic<int>>(0);
    net.rcvEvt.MyRealEvent.add(
        [failures](engine::EngineObject*, const NetEventArgs& e) { *failures += e.mState; });
    connectFirst();
    server.send(0, "CMD=RRS\n");
    server.close(0);
    EXPECT_TRUE(until([&] { return net.type() == CONNTYPE::DISCONNECT && net.getSock() == nullptr; }));
    EXPECT_TRUE(kit.logged("DisConnect"));
    EXPECT_EQ(net.rcvData.lines(), Lines{"CMD=RRS"});
    EXPECT_EQ(*failures, 0);

    // The client is not stuck after the close: a newly queued line is enough to open connection 1.
    net.Send(std::string("CMD=SYN\n"));
    EXPECT_TRUE(until([&] { return server.received(1) == frameOf("CMD=SYN\n"); }));
}

// A failed attempt keeps the line queued, and the waiting line triggers the next attempt. tryCount
// grows with each attempt and returns to 0 once one succeeds.
TEST_F(Client, ARefusedConnectionIsRetriedEveryFrameWhileALineWaits) {
    auto failures = std::make_shared<std::atomic<int>>(0);
    net.connEvt.MyRealEvent.add(
        [failures](engine::EngineObject*, const NetEventArgs& e) { *failures += e.mState; });
    net.PORT = nettest::closedPort();
    net.Send(std::string("CMD=SYN\n"));
    ASSERT_TRUE(until([&] { return net.tryCount() >= 3; }));
    EXPECT_TRUE(kit.logged("conn start/DISCONNECT / 2"));
    EXPECT_TRUE(kit.loggedProblem("127.0.0.1conn error/"));
    // The third attempt may still be under way when the wait ends, so only two failures are
    // certain.
    EXPECT_GE(*failures, 2);
    EXPECT_EQ(net.sendData.count(), 1u);

    // The field is read anew by each attempt, so changing it between frames redirects the next
    // retry.
    net.PORT = server.port();
    EXPECT_TRUE(until([&] { return server.received(0) == frameOf("CMD=SYN\n"); }));
    EXPECT_EQ(net.tryCount(), 0);
    EXPECT_TRUE(net.sendData.empty());
}

// Port 70000 is above 65535, so the attempt fails before any socket work is pending. No frame is
// stepped: the return value, the state, the log line and the one failure event are all there when
// Connect returns.
TEST_F(Client, AnAttemptThatCannotStartFailsAtOnce) {
    auto failures = std::make_shared<std::atomic<int>>(0);
    net.connEvt.MyRealEvent.add(
        [failures](engine::EngineObject*, const NetEventArgs& e) { *failures += e.mState; });
    net.PORT = 70000;
    EXPECT_FALSE(net.Connect());
    EXPECT_EQ(net.type(), CONNTYPE::DISCONNECT);
    EXPECT_TRUE(kit.loggedProblem("sock error/invalid port 70000"));
    EXPECT_EQ(*failures, 1);
}

// Holds the socket thread inside a handler until opened (or five seconds pass).
struct Gate {
    // entered is set by the held thread and tells the test that it has arrived; open is set by the
    // test to let it go. Both are atomic as they cross threads. The deadline keeps a failed test,
    // which may never open the gate, from blocking the socket thread for good.
    std::atomic<bool> entered{false}, open{false};
    void hold() {
        entered = true;
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!open && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
};

// The order of steps is what forces the race: each until before a gate is opened or a socket
// released makes sure that the late completion is really pending by then.
TEST_F(Client, ACompletionOfAReleasedSocketTouchesNeitherTheNewConnectionNorTheQueues) {
    // The socket thread is held (inside a raw send's completion) while the first connect is made and the
    // server's line arrives, so that socket's first receive completes at once, with data; then held again
    // inside that connect's event while the test releases the socket and starts another one. Both late
    // completions, the rest of the connect and the receive with data, must come to nothing.
    auto idle = std::make_shared<Gate>();
    // The gates are shared because a handler may still be inside hold when a failed assertion ends
    // the test body.
    auto inConnect = std::make_shared<Gate>();
    auto first = std::make_shared<std::atomic<bool>>(true);
    net.connEvt.MyRealEvent.add([inConnect, first](engine::EngineObject*, const NetEventArgs& e) {
        // exchange lets only the first successful connect through to the gate. The second connect,
        // to the other server, finds false and is not held up.
        if (e.mState == 0 && first->exchange(false))
            inConnect->hold();
    });
    nettest::LoopbackServer other;
    // The send carries no data; it is only a way to run code on the socket thread and so occupy it
    // before any connection is attempted.
    net.SendOnly({}, [idle](std::error_code, std::size_t) { idle->hold(); });
    ASSERT_TRUE(until([&] { return idle->entered.load(); }));
    net.Send(std::string("CMD=SYN\n"));
    // The listener can accept while the client's socket thread is held, so the connection exists
    // although the client has not yet processed its completion.
    ASSERT_TRUE(until([&] { return server.accepted() == 1; }));
    server.send(0, "CMD=OLD\n");
    // "CMD=OLD\n" has 8 bytes, so the whole line has been written before the client is let go.
    ASSERT_TRUE(until([&] { return server.written(0) == 8; }));
    idle->open = true;
    ASSERT_TRUE(until([&] { return inConnect->entered.load(); }));
    // The first socket is released in the middle of its own connect event. Once the gate opens,
    // the rest of that completion must notice that its socket is no longer the current one.
    net.Disconnect();
    net.setServer("127.0.0.1", other.port());
    kit.step(); // the line still waits: a new attempt, to the other server
    EXPECT_TRUE(kit.logged("conn start/DISCONNECT / 2"));
    inConnect->open = true;

    EXPECT_TRUE(until([&] { return other.received(0) == frameOf("CMD=SYN\n"); }));
    other.send(0, "CMD=NEW\n");
    EXPECT_TRUE(until([&] { return !net.rcvData.empty(); }));
    EXPECT_EQ(net.rcvData.lines(), Lines{"CMD=NEW"});
    EXPECT_EQ(kit.loggedCount("conn done/CONNECTED"), 1u) << "only the new socket connected";
    EXPECT_TRUE(until([&] { return server.peerClosed(0); }));
    // The queued line was never written to the first server: it stayed in the queue and went to
    // the other one.
    EXPECT_EQ(server.received(0), "");
}

// The event signals that lines are waiting, not that one has arrived. Two lines raise it once in a
// frame, and it comes again in the next frame because nobody took them.
TEST_F(Client, TheReceiveEventIsRaisedOncePerFrameWhileLinesWait) {
    struct Seen {
        int calls = 0;
        engine::EngineObject* sender = nullptr;
        int state = -1;
    };
    auto seen = std::make_shared<Seen>();
    net.rcvEvt.MyEvent().add([seen](engine::EngineObject* o, const NetEventArgs& e) {
        ++seen->calls;
        // The sender is stored only if the argument and mObject agree, so comparing it with &net
        // checks both at once.
        seen->sender = e.mObject == o ? o : nullptr;
        seen->state = e.mState;
    });
    kit.step();
    EXPECT_EQ(seen->calls, 0);
    net.rcvData.push("CMD=A");
    net.rcvData.push("CMD=B");
    kit.step();
    EXPECT_EQ(seen->calls, 1);
    EXPECT_EQ(seen->sender, &net);
    EXPECT_EQ(seen->state, 0);
    kit.step();
    EXPECT_EQ(seen->calls, 2) << "the lines still wait";
    net.rcvEvt.RemoveAllEvents();
    kit.step();
    EXPECT_EQ(seen->calls, 2);
}

// A handler that throws must not take the rest of the frame with it. Because the line leaves the
// queue before it is parsed, the bad message is not met again in the next frame.
TEST_F(Client, ABadNumberStopsOnlyTheHandlingOfThatMessage) {
    int handled = 0;
    net.rcvEvt.MyEvent().add([this, &handled](engine::EngineObject*, const NetEventArgs& e) {
        if (e.mState != 0)
            return;
        Jstring reply(net.rcvData.takeOldest().value_or(""));
        reply.getParamInt("UID"); // throws for "x"
        ++handled;
    });
    // With nobody listening the keep-alive cannot be sent, but the attempt is logged, and that
    // shows the send step was reached.
    net.PORT = nettest::closedPort();
    net.rcvData.push("CMD=CID&UID=x");
    net.Send(std::string("CMD=SYN\n"));
    kit.step();
    EXPECT_EQ(handled, 0);
    EXPECT_TRUE(net.rcvData.empty()) << "the line was taken before the failure";
    EXPECT_TRUE(kit.loggedProblem("not a decimal 32-bit integer"));
    EXPECT_TRUE(kit.logged("conn start/DISCONNECT / 1")) << "the frame's send step still ran";
    net.rcvData.push("CMD=CID&UID=7");
    kit.step();
    EXPECT_EQ(handled, 1);
    // The handler refers to the local variable handled, while the client lives on until the
    // fixture is destroyed, so it has to be removed here.
    net.rcvEvt.RemoveAllEvents();
}

// Frames last 0.25 s, so an interval of 1 s takes four of them. With the extra frame while not
// connected, the lines appear in frames 5 and 10. The closed port keeps them from being sent, so
// the queue's count shows how many were made.
TEST(KeepAlive, QueuesASynEveryIntervalAndOneFrameLaterWhenNotConnected) {
    engine::testkit::TestWorld kit(0.25f);
    Jnet& net = kit.world().createObject("MainDataFile").addComponent<Jnet>();
    net.setServer("127.0.0.1", nettest::closedPort());
    net.startRoutine(net.SendSYN(1.0f));
    kit.step(4); // the wait ends in frame 4; not connected, so one frame more
    EXPECT_TRUE(net.sendData.empty());
    kit.step();
    EXPECT_EQ(net.sendData.lines(), Lines{"CMD=SYN\n"});
    // The attempt starts in the same frame that queues the line, so the routine runs ahead of that
    // frame's send step.
    EXPECT_TRUE(kit.logged("conn start/DISCONNECT / 1"));
    kit.step(4);
    EXPECT_EQ(net.sendData.count(), 1u) << "the next one is a whole interval later";
    kit.step();
    EXPECT_EQ(net.sendData.count(), 2u);
}

} // namespace
