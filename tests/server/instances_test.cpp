// Several servers on one PostgreSQL database: distinct user ids, the same ranks on every server after each
// other's reports (a server's own report shows on it at once), a server killed or PostgreSQL restarted
// while runs are stored loses no run that got "CMD=RRS", a server without its database answers "CMD=ERR"
// to writes, goes on serving pages, and catches up once the database is back, and a restart while it
// idles costs no request. The URL's password never reaches the log.
#include "server/PostgresStorage.h"
#include "support/PostgresCluster.h"
#include "support/ServerProcess.h"
#include "support/ServerTestKit.h"

#include <algorithm>
#include <atomic>
#include <csignal>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace servertest;

constexpr auto kCatchUpWait = std::chrono::seconds(10); // far above a follower's real delay

// Polls `done` until it holds or the wait ends; whether it held.
bool eventually(const std::function<bool()>& done, std::chrono::milliseconds wait = kCatchUpWait) {
    const auto deadline = std::chrono::steady_clock::now() + wait;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

class PostgresInstances : public ::testing::Test {
protected:
    TempDir dir;
    LogCapture log;
    server::ManualClock clock{utcMs(2024, 5, 10, 12)};
    server::Config config = testConfig(dir.path() / "unused.db");
    PostgresCluster* cluster = nullptr;

    void SetUp() override {
        if (const auto why = useBackend(Backend::Postgres, config, config.dbFile)) {
            GTEST_SKIP() << *why;
        }
        cluster = PostgresCluster::get();
        // The load below is no flood, and many players' reports come from few addresses here.
        config.maxFramesPerSecond = 100'000;
        config.rrsPerMinute = 0;
    }
    void TearDown() override {
        if (cluster) {
            EXPECT_EQ(log.count(cluster->password()), 0u) << "the password reached the log";
        }
    }

    std::unique_ptr<RunningServer> start() { return std::make_unique<RunningServer>(config, clock); }

    // The all-time board's page of 10 with the rank of `uid`, as `port` serves it.
    static std::optional<Page> totalPage(std::uint16_t port, std::int32_t uid) {
        TestClient client(port);
        return readPage(client.request(rrgpLine({2, 0, 10, uid})));
    }
    // The best all-time score of every user, read from the database itself.
    std::map<std::int32_t, int> storedScores() const {
        std::map<std::int32_t, int> scores;
        for (const auto& row :
             PostgresCluster::query(config.postgresUrl, "SELECT uid, score FROM best WHERE period = 2")) {
            scores[std::stoi(row[0])] = std::stoi(row[1]);
        }
        return scores;
    }
    // Whether the server at `port` shows these scores for these users on the all-time board.
    static bool shows(std::uint16_t port, const std::map<std::int32_t, int>& scores) {
        TestClient client(port);
        for (const auto& [uid, score] : scores) {
            const std::optional<Page> page = readPage(client.request(rrgpLine({2, 0, 10, uid})));
            if (!page) {
                return false;
            }
            const std::string nm = "_" + std::to_string(uid);
            const auto row = std::find_if(page->rows.begin(), page->rows.end(), [&](const PageRow& r) {
                return r.nm.size() > nm.size() && r.nm.compare(r.nm.size() - nm.size(), nm.size(), nm) == 0;
            });
            if (row == page->rows.end() || row->sc != std::to_string(score)) {
                return false;
            }
        }
        return true;
    }
};

TEST_F(PostgresInstances, TwoServersIssueDistinctIdsAndAgreeOnRanksAfterEachOthersReports) {
    auto a = start();
    auto b = start();
    std::vector<std::vector<std::int32_t>> issued(4);
    {
        std::vector<std::thread> clients;
        for (std::size_t c = 0; c < issued.size(); ++c) {
            clients.emplace_back([&, c] {
                TestClient client(c % 2 ? b->port() : a->port());
                for (int i = 0; i < 15; ++i) {
                    issued[c].push_back(readCid(client.request(cidLine())).value_or(0));
                }
            });
        }
        for (std::thread& t : clients) {
            t.join();
        }
    }
    std::set<std::int32_t> distinct;
    for (const auto& ids : issued) {
        distinct.insert(ids.begin(), ids.end());
    }
    EXPECT_EQ(distinct.size(), 60u) << "an id was issued twice";
    EXPECT_EQ(distinct.count(0), 0u);

    // Reports alternate between the servers, each for a user the other server issued.
    struct Step {
        bool onA;
        std::size_t user;
        std::int32_t score;
    };
    const std::int32_t users[] = {issued[1][0], issued[0][0], issued[3][1], issued[2][1]}; // b, a, b, a
    const Step steps[] = {{true, 0, 300}, {false, 1, 500}, {true, 2, 400}, {false, 3, 400},
                          {true, 1, 450}, {false, 0, 900}, {true, 3, 100}};
    std::map<std::int32_t, std::pair<std::int32_t, std::int64_t>> best; // uid: score, time reached
    for (const Step& step : steps) {
        SCOPED_TRACE(testing::Message() << "user " << step.user << " scores " << step.score);
        clock.advance(1000);
        const std::int32_t uid = users[step.user];
        RunningServer& to = step.onA ? *a : *b;
        RunningServer& other = step.onA ? *b : *a;
        TestClient client(to.port());
        // The other server issued the id: this one learns of it a moment later, and waits for it.
        ASSERT_EQ(client.request(rrsLine({uid, "u" + std::to_string(step.user), step.score})), "CMD=RRS");
        auto& held = best[uid];
        if (step.score > held.first) {
            held = {step.score, clock.nowMs()};
        }
        std::vector<std::pair<std::int32_t, std::pair<std::int32_t, std::int64_t>>> model(best.begin(),
                                                                                          best.end());
        std::sort(model.begin(), model.end(), [](const auto& x, const auto& y) {
            return x.second.first != y.second.first ? x.second.first > y.second.first
                                                    : x.second.second < y.second.second;
        });
        std::vector<std::string> wanted;
        std::int32_t rank = 0;
        for (std::size_t i = 0; i < model.size(); ++i) {
            wanted.push_back(std::to_string(model[i].first) + ":" + std::to_string(model[i].second.first));
            if (model[i].first == uid) {
                rank = std::int32_t(i) + 1;
            }
        }
        const auto board = [&](std::uint16_t port) {
            std::vector<std::string> rows;
            const std::optional<Page> page = totalPage(port, uid);
            for (const PageRow& row : page ? page->rows : std::vector<PageRow>{}) {
                rows.push_back(row.nm.substr(row.nm.find('_') + 1) + ":" + row.sc);
            }
            return std::make_pair(rows, page ? page->mrk : -1);
        };
        EXPECT_EQ(board(to.port()), std::make_pair(wanted, rank)) << "its own report shows at once";
        EXPECT_TRUE(eventually([&] { return board(other.port()) == std::make_pair(wanted, rank); }))
            << "the other server follows";
    }
}

TEST_F(PostgresInstances, KillingAServerLosesNoAcknowledgedRunAndTheOtherShowsEveryStoredOne) {
    const std::filesystem::path errors = dir.path() / "stderr.txt";
    const std::vector<std::string> args{"--port", "0", "--postgres", config.postgresUrl};
    auto killed = std::make_unique<ServerProcess>(args, errors);
    const std::uint16_t port = killed->waitUntilListening();
    ASSERT_NE(port, 0);
    auto other = start();
    constexpr int kClients = 4;
    constexpr int kRuns = 40;
    std::vector<std::int32_t> uids;
    {
        TestClient setup(port);
        for (int i = 0; i < kClients; ++i) {
            uids.push_back(readCid(setup.request(cidLine())).value_or(0));
        }
    }
    // Every client sends rising scores at once; the kill comes when the first has all its replies.
    std::vector<std::unique_ptr<TestClient>> clients;
    for (int c = 0; c < kClients; ++c) {
        // One address each, as players are: the per-address report rate is not what this measures.
        clients.push_back(std::make_unique<TestClient>(port, "127.0.0." + std::to_string(2 + c)));
        std::string frames;
        for (int score = 1; score <= kRuns; ++score) {
            frames += frameOf(rrsLine({uids[std::size_t(c)], "k" + std::to_string(c), score}));
        }
        clients.back()->sendRaw(frames);
    }
    std::vector<int> acknowledged(kClients, 0);
    while (acknowledged[0] < kRuns && clients[0]->readLine() == "CMD=RRS") {
        ++acknowledged[0];
    }
    killed->kill(SIGKILL);
    for (std::size_t c = 1; c < clients.size(); ++c) {
        while (clients[c]->readLine(std::chrono::milliseconds(500)) == "CMD=RRS") {
            ++acknowledged[c];
        }
    }
    ASSERT_EQ(acknowledged[0], kRuns);
    const std::map<std::int32_t, int> stored = storedScores();
    for (std::size_t c = 0; c < uids.size(); ++c) {
        const auto found = stored.find(uids[c]);
        const int score = found == stored.end() ? 0 : found->second;
        EXPECT_GE(score, acknowledged[c]) << "client " << c << ": an acknowledged run is not stored";
    }
    EXPECT_TRUE(eventually([&] { return shows(other->port(), stored); }))
        << "the other server shows what the killed one stored";
}

TEST_F(PostgresInstances, RestartingPostgresUnderLoadLosesNoAcknowledgedRun) {
    auto a = start();
    auto b = start();
    constexpr std::size_t kClients = 4;
    std::vector<std::int32_t> uids;
    {
        TestClient setup(a->port());
        for (std::size_t i = 0; i < kClients; ++i) {
            uids.push_back(readCid(setup.request(cidLine())).value_or(0));
        }
    }
    std::atomic<bool> restarted{false}, done{false};
    std::vector<std::atomic<int>> acknowledged(kClients), afterRestart(kClients);
    std::vector<std::string> strange(kClients); // a reply that is neither an acknowledgement nor a refusal
    std::vector<std::thread> threads;
    for (std::size_t c = 0; c < kClients; ++c) {
        threads.emplace_back([&, c] {
            auto client = std::make_unique<TestClient>(c % 2 ? b->port() : a->port());
            for (int score = 1; !done; ++score) {
                const std::string reply = client->request(rrsLine({uids[c], "r" + std::to_string(c), score}));
                if (reply == "CMD=RRS") {
                    acknowledged[c] = score;
                    afterRestart[c] += restarted ? 1 : 0;
                } else if (reply == "CMD=ERR&TXT=storage failed") {
                    std::this_thread::sleep_for(
                        std::chrono::milliseconds(5)); // no busy loop while it is down
                } else {
                    strange[c] = reply;
                    return;
                }
            }
        });
    }
    const auto all = [&](const std::vector<std::atomic<int>>& counts, int atLeast) {
        return std::all_of(counts.begin(), counts.end(),
                           [&](const std::atomic<int>& n) { return n >= atLeast; });
    };
    EXPECT_TRUE(eventually([&] { return all(acknowledged, 10); }));
    cluster->crash();
    cluster->start();
    restarted = true;
    EXPECT_TRUE(eventually([&] { return all(afterRestart, 10); })) << "writes go on after the restart";
    done = true;
    for (std::thread& t : threads) {
        t.join();
    }
    const std::map<std::int32_t, int> stored = storedScores();
    for (std::size_t c = 0; c < kClients; ++c) {
        EXPECT_EQ(strange[c], "") << "client " << c;
        const auto found = stored.find(uids[c]);
        EXPECT_GE(found == stored.end() ? 0 : found->second, acknowledged[c].load())
            << "client " << c << ": an acknowledged run is not stored";
    }
    EXPECT_TRUE(eventually([&] { return shows(a->port(), stored) && shows(b->port(), stored); }))
        << "both servers show what is stored";
}

TEST_F(PostgresInstances, WithoutItsDatabaseAServerRefusesWritesServesPagesAndCatchesUpAfter) {
    auto a = start();
    auto b = start();
    TestClient client(a->port());
    const std::int32_t uid = readCid(client.request(cidLine())).value_or(0);
    ASSERT_EQ(client.request(rrsLine({uid, "before", 100})), "CMD=RRS");
    ASSERT_TRUE(eventually([&] { return shows(b->port(), {{uid, 100}}); }));

    cluster->crash();
    EXPECT_EQ(client.request(rrsLine({uid, "during", 200})), "CMD=ERR&TXT=storage failed");
    EXPECT_EQ(client.request(cidLine()), "CMD=ERR&TXT=storage failed");
    EXPECT_TRUE(shows(a->port(), {{uid, 100}})) << "pages are served from memory, without the refused run";
    cluster->start();
    std::string reply;
    EXPECT_TRUE(eventually([&] {
        reply = client.request(rrsLine({uid, "after", 300}));
        return reply == "CMD=RRS";
    })) << reply;
    EXPECT_TRUE(shows(a->port(), {{uid, 300}}));
    EXPECT_TRUE(eventually([&] {
        return shows(b->port(), {{uid, 300}});
    })) << "the other server follows again after its own reconnect";
    EXPECT_EQ(storedScores(), (std::map<std::int32_t, int>{{uid, 300}}));
    EXPECT_GE(log.count("the PostgreSQL connection is lost"), 1u);
}

TEST_F(PostgresInstances, ARestartOfTheDatabaseWhileAServerIdlesCostsNoRequest) {
    auto a = start();
    TestClient client(a->port());
    const std::int32_t uid = readCid(client.request(cidLine())).value_or(0);
    cluster->crash();
    cluster->start();
    EXPECT_EQ(client.request(rrsLine({uid, "idle", 100})), "CMD=RRS") << "the dead connection is replaced";
    EXPECT_EQ(storedScores(), (std::map<std::int32_t, int>{{uid, 100}}));
}

TEST_F(PostgresInstances, ServersStartingTogetherMigrateTheSchemaOnce) {
    std::vector<std::thread> threads;
    std::atomic<int> opened{0};
    for (int i = 0; i < 4; ++i) {
        threads.emplace_back([&] {
            try {
                server::PostgresStorage::open(config.postgresUrl);
                ++opened;
            } catch (const server::StorageError& e) {
                ADD_FAILURE() << e.what();
            }
        });
    }
    for (std::thread& t : threads) {
        t.join();
    }
    EXPECT_EQ(opened, 4);
    EXPECT_EQ(
        PostgresCluster::query(config.postgresUrl, "SELECT version FROM schema_version"),
        (std::vector<std::vector<std::string>>{{std::to_string(server::PostgresStorage::kSchemaVersion)}}));
}

} // namespace
