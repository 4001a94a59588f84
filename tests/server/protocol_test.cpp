// The server over real sockets, as the game speaks to it: reply shapes (the worked example's line
// included), pages and the requester's rank at page edges, ties, best-score keeping, period roll-over at
// midnight and month end with a set clock, the notice line, many clients at once, and a restart; each
// against the SQLite and the PostgreSQL store.
#include "net/Jstring.h"
#include "server/Config.h"
#include "support/PostgresCluster.h"
#include "support/ServerTestKit.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <spdlog/sinks/ringbuffer_sink.h>
#include <spdlog/spdlog.h>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace servertest;

// What the test expects a board to hold, ordered by the board's rule, worked out independently.
struct ModelRow {
    std::int32_t uid;
    std::string name;
    std::int32_t score;
    // The time the kept score was first reached; a later run with an equal score leaves it alone.
    std::int64_t reachedMs;
    std::int64_t order; // when it was stored, for equal times
    // This and cmt have to equal the texts a ScoreReport carries when a test leaves them out,
    // because pages are compared with rows built from these defaults.
    std::string nation = "English";
    std::string cmt = "1.00m";
};

// Higher score first, then the earlier time, then the one stored first. Where each row has its own
// order value no two compare equal, so it doesn't matter that std::sort is not stable.
std::vector<ModelRow> ranked(std::vector<ModelRow> rows) {
    std::sort(rows.begin(), rows.end(), [](const ModelRow& a, const ModelRow& b) {
        if (a.score != b.score) {
            return a.score > b.score;
        }
        return a.reachedMs != b.reachedMs ? a.reachedMs < b.reachedMs : a.order < b.order;
    });
    return rows;
}

// A board shows the name with the user id attached, so alice with id 17 becomes "alice_17", and
// the score as text.
PageRow rowOf(const ModelRow& r) {
    return PageRow{r.name + "_" + std::to_string(r.uid), std::to_string(r.score), r.nation, r.cmt};
}

// Runs each test once per storage backend. The server is declared last and so destroyed first,
// before the clock and the directory it was given.
class Protocol : public ::testing::TestWithParam<Backend> {
protected:
    TempDir dir;
    server::ManualClock clock{utcMs(2024, 5, 10, 12)};
    server::Config config = testConfig(dir.path() / "ranking.db");
    std::unique_ptr<RunningServer> server;

    void SetUp() override {
        // Has to come before start, because the server is built from config. A returned text is
        // the reason the backend can't be used, and skipping here keeps the test body from
        // running.
        if (const auto why = useBackend(GetParam(), config, config.dbFile)) {
            GTEST_SKIP() << *why;
        }
    }

    void start() { server = std::make_unique<RunningServer>(config, clock); }
    // The old server is stopped first. Calling start alone would build the new one on the same
    // database while the old one still ran. Clients connected before have to connect again, with
    // the port asked for anew.
    void restart() {
        server.reset();
        start();
    }
    std::uint16_t port() const { return server->port(); }

    // A missing id is recorded as a failure but does not stop the test, which goes on with 0.
    std::int32_t newUser(TestClient& client) {
        const std::optional<std::int32_t> uid = readCid(client.request(cidLine()));
        EXPECT_TRUE(uid) << "no user id";
        return uid.value_or(0);
    }
    // On a fresh database the ids come out as 1, 2, 3 and so on, which the worked example relies
    // on.
    std::vector<std::int32_t> newUsers(TestClient& client, int count) {
        std::vector<std::int32_t> uids;
        for (int i = 0; i < count; ++i) {
            uids.push_back(newUser(client));
        }
        return uids;
    }
    // An unreadable reply is reported with its text and gives an empty Page, so callers can
    // compare without checking first.
    Page page(TestClient& client, const PageRequest& request) {
        const std::string reply = client.request(rrgpLine(request));
        const std::optional<Page> read = readPage(reply);
        EXPECT_TRUE(read) << reply;
        return read.value_or(Page{});
    }
};

TEST_P(Protocol, EveryRequestGetsItsReplyShape) {
    start();
    TestClient client(port());
    struct Step {
        std::string request;
        std::string reply;
    };
    // The order matters, since each reply depends on the steps before: 77 was never issued and
    // gets 3, so asking with 3 later returns 3. In page replies MAX is the number of rows sent,
    // not the number asked for, and MRK is the requester's rank even when the page is empty, or 0
    // without a run on that board.
    const Step steps[] = {
        {cidLine(), "CMD=CID&UID=1"},
        {cidLine(), "CMD=CID&UID=2"},
        {cidLine(1), "CMD=CID&UID=1"},  // issued: the same id
        {cidLine(77), "CMD=CID&UID=3"}, // never issued: a new one
        {cidLine(0), "CMD=CID&UID=4"},
        {cidLine(-5), "CMD=CID&UID=5"},
        {cidLine(3), "CMD=CID&UID=3"},
        {rrsLine({2, "alice", 1200, "English", "35.20m"}), "CMD=RRS"},
        {rrgpLine({1, 0, 10, 2}), "CMD=RRGP&STT=0&MAX=1&NM=alice_2&SC=1200&NT=English&CMT=35.20m&MRK=1"},
        {rrgpLine({1, 0, 10, 1}), "CMD=RRGP&STT=0&MAX=1&NM=alice_2&SC=1200&NT=English&CMT=35.20m&MRK=0"},
        {rrgpLine({1, 0, 10, 0, 2}), "CMD=RRGP&STT=0&MAX=0&MRK=0"}, // another TID: another board
        {rrgpLine({1, 5, 10, 2}), "CMD=RRGP&STT=5&MAX=0&MRK=1"},
    };
    for (const Step& step : steps) {
        EXPECT_EQ(client.request(step.request), step.reply) << step.request;
    }
}

TEST_P(Protocol, KeepAliveAndUnknownCommandsGetNoReplyAndUnknownOnesAreLogged) {
    auto sink = std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(100);
    auto previous = spdlog::default_logger();
    // Set before the server starts, so that its log lines land in the ring buffer, which keeps the
    // last 100. The _mt sink allows logging from several threads.
    spdlog::set_default_logger(std::make_shared<spdlog::logger>("test", sink));
    start();
    {
        TestClient client(port());
        client.sendLine("CMD=SYN");
        client.sendLine("CMD=HELLO&X=1");
        client.sendLine("NOCOMMAND");
        // Replies come in order, so if one of the three lines had been answered, that answer would
        // be read here instead.
        EXPECT_EQ(client.request(cidLine()), "CMD=CID&UID=1") << "the first line that comes back";
        EXPECT_FALSE(client.readLine(std::chrono::milliseconds(100))) << "nothing else came";
    }
    // Stopping the server first means it can log nothing more by the time the old logger returns
    // and the buffer is read.
    server.reset();
    spdlog::set_default_logger(previous);
    const std::vector<std::string> logged = sink->last_formatted();
    const auto mentions = [&](const std::string& text) {
        return std::any_of(logged.begin(), logged.end(),
                           [&](const std::string& l) { return l.find(text) != std::string::npos; });
    };
    EXPECT_TRUE(mentions("unknown command \"HELLO\""));
    // A line without CMD is logged as a command with an empty name.
    EXPECT_TRUE(mentions("unknown command \"\""));
    EXPECT_FALSE(mentions("SYN"));
}

TEST_P(Protocol, TheWorkedExampleLine) {
    start();
    TestClient client(port());
    // Takes ids 1 to 23, because the example's players report under ids up to 23.
    newUsers(client, 23);
    for (const ScoreReport& run :
         {ScoreReport{17, "alice", 1200, "English", "35.20m"},
          ScoreReport{23, "bob", 900, "Korean", "21.05m"}, ScoreReport{3, "carol", 800},
          ScoreReport{4, "dave", 700}, ScoreReport{5, "eve", 600}}) {
        ASSERT_EQ(client.request(rrsLine(run)), "CMD=RRS");
    }
    // Asks for two rows as user 5, whose 600 is fifth. The rank is given although it lies outside
    // the page.
    const std::string line = client.request(rrgpLine({1, 0, 2, 5}));
    EXPECT_EQ(line,
              "CMD=RRGP&STT=0&MAX=2&NM=alice_17&SC=1200&NT=English&CMT=35.20m&NM=bob_23&SC=900&NT=Korean&"
              "CMT=21.05m&MRK=5");
    const std::optional<Page> read = readPage(line);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->rows, (std::vector<PageRow>{{"alice_17", "1200", "English", "35.20m"},
                                                {"bob_23", "900", "Korean", "21.05m"}}));
    EXPECT_EQ(read->mrk, 5);
}

TEST_P(Protocol, PagesAndTheRequestersRankAtPageEdges) {
    start();
    TestClient client(port());
    const std::vector<std::int32_t> uids = newUsers(client, 26); // the last one never plays
    std::vector<ModelRow> model;
    // The loop stops one short, leaving the last user without a run. Scores are multiples of 37 up
    // to 24 * 37 = 888, so the modulo never wraps and there are no ties, even though the clock
    // stands still.
    for (std::size_t i = 0; i + 1 < uids.size(); ++i) {
        const ModelRow row{uids[i], "p" + std::to_string(i), std::int32_t((i * 37) % 1000), clock.nowMs(),
                           std::int64_t(i)};
        ASSERT_EQ(client.request(rrsLine({row.uid, row.name, row.score})), "CMD=RRS");
        model.push_back(row);
    }
    model = ranked(model);
    // Ranks count from 1, the model's rows from 0.
    const auto uidAtRank = [&](std::size_t rank) { return model[rank - 1].uid; };
    struct Case {
        std::int32_t stt, max, uid;
        std::size_t rows; // expected rows
        std::int32_t mrk; // expected rank
    };
    // With 25 players, STT 20 leaves five rows and STT 25 none.
    const Case cases[] = {
        {0, 10, uidAtRank(10), 10, 10},  // last row of the first page
        {10, 10, uidAtRank(11), 10, 11}, // first row of the second
        {20, 10, uidAtRank(25), 5, 25},  // a short last page, the last rank
        {24, 1, uidAtRank(1), 1, 1},
        {25, 10, uidAtRank(3), 0, 3}, // past the end
        {0, 0, uidAtRank(2), 0, 2},
        {0, 50, uidAtRank(2), 10, 2}, // never more than 10
        {3, 10, 0, 10, 0},            // no user id yet
        {3, 10, uids.back(), 10, 0},  // a user without a run
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "STT " << c.stt << " MAX " << c.max);
        const Page got = page(client, {2, c.stt, c.max, c.uid});
        EXPECT_EQ(got.stt, c.stt);
        // The reply's MAX is the count of rows it carries: 10 when 50 were asked for, 5 on the
        // short last page.
        EXPECT_EQ(got.max, std::int32_t(c.rows));
        std::vector<PageRow> want;
        for (std::size_t i = 0; i < c.rows; ++i) {
            // Reads the model from row STT on, so a new case must keep STT plus its rows within
            // the 25 players.
            want.push_back(rowOf(model[std::size_t(c.stt) + i]));
        }
        EXPECT_EQ(got.rows, want);
        EXPECT_EQ(got.mrk, c.mrk);
    }
}

TEST_P(Protocol, EqualScoresRankByTheEarlierTimeTheScoreWasReached) {
    start();
    TestClient client(port());
    const std::vector<std::int32_t> u = newUsers(client, 6);
    struct Step {
        std::int64_t atMs;
        std::size_t user;
        std::int32_t score;
    };
    // The board should end as users 2, 1, 0, 3, 4, 5: the 700 first, then the 500s reached at
    // 1000, 2000 and 5000 ms, then the two 300s in the order they were stored.
    const Step steps[] = {
        {1000, 1, 500}, {2000, 0, 500}, {3000, 2, 700}, {4000, 2, 500}, // lower: kept 700
        {5000, 3, 500}, {6000, 1, 500},                                 // equal: keeps 1000
        {7000, 4, 300}, {7000, 5, 300},                                 // same instant: stored first
    };
    std::vector<ModelRow> model;
    std::int64_t order = 0;
    const std::int64_t base = clock.nowMs();
    for (const Step& s : steps) {
        clock.set(base + s.atMs);
        ASSERT_EQ(client.request(rrsLine({u[s.user], "u" + std::to_string(s.user), s.score})), "CMD=RRS");
        const auto held =
            std::find_if(model.begin(), model.end(), [&](const ModelRow& r) { return r.uid == u[s.user]; });
        // Follows the same rule as the board: a first run is added, a higher score replaces the
        // held one with its new time and order, and a lower or equal one changes nothing.
        if (held == model.end()) {
            model.push_back({u[s.user], "u" + std::to_string(s.user), s.score, base + s.atMs, order++});
        } else if (s.score > held->score) {
            *held = {u[s.user], held->name, s.score, base + s.atMs, order++};
        }
    }
    model = ranked(model);
    ASSERT_EQ(model[1].uid, u[1]) << "the model itself puts the earlier 500 first";
    // The steps span a few seconds around noon, so the month, day and total boards hold the same
    // runs and must give the same order.
    for (const std::int32_t did : {0, 1, 2}) {
        SCOPED_TRACE(did);
        // Asks once as each player. The rows must be the same every time; only the requester's
        // rank changes.
        for (std::size_t rank = 1; rank <= model.size(); ++rank) {
            const Page got = page(client, {did, 0, 10, model[rank - 1].uid});
            std::vector<PageRow> want;
            std::transform(model.begin(), model.end(), std::back_inserter(want), rowOf);
            EXPECT_EQ(got.rows, want);
            EXPECT_EQ(got.mrk, std::int32_t(rank));
        }
    }
}

TEST_P(Protocol, EachBoardKeepsTheBestRunWithItsOwnTexts) {
    start();
    TestClient client(port());
    const std::int32_t uid = newUser(client);
    struct Case {
        ScoreReport run;
        PageRow shown; // what every board shows afterwards
    };
    const std::string name = "_" + std::to_string(uid);
    // The runs are sent in this order for one user. Only a strictly higher score replaces the row,
    // and then name, nation and distance change with it, so texts of different runs never mix: the
    // equal 100 leaves "first" in place, and 250 brings in the whole "higher" row.
    const Case cases[] = {
        {{uid, "first", 100, "English", "10.00m"}, {"first" + name, "100", "English", "10.00m"}},
        {{uid, "lower", 50, "Korean", "5.00m"}, {"first" + name, "100", "English", "10.00m"}},
        {{uid, "equal", 100, "Korean", "9.99m"}, {"first" + name, "100", "English", "10.00m"}},
        {{uid, "higher", 250, "Japanese", "25.00m"}, {"higher" + name, "250", "Japanese", "25.00m"}},
        {{uid, "zero", 0, "Korean", "0.00m"}, {"higher" + name, "250", "Japanese", "25.00m"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.run.name);
        ASSERT_EQ(client.request(rrsLine(c.run)), "CMD=RRS");
        for (const std::int32_t did : {0, 1, 2}) {
            const Page got = page(client, {did, 0, 10, uid});
            // One row is expected after each run, so a user never appears twice on a board.
            EXPECT_EQ(got.rows, std::vector<PageRow>{c.shown}) << "DID " << did;
            EXPECT_EQ(got.mrk, 1);
        }
    }
}

TEST_P(Protocol, DayAndMonthBoardsStartAfreshAtMidnightAndMonthEnd) {
    struct Case {
        const char* name;
        std::int32_t offsetMinutes;
        std::int64_t startMs;
        std::int64_t stepMs;
        bool dayKept, monthKept;
    };
    // One millisecond is enough to cross a border, while "same day" moves 86,399,999 ms, one short
    // of a full day. With offset 540, 14:59:59.999 UTC is 23:59:59.999 local time, so the next
    // millisecond starts a new local month. At 23:59:59.999 UTC it is already 08:59:59.999 on 1
    // February there, so nothing changes.
    const Case cases[] = {
        {"month end", 0, utcMs(2024, 1, 31, 23, 59, 59, 999), 1, false, false},
        {"midnight", 0, utcMs(2024, 2, 14, 23, 59, 59, 999), 1, false, true},
        {"leap day", 0, utcMs(2024, 2, 29, 23, 59, 59, 999), 1, false, false},
        {"year end", 0, utcMs(2024, 12, 31, 23, 59, 59, 999), 1, false, false},
        {"same day", 0, utcMs(2024, 2, 14), 86'399'999, true, true},
        {"local month end", 540, utcMs(2024, 1, 31, 14, 59, 59, 999), 1, false, false},
        {"UTC midnight, not local", 540, utcMs(2024, 1, 31, 23, 59, 59, 999), 1, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own directory, so runs and ids from the case before don't show on its
        // boards.
        TempDir caseDir;
        config = testConfig(caseDir.path() / "ranking.db");
        // config was just replaced, so the backend has to be set again. The result needs no check,
        // because SetUp has already skipped the test if the backend is unavailable.
        useBackend(GetParam(), config, config.dbFile);
        config.utcOffsetMinutes = c.offsetMinutes;
        clock.set(c.startMs);
        start();
        std::int32_t early = 0, late = 0;
        {
            TestClient client(port());
            early = newUser(client);
            late = newUser(client);
            ASSERT_EQ(client.request(rrsLine({early, "early", 100})), "CMD=RRS");
            // Moves the clock while the server runs, so early's run now lies in the period before,
            // wherever a border was crossed.
            clock.advance(c.stepMs);
            const auto rows = [&](std::int32_t did) { return page(client, {did, 0, 10, early}).rows.size(); };
            // Read before anything is stored in the new period, so an old run has to vanish from
            // the board by the clock alone and not only when the next report arrives.
            EXPECT_EQ(rows(1), c.dayKept ? 1u : 0u);
            EXPECT_EQ(rows(0), c.monthKept ? 1u : 0u);
            EXPECT_EQ(rows(2), 1u);
            // Gives the new period a run of its own. Its 50 is below early's 100, so late is
            // second wherever early's run is kept and first where it is not.
            ASSERT_EQ(client.request(rrsLine({late, "late", 50})), "CMD=RRS");
        }
        // Once more after a restart: the boards are rebuilt for the periods the clock is in.
        restart();
        // The restarted server needs a new connection.
        TestClient client(port());
        const Page day = page(client, {1, 0, 10, late});
        EXPECT_EQ(day.rows.size(), c.dayKept ? 2u : 1u);
        EXPECT_EQ(day.mrk, c.dayKept ? 2 : 1);
        EXPECT_EQ(page(client, {0, 0, 10, late}).rows.size(), c.monthKept ? 2u : 1u);
        const Page total = page(client, {2, 0, 10, late});
        EXPECT_EQ(total.rows.size(), 2u);
        // The total board has no period, so both runs stay on it in each case.
        EXPECT_EQ(total.mrk, 2);
        // The server belongs to the fixture and would outlive caseDir, so it is stopped before the
        // directory goes at the end of the iteration.
        server.reset();
    }
}

TEST_P(Protocol, TheConfiguredNoticeFollowsEveryRankingPageOnly) {
    std::string error;
    config.noticeLine = server::makeNoticeLine("XUX", std::string("New version"),
                                               std::string("https://example.org/a"), std::nullopt, error)
                            .value_or("");
    // A notice that can't be built would leave an empty line in config, so the test stops here
    // before starting a server with it.
    ASSERT_EQ(error, "");
    start();
    TestClient client(port());
    const std::int32_t uid = newUser(client);
    EXPECT_EQ(client.request(rrsLine({uid, "n", 5})), "CMD=RRS");
    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(readPage(client.request(rrgpLine({2, 0, 10, uid}))));
        // A request reads only one line, so the notice has to be taken off the connection here, or
        // the next request would read it as its own reply. A notice sent after the earlier RRS
        // would likewise have been read as the first page.
        EXPECT_EQ(client.readLine(), "CMD=XUX&TXT=New version&URL=https://example.org/a");
    }
    EXPECT_EQ(client.request(cidLine(uid)), "CMD=CID&UID=" + std::to_string(uid))
        << "no notice after the others";
}

TEST_P(Protocol, ManyClientsAtOnceEndWithTheRightBoard) {
    start();
    constexpr int kClients = 8;
    constexpr int kRunsEach = 30;
    // Sized before the threads start and never resized while they run. Each thread appends only to
    // its own list, so no lock is needed, and the lists are read only after the joins.
    std::vector<std::vector<ModelRow>> played(kClients);
    std::vector<std::thread> threads;
    for (int c = 0; c < kClients; ++c) {
        threads.emplace_back([&, c] {
            TestClient client(port(), "127.0.0." + std::to_string(2 + c)); // a player per address
            const std::int32_t uid = readCid(client.request(cidLine())).value_or(0);
            for (int r = 0; r < kRunsEach; ++r) {
                // The scores are computed from client and run, so each execution plays the same
                // ones, between 0 and 399.
                const std::int32_t score = (c * 131 + r * 17) % 400;
                // A failed report ends this client's thread early. The short list is then caught
                // by the size check after the joins.
                if (client.request(rrsLine({uid, "c" + std::to_string(c), score})) != "CMD=RRS") {
                    return;
                }
                // Time and order stay 0 because the check below compares scores only; how ties
                // between clients fall depends on timing.
                played[std::size_t(c)].push_back({uid, "c" + std::to_string(c), score, 0, 0});
            }
        });
    }
    for (std::thread& t : threads) {
        t.join();
    }
    TestClient reader(port());
    // Eight clients fit on one page of ten, so the whole board is seen.
    const Page got = page(reader, {2, 0, 10, 0});
    ASSERT_EQ(got.rows.size(), std::size_t(kClients));
    std::vector<std::int32_t> bestScores;
    for (const auto& runs : played) {
        ASSERT_EQ(runs.size(), std::size_t(kRunsEach));
        bestScores.push_back(std::max_element(runs.begin(), runs.end(), [](auto& a, auto& b) {
                                 return a.score < b.score;
                             })->score);
    }
    // Sorting through reverse iterators puts the highest score first, as on the board.
    std::sort(bestScores.rbegin(), bestScores.rend());
    for (std::size_t i = 0; i < got.rows.size(); ++i) {
        EXPECT_EQ(got.rows[i].sc, std::to_string(bestScores[i])) << "row " << i;
    }
}

TEST_P(Protocol, ARestartKeepsIdsBoardsAndRanks) {
    start();
    std::vector<std::int32_t> uids;
    Page before;
    {
        TestClient client(port());
        uids = newUsers(client, 12);
        for (std::size_t i = 0; i < uids.size(); ++i) {
            // The scores repeat every four users, so each value is shared by three. The 10 ms
            // steps give the ties distinct times, which the restarted server has to restore to
            // rank them as before.
            clock.advance(10);
            ASSERT_EQ(client.request(rrsLine({uids[i], "r" + std::to_string(i), std::int32_t(i % 4) * 100})),
                      "CMD=RRS");
        }
        // Starts at the third rank and takes the remaining ten rows. User index 5 has 100 points
        // and is eighth: three players have 300, three have 200, and index 1 reached 100 earlier.
        before = page(client, {1, 2, 10, uids[5]});
    }
    restart();
    TestClient client(port());
    const Page after = page(client, {1, 2, 10, uids[5]});
    EXPECT_EQ(after.rows, before.rows);
    EXPECT_EQ(after.mrk, before.mrk);
    EXPECT_EQ(client.request(cidLine(uids.back())), "CMD=CID&UID=" + std::to_string(uids.back()));
    EXPECT_EQ(readCid(client.request(cidLine())), uids.back() + 1) << "ids are not handed out again";
    EXPECT_EQ(client.request(rrsLine({uids[0], "again", 1000})), "CMD=RRS")
        << "ids from before are still known";
    // 1000 beats the highest earlier score, 300, so the user moves to rank 1 on the board rebuilt
    // from the store.
    EXPECT_EQ(page(client, {2, 0, 1, uids[0]}).mrk, 1);
}

// Creates the tests above once for each backend in the list, with backendName supplying the name
// shown for each.
INSTANTIATE_TEST_SUITE_P(Backends, Protocol, kBothBackends, backendName);

} // namespace
