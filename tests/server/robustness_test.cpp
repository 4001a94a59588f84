// What a client can get wrong, over real sockets: broken frames close only their own connection, bad
// values get an error and store nothing, texts are checked and cut, frames may come split or packed, idle
// connections and slow frames are closed, floods of frames close their connection and leave the log
// short, boards exist only for configured games, and at the connection limit those that sent nothing make
// room. After each, others are served.
#include "server/Reply.h"
#include "support/ServerTestKit.h"

#include <chrono>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace servertest;

// The length goes out high byte first, and is whatever the caller claims, not the size of the
// content, so a test can make the header lie. The header takes 6 bytes: three for the prefix, two
// for the length and one for the ampersand. An honest frame of n content bytes therefore claims n
// + 6.
std::string frameWithLength(std::size_t length, const std::string& content) {
    return std::string("_L=") + char(length >> 8) + char(length & 0xFF) + "&" + content;
}

// Each test edits config first, then calls start(), then talks to the server through real
// connections. Members are destroyed in reverse order, so the server goes before the config, the
// clock and the folder that holds its database.
class Robustness : public ::testing::Test {
protected:
    // Must stay above config, whose initializer asks it for the path of the database file.
    TempDir dir;
    // No test here moves this clock; the timeout tests wait in real time.
    server::ManualClock clock{utcMs(2024, 5, 10, 12)};
    server::Config config = testConfig(dir.path() / "ranking.db");
    std::unique_ptr<RunningServer> server;

    // The config counts as it stands at this call. To restart, reset the server first: the
    // assignment builds the new one before it destroys the old, and both would want the same
    // database file.
    void start() { server = std::make_unique<RunningServer>(config, clock); }
    // Valid only after start(); before that, or after a reset, the pointer is null.
    std::uint16_t port() const { return server->port(); }

    // The server still serves a fresh connection.
    void expectServing() {
        TestClient fresh(port());
        // A request that names id 1 gets 1 back however many ids were issued meanwhile, while
        // cidLine() without an id draws a new one each time. That keeps the expected reply the
        // same at every point of a test.
        EXPECT_EQ(fresh.request(cidLine(1)), "CMD=CID&UID=1") << "a new connection is served";
    }
};

TEST_F(Robustness, ABrokenFrameClosesOnlyItsConnection) {
    start();
    TestClient bystander(port());
    ASSERT_EQ(bystander.request(cidLine()), "CMD=CID&UID=1");
    struct Case {
        const char* name;
        std::string bytes;
    };
    // Each entry breaks one thing. The 1025-byte frame is honest about its length (6 + 1018 + 1),
    // so only its size can be refused. The x bytes after a line supply more input, so that the
    // server is not simply left waiting for the claimed 60 bytes. Strings with zero bytes are
    // given a count, since construction from a plain literal would stop at the first zero.
    const Case cases[] = {
        {"wrong prefix", "_X=" + frameOf("CMD=SYN").substr(3)},
        {"plain text", "CMD=CID&GID=qz_zelvaran\n"},
        {"length below the smallest frame", frameWithLength(3, "\n")},
        {"length says less than the line", frameWithLength(12, cidLine() + "\n")},
        {"length says more than the line", frameWithLength(60, cidLine() + "\n" + std::string(30, 'x'))},
        {"over the frame limit", frameWithLength(1025, std::string(1018, 'a') + "\n")},
        {"binary noise", std::string("\x00\xFF\x13\x37\x5F\x4C\x3D\xFF\xFF\x26", 10)},
        {"good frame then a bad one", frameOf(cidLine(1)) + std::string("_L=\x00\x07X\n", 8)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new connection per case, as the case before ended with the server closing its own; the
        // bystander is the same one throughout.
        TestClient attacker(port());
        attacker.sendRaw(c.bytes);
        EXPECT_TRUE(attacker.closedByServer());
        EXPECT_EQ(bystander.request(cidLine(1)), "CMD=CID&UID=1") << "an open connection goes on";
        expectServing();
    }
}

TEST_F(Robustness, AFrameAtTheLimitIsServedAndTheLimitIsASetting) {
    config.maxFrameBytes = 200;
    start();
    std::string line = cidLine() + "&PAD=";
    // The 7 is the 6-byte header plus the newline that ends the line, so the padded frame comes to
    // exactly 200 bytes. The subtraction is unsigned: a limit smaller than the unpadded frame
    // would wrap around instead of going negative.
    line += std::string(200 - 7 - line.size(), 'p');
    ASSERT_EQ(frameOf(line).size(), 200u);
    TestClient client(port());
    EXPECT_EQ(client.request(line), "CMD=CID&UID=1");
    // One more byte makes 201: the limit itself is still allowed, the next size is not.
    client.sendLine(line + "p");
    EXPECT_TRUE(client.closedByServer());
    expectServing();
}

TEST_F(Robustness, BadValuesGetAnErrorStoreNothingAndKeepTheConnection) {
    start();
    TestClient client(port());
    ASSERT_EQ(client.request(cidLine()), "CMD=CID&UID=1");
    // Built as text rather than from a ScoreReport, whose integer fields could not carry values
    // such as 1.5, abc or an empty string.
    const auto rrs = [](const std::string& uid, const std::string& score, const std::string& tid = "1") {
        return "CMD=RRS&GID=qz_zelvaran&NATION=English&TID=" + tid + "&VER=1.0.0&UID=" + uid +
               "&NAME=x&CMT=1.00m&SCORE=" + score + "&MAX=10";
    };
    const auto rrgp = [](const std::string& keys) {
        return "CMD=RRGP&GID=qz_zelvaran&NATION=English&VER=1.0.0&OID=0&" + keys;
    };
    struct Case {
        std::string request;
        std::string reply;
    };
    // Two kinds of refusal are told apart: a UID that does not parse is bad, while 0, -1 and 999
    // parse but were never issued, so they are unknown. 2147483648 is one more than a signed
    // 32-bit integer holds, and must be refused rather than wrapped to a negative score.
    const Case cases[] = {
        {rrs("999", "10"), "CMD=ERR&TXT=unknown UID"}, // never issued
        {rrs("0", "10"), "CMD=ERR&TXT=unknown UID"},
        {rrs("-1", "10"), "CMD=ERR&TXT=unknown UID"},
        {rrs("abc", "10"), "CMD=ERR&TXT=bad UID"},
        {rrs("1 ", "10"), "CMD=ERR&TXT=bad UID"},
        {"CMD=RRS&GID=qz_zelvaran&TID=1&NAME=x&SCORE=10", "CMD=ERR&TXT=missing UID"},
        {rrs("1", "-1"), "CMD=ERR&TXT=bad SCORE"},
        {rrs("1", "1.5"), "CMD=ERR&TXT=bad SCORE"},
        {rrs("1", "2147483648"), "CMD=ERR&TXT=bad SCORE"},
        {rrs("1", "+5"), "CMD=ERR&TXT=bad SCORE"},
        {rrs("1", ""), "CMD=ERR&TXT=bad SCORE"},
        {"CMD=RRS&GID=qz_zelvaran&TID=1&UID=1&NAME=x", "CMD=ERR&TXT=missing SCORE"},
        {"CMD=RRS&GID=qz_zelvaran&TID=1&UID=1&NAME=x&SCORE",
         "CMD=ERR&TXT=bad SCORE"}, // a key without a value
        {rrs("1", "10", "9999999999"), "CMD=ERR&TXT=bad TID"},
        {rrgp("TID=1&STT=0&DID=3&UID=1&MAX=10"), "CMD=ERR&TXT=bad DID"},
        {rrgp("TID=1&STT=-1&DID=2&UID=1&MAX=10"), "CMD=ERR&TXT=bad STT"},
        {rrgp("TID=1&STT=0&DID=2&UID=1&MAX=-1"), "CMD=ERR&TXT=bad MAX"},
        {rrgp("TID=1&STT=0&DID=2&UID=1e3&MAX=10"), "CMD=ERR&TXT=bad UID"},
        {rrgp("TID=x&STT=0&DID=2&UID=1&MAX=10"), "CMD=ERR&TXT=bad TID"},
        {"CMD=CID&GID=qz_zelvaran&UID=zz", "CMD=ERR&TXT=bad UID"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(client.request(c.request), c.reply) << c.request;
        // The empty page comes back on the same connection, so this one check shows both that no
        // run was stored and that the error did not close anything.
        EXPECT_EQ(client.request(rrgp("TID=1&STT=0&DID=2&UID=1&MAX=10")), "CMD=RRGP&STT=0&MAX=0&MRK=0")
            << "nothing stored after " << c.request;
    }
}

TEST_F(Robustness, TextsAreCheckedAndCutSoThatTheLongestPageFitsOneReceive) {
    // The reports below send 300 letters as the game id, and find this game only if the id is cut
    // before it is looked up. The lowest 32-bit integer is written as a subtraction because
    // 2147483648 does not fit an int literal.
    config.games = {{std::string(server::kMaxTextBytes, 'g'), {-2147483647 - 1}}}; // the cut game id
    start();
    TestClient client(port());
    // One character of three bytes in UTF-8, so that a byte limit can fall inside a character.
    const std::string ga = "\xEA\xB0\x80";
    std::string longNation;
    for (int i = 0; i < 100; ++i) {
        longNation += ga;
    }
    std::string cutNation;
    // Only whole characters are expected to survive the cut: a limit of 100 bytes, say, would keep
    // 33 of them, or 99 bytes, and no stray part of the next.
    for (std::size_t i = 0; i < server::kMaxTextBytes / 3; ++i) {
        cutNation += ga;
    }
    std::vector<std::int32_t> uids;
    // Twelve users are more than the ten rows asked for, so the page is full. Scores fall by one
    // each time, which puts uids[0] on top. An id that cannot be read becomes 0, which the server
    // does not know, so the report after it fails the test.
    for (int i = 0; i < 12; ++i) {
        uids.push_back(readCid(client.request(cidLine())).value_or(0));
        const ScoreReport run{uids.back(),
                              "Ab_c-1 2345678901!",
                              2147483647 - i,
                              longNation,
                              "\xFF" + std::string(200, '9') + "m",
                              -2147483647 - 1,
                              std::string(300, 'g')};
        ASSERT_EQ(client.request(rrsLine(run)), "CMD=RRS");
    }
    const std::string line =
        client.request(rrgpLine({2, 0, 10, uids[0], -2147483647 - 1, std::string(300, 'g')}));
    const std::optional<Page> got = readPage(line);
    ASSERT_TRUE(got) << line;
    ASSERT_EQ(got->rows.size(), 10u);
    const PageRow& first = got->rows[0];
    // The name keeps letters and digits only and is cut to ten: "Ab_c-1 2345678901!" loses its
    // signs and space to become Abc12345678901, then Abc1234567. An underscore and the user's id
    // follow.
    EXPECT_EQ(first.nm, "Abc1234567_" + std::to_string(uids[0]));
    EXPECT_EQ(first.nt, cutNation);
    EXPECT_EQ(first.cmt, ("\xEF\xBF\xBD" + std::string(200, '9')).substr(0, server::kMaxTextBytes))
        << "ill-formed bytes become U+FFFD, then the text is cut";
    EXPECT_EQ(got->mrk, 1);
    // The added 1 is for the newline, which is not part of the line the client hands back.
    EXPECT_LE(line.size() + 1, server::kMaxPageReplyBytes);
    EXPECT_LT(line.size() + 1, server::kClientReceiveBytes / 2);
}

TEST_F(Robustness, FramesMayArriveSplitAtAnyByteOrSeveralTogether) {
    start();
    TestClient client(port());
    const std::string frame = frameOf(cidLine());
    // Every boundary is crossed, those inside the prefix and the two length bytes included.
    for (const char byte : frame) {
        client.sendRaw(std::string(1, byte));
    }
    EXPECT_EQ(client.readLine(), "CMD=CID&UID=1");
    // Four frames but three replies: SYN is not answered, and the others are answered in the order
    // sent.
    client.sendRaw(frameOf(cidLine()) + frameOf("CMD=SYN") + frameOf(cidLine(1)) + frameOf(cidLine()));
    EXPECT_EQ(client.readLine(), "CMD=CID&UID=2");
    EXPECT_EQ(client.readLine(), "CMD=CID&UID=1");
    EXPECT_EQ(client.readLine(), "CMD=CID&UID=3");
}

TEST_F(Robustness, AnIdleConnectionIsClosed) {
    config.idleTimeout = std::chrono::milliseconds(200);
    start();
    TestClient silent(port());
    TestClient halfFrame(port());
    halfFrame.sendRaw(frameOf(cidLine()).substr(0, 10));
    TestClient served(port());
    EXPECT_EQ(served.request(cidLine()), "CMD=CID&UID=1");
    EXPECT_TRUE(silent.closedByServer());
    EXPECT_TRUE(halfFrame.closedByServer());
    EXPECT_TRUE(served.closedByServer()) << "idle after its reply";
    expectServing();
}

TEST_F(Robustness, ConnectionsOverTheLimitsAreRefused) {
    config.maxConnections = 3;
    config.maxConnectionsPerAddress = 2;
    start();
    // Held by pointer so that the test can close it midway.
    auto a1 = std::make_unique<TestClient>(port(), "127.0.0.1");
    TestClient a2(port(), "127.0.0.1");
    // Both must send a whole frame before the total limit is reached, because a connection that
    // has sent none would give up its place to a newcomer instead of the newcomer being refused.
    ASSERT_EQ(a1->request(cidLine()), "CMD=CID&UID=1");
    ASSERT_EQ(a2.request(cidLine(1)), "CMD=CID&UID=1");
    TestClient a3(port(), "127.0.0.1");
    EXPECT_TRUE(a3.closedByServer()) << "a third from one address";
    TestClient b1(port(), "127.0.0.2");
    ASSERT_TRUE(b1.connected());
    EXPECT_EQ(b1.request(cidLine(1)), "CMD=CID&UID=1") << "another address has its own count";
    // The refused a3 takes no place, so a1, a2 and b1 are the three that fill the limit.
    TestClient c1(port(), "127.0.0.3");
    EXPECT_TRUE(c1.closedByServer()) << "a fourth in all";
    EXPECT_EQ(a2.request(cidLine(1)), "CMD=CID&UID=1") << "the open ones go on";

    a1.reset(); // its place comes free once the server has seen the close
    bool servedAgain = false;
    // The server learns of the close at its own pace, so early attempts may still be refused. Each
    // attempt closes its client before the next begins.
    for (int attempt = 0; attempt < 200 && !servedAgain; ++attempt) {
        TestClient again(port(), "127.0.0.1");
        servedAgain = again.request(cidLine(1)) == "CMD=CID&UID=1";
    }
    EXPECT_TRUE(servedAgain);
}

TEST_F(Robustness, AFrameSentByteByByteIsClosedAtItsDeadlineWhileWholeFramesMayComeSlowly) {
    config.idleTimeout = std::chrono::milliseconds(5000);
    config.frameTimeout = std::chrono::milliseconds(200);
    start();
    // A byte every 50 ms, toward a frame that would take far longer than the frame time; all of it within
    // one idle time, so only the frame's deadline can close it.
    TestClient trickler(port());
    // Just the six header bytes, claiming 1000 in all. The 994 still owed would take about 50
    // seconds at this pace, while the loop ends after about 2, well below the idle time of 5.
    trickler.sendRaw(frameWithLength(1000, "").substr(0, 6));
    bool closed = false;
    for (int byte = 0; byte < 40 && !closed; ++byte) {
        trickler.sendRaw("a");
        // The wait for a close is also the pause between two bytes.
        closed = trickler.closedByServer(std::chrono::milliseconds(50));
    }
    EXPECT_TRUE(closed) << "a frame that is not whole in time closes its connection";

    // Whole frames, each quick, over more than the frame time in all: the idle time is what counts.
    TestClient patient(port());
    // Eight pauses of 60 ms make 480 ms, more than twice the frame time, so a deadline that ran on
    // from one frame to the next would close this connection.
    for (int frame = 0; frame < 8; ++frame) {
        patient.sendLine("CMD=SYN");
        std::this_thread::sleep_for(std::chrono::milliseconds(60));
    }
    EXPECT_EQ(patient.request(cidLine()), "CMD=CID&UID=1");
}

TEST_F(Robustness, AtTheConnectionLimitTheOldestThatSentNoWholeFrameMakesRoom) {
    config.maxConnections = 3;
    start();
    // The order of connecting matters: silent is older than trickler, so it has to go first.
    TestClient silent(port());
    TestClient trickler(port());
    trickler.sendRaw(frameOf(cidLine()).substr(0, 4));
    TestClient served(port());
    ASSERT_EQ(served.request(cidLine()), "CMD=CID&UID=1");

    TestClient first(port());
    EXPECT_EQ(first.request(cidLine(1)), "CMD=CID&UID=1") << "a newcomer is served at the limit";
    EXPECT_TRUE(silent.closedByServer()) << "the oldest without a whole frame made room";
    TestClient second(port());
    // This request also counts as a whole frame, so that afterwards served, first and second all
    // keep their places against the third newcomer.
    EXPECT_EQ(second.request(cidLine(1)), "CMD=CID&UID=1");
    EXPECT_TRUE(trickler.closedByServer()) << "a frame begun is not a whole one";
    EXPECT_EQ(served.request(cidLine(1)), "CMD=CID&UID=1") << "one that sent a frame stays";

    TestClient third(port());
    EXPECT_TRUE(third.closedByServer()) << "every open one sent a frame: the newcomer is refused";
    EXPECT_EQ(first.request(cidLine(1)), "CMD=CID&UID=1");
}

TEST_F(Robustness, AFloodOfFramesClosesItsConnectionAndLeavesTheLogShort) {
    LogCapture log;
    config.maxFramesPerSecond = 5;
    start();
    std::string five;
    for (int i = 0; i < 5; ++i) {
        five += frameOf(cidLine(1));
    }
    TestClient atLimit(port());
    atLimit.sendRaw(five);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(atLimit.readLine(), "CMD=CID&UID=1") << "frame " << i << " of a second's allowance";
    }

    std::string flood;
    for (int i = 0; i < 200; ++i) {
        // Each command has a different name, so the log limit holds only if lines that differ in
        // such details count as the same.
        flood += frameOf("CMD=BOGUS" + std::to_string(i));
    }
    // Every flooder is a new connection, so the log limit has to hold across connections and not
    // just within one.
    for (int attacker = 0; attacker < 20; ++attacker) {
        TestClient flooder(port());
        flooder.sendRaw(flood);
        EXPECT_TRUE(flooder.closedByServer()) << "more frames in a second than allowed";
    }
    expectServing();
    EXPECT_LE(log.count("unknown command"), server::kLogBurst) << "repeated lines are counted, not written";
    // Guards the upper bound above, which an empty log would also meet.
    EXPECT_GE(log.count("unknown command"), 1u);
    EXPECT_LE(log.count("more than 5 frames in a second"), server::kLogBurst);
}

TEST_F(Robustness, BoardsOfGamesNoLongerConfiguredStayStoredButAreNotLoaded) {
    config.games = {{"old", {1}}, {"qz_zelvaran", {1}}};
    start();
    {
        // Scoped so that the client is gone before the server is reset.
        TestClient client(port());
        const std::int32_t uid = readCid(client.request(cidLine())).value_or(0);
        for (const char* gid : {"old", "qz_zelvaran"}) {
            ScoreReport run{uid, "ann", 50};
            run.gid = gid;
            ASSERT_EQ(client.request(rrsLine(run)), "CMD=RRS");
        }
    }
    EXPECT_EQ(server->service().rankings().boardCount(), 6u) << "day, month and all time of each";
    server.reset();
    config.games = {{"qz_zelvaran", {1}}};
    start();
    // The clock has not moved, so the day and month boards are still current, and only the dropped
    // game can explain the three that are absent.
    EXPECT_EQ(server->service().rankings().boardCount(), 3u);
    server.reset();
    config.games = {{"old", {1}}, {"qz_zelvaran", {1}}};
    start();
    // No run was reported since the first start, so all six boards can only come from the
    // database.
    EXPECT_EQ(server->service().rankings().boardCount(), 6u) << "the rows were kept";
}

TEST_F(Robustness, BoardsExistOnlyForConfiguredGamesAndRankingTypes) {
    config.games = {{"qz_zelvaran", {1, 2}}, {"other", {7}}};
    start();
    TestClient client(port());
    const std::int32_t uid = readCid(client.request(cidLine())).value_or(0);
    struct Case {
        std::string gid;
        std::int32_t tid;
        bool kept;
    };
    // Types belong to their game: 7 exists for one and 1 for the other. Ids must match exactly, so
    // one letter more, other case or an empty id names no game.
    const Case cases[] = {
        {"qz_zelvaran", 1, true}, {"qz_zelvaran", 2, true},  {"qz_zelvaran", 3, false},
        {"other", 7, true},       {"other", 1, false},       {"qz_zelvarann", 1, false},
        {"", 1, false},           {"QZ_ZELVARAN", 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gid + " " + std::to_string(c.tid));
        ScoreReport run{uid, "ann", 50};
        run.gid = c.gid;
        run.tid = c.tid;
        PageRequest request;
        request.gid = c.gid;
        request.tid = c.tid;
        request.uid = uid;
        if (c.kept) {
            EXPECT_EQ(client.request(rrsLine(run)), "CMD=RRS");
            const std::optional<Page> page = readPage(client.request(rrgpLine(request)));
            ASSERT_TRUE(page);
            EXPECT_EQ(page->rows.size(), 1u);
        } else {
            EXPECT_EQ(client.request(rrsLine(run)), "CMD=ERR&TXT=unknown game");
            // Asking for a page is refused like reporting a run, so reading cannot bring a board
            // into being either.
            EXPECT_EQ(client.request(rrgpLine(request)), "CMD=ERR&TXT=unknown game");
        }
    }
}

} // namespace
