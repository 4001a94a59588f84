// The real program as a process, with either store: a run whose "CMD=RRS" reply went out survives a
// SIGKILL right after it, also with many clients committing together (and on a full disk, SQLite); a
// SIGTERM stops it cleanly; it refuses to start with a bad command line or a PostgreSQL URL it cannot
// use, saying why without repeating the password, which it also blanks in its own command line.
#include "support/PostgresCluster.h"
#include "support/ServerProcess.h"
#include "support/ServerTestKit.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <gtest/gtest.h>
#include <poll.h>
#include <sstream>
#include <string>
#include <sys/mount.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using namespace servertest;

std::string readFile(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A small file system of its own (tmpfs) at `where`, unmounted at the end; mounting needs root.
class SmallFileSystem {
public:
    SmallFileSystem(std::filesystem::path where, std::size_t bytes) : where_(std::move(where)) {
        std::filesystem::create_directories(where_);
        const std::string options = "size=" + std::to_string(bytes);
        mounted_ = ::mount("tmpfs", where_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) == 0;
        if (!mounted_) {
            why_ = std::strerror(errno);
        }
    }
    ~SmallFileSystem() {
        if (mounted_) {
            ::umount2(where_.c_str(), MNT_DETACH);
        }
    }
    SmallFileSystem(const SmallFileSystem&) = delete;
    SmallFileSystem& operator=(const SmallFileSystem&) = delete;

    bool mounted() const { return mounted_; }
    const std::string& why() const { return why_; }
    const std::filesystem::path& path() const { return where_; }

private:
    std::filesystem::path where_;
    bool mounted_ = false;
    std::string why_;
};

class Process : public ::testing::Test {
protected:
    TempDir dir;
    std::filesystem::path db = dir.path() / "data" / "ranking.db";
    std::filesystem::path errors = dir.path() / "stderr.txt";

    std::string postgresUrl; // empty: SQLite

    std::unique_ptr<ServerProcess> launch() {
        std::vector<std::string> args{"--port", "0", "--db", db.string()};
        if (!postgresUrl.empty()) {
            args.insert(args.end(), {"--postgres", postgresUrl});
        }
        auto process = std::make_unique<ServerProcess>(args, errors);
        port = process->waitUntilListening();
        EXPECT_NE(port, 0) << readFile(errors);
        return process;
    }
    std::uint16_t port = 0;
};

// The cases every store must pass.
class AnyProcess : public Process, public ::testing::WithParamInterface<Backend> {
protected:
    void SetUp() override {
        server::Config config;
        if (const auto why = useBackend(GetParam(), config, db)) {
            GTEST_SKIP() << *why;
        }
        postgresUrl = config.postgresUrl;
    }
};

TEST_P(AnyProcess, AScoreRepliedToSurvivesASigkillRightAfterTheReply) {
    std::vector<std::int32_t> uids;
    for (int round = 1; round <= 4; ++round) {
        SCOPED_TRACE(round);
        auto process = launch();
        TestClient client(port);
        uids.push_back(readCid(client.request(cidLine())).value_or(0));
        ASSERT_EQ(uids.back(), round) << "ids go on after every kill";
        client.sendLine(rrsLine({uids.back(), "k" + std::to_string(round), 1000 * round}));
        ASSERT_EQ(client.readLine(), "CMD=RRS");
        const int status = process->kill(SIGKILL);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

        process = launch();
        TestClient reader(port);
        const std::optional<Page> page = readPage(reader.request(rrgpLine({2, 0, 10, uids.back()})));
        ASSERT_TRUE(page);
        ASSERT_EQ(page->rows.size(), std::size_t(round));
        EXPECT_EQ(page->rows[0], (PageRow{"k" + std::to_string(round) + "_" + std::to_string(round),
                                          std::to_string(1000 * round), "English", "1.00m"}));
        EXPECT_EQ(page->mrk, 1);
        process->kill(SIGKILL);
    }
}

TEST_P(AnyProcess, EveryRunRepliedToBeforeAKillIsStoredWhenManyCommitTogether) {
    constexpr int kClients = 6;
    constexpr int kRuns = 40;
    auto process = launch();
    std::vector<std::int32_t> uids;
    {
        TestClient setup(port);
        for (int i = 0; i < kClients; ++i) {
            uids.push_back(readCid(setup.request(cidLine())).value_or(0));
        }
    }
    // Each client sends rising scores 1..kRuns at once; the kill comes right after the first client has
    // all its replies, while the others are still committing.
    std::vector<int> acknowledged(kClients, 0);
    std::vector<std::unique_ptr<TestClient>> clients;
    for (int c = 0; c < kClients; ++c) {
        // One address each, as players are: the per-address report rate is not what this measures.
        clients.push_back(std::make_unique<TestClient>(port, "127.0.0." + std::to_string(2 + c)));
        std::string frames;
        for (int score = 1; score <= kRuns; ++score) {
            frames += frameOf(rrsLine({uids[std::size_t(c)], "c" + std::to_string(c), score}));
        }
        clients.back()->sendRaw(frames);
    }
    while (acknowledged[0] < kRuns && clients[0]->readLine() == "CMD=RRS") {
        ++acknowledged[0];
    }
    process->kill(SIGKILL);
    for (int c = 1; c < kClients; ++c) {
        while (clients[std::size_t(c)]->readLine(std::chrono::milliseconds(500)) == "CMD=RRS") {
            ++acknowledged[std::size_t(c)];
        }
    }
    ASSERT_EQ(acknowledged[0], kRuns);

    process = launch();
    TestClient reader(port);
    for (int c = 0; c < kClients; ++c) {
        const std::optional<Page> page = readPage(reader.request(rrgpLine({2, 0, 10, uids[std::size_t(c)]})));
        ASSERT_TRUE(page);
        const auto mine = std::find_if(page->rows.begin(), page->rows.end(), [&](const PageRow& r) {
            return r.nm == "c" + std::to_string(c) + "_" + std::to_string(uids[std::size_t(c)]);
        });
        const int stored = mine == page->rows.end() ? 0 : std::stoi(mine->sc);
        EXPECT_GE(stored, acknowledged[std::size_t(c)]) << "client " << c << ": a replied run was lost";
        EXPECT_LE(stored, kRuns);
    }
}

TEST_F(Process, AFullDiskRefusesRunsButLosesNoneRepliedToAndRecovers) {
    SmallFileSystem small(dir.path() / "small", 2 << 20);
    if (!small.mounted()) {
        GTEST_SKIP() << "cannot mount a small file system here (" << small.why() << "); run as root to test";
    }
    db = small.path() / "ranking.db";
    auto process = launch();
    // Most of the room goes to a filler, so the store runs out after a few commits.
    const std::filesystem::path filler = small.path() / "filler";
    {
        std::ofstream out(filler, std::ios::binary);
        const std::string block(4096, 'f');
        while (out.write(block.data(), std::streamsize(block.size())) &&
               std::filesystem::file_size(filler) < (1800u << 10)) {
        }
    }
    TestClient client(port);
    const std::int32_t uid = readCid(client.request(cidLine())).value_or(0);
    ASSERT_GT(uid, 0);
    int acknowledged = 0;
    std::string refusal;
    for (int score = 1; score <= 2000 && refusal.empty(); ++score) {
        const std::string reply = client.request(rrsLine({uid, "full", score}));
        if (reply == "CMD=RRS") {
            acknowledged = score;
        } else {
            refusal = reply;
        }
    }
    EXPECT_EQ(refusal, "CMD=ERR&TXT=storage failed") << "the disk never filled up";
    const std::optional<Page> during = readPage(client.request(rrgpLine({2, 0, 10, uid})));
    ASSERT_TRUE(during) << "pages are still served";
    ASSERT_EQ(during->rows.size(), 1u);
    EXPECT_EQ(during->rows[0].sc, std::to_string(acknowledged)) << "a refused run is not shown";

    std::filesystem::remove(filler);
    EXPECT_EQ(client.request(rrsLine({uid, "full", acknowledged + 1})), "CMD=RRS")
        << "room again: runs are kept";
    process->kill(SIGKILL);
    process = launch();
    TestClient reader(port);
    const std::optional<Page> after = readPage(reader.request(rrgpLine({2, 0, 10, uid})));
    ASSERT_TRUE(after);
    ASSERT_EQ(after->rows.size(), 1u);
    EXPECT_EQ(after->rows[0].sc, std::to_string(acknowledged + 1));
}

TEST_P(AnyProcess, SigtermStopsCleanly) {
    auto process = launch();
    {
        TestClient client(port);
        ASSERT_EQ(client.request(cidLine()), "CMD=CID&UID=1");
    }
    const int status = process->kill(SIGTERM);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << readFile(errors);
    process = launch();
    TestClient client(port);
    EXPECT_EQ(client.request(cidLine()), "CMD=CID&UID=2");
}

TEST_F(Process, RefusesToStartAndSaysWhy) {
    struct Case {
        std::vector<std::string> args;
        int exitCode;
        std::string says;
    };
    // Nothing listens on port 1 of the loopback address.
    const Case cases[] = {
        {{"--port", "0", "--postgres", "postgresql://ranker:hunter2@127.0.0.1:1/ranks"},
         1,
         "cannot connect to PostgreSQL: connection to server at \"127.0.0.1\", port 1 failed"},
        // libpq repeats an option's value when it refuses it.
        {{"--port", "0", "--postgres", "postgresql://ranker:hunter2@127.0.0.1:1/ranks?sslmode=hunter2"},
         1,
         "invalid sslmode value: \"***\""},
        // libpq repeats a word of text it cannot read: none of it is shown.
        {{"--port", "0", "--postgres=hunter2 host=127.0.0.1"}, 1, "cannot read the PostgreSQL URL"},
        {{"--port", "99999"}, 2, "--port"},
        {{"--config", (dir.path() / "missing.toml").string()}, 2, "missing.toml"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.says);
        ServerProcess process(c.args, errors);
        EXPECT_EQ(process.waitUntilListening(), 0);
        const int status = process.wait();
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), c.exitCode);
        const std::string said = readFile(errors);
        EXPECT_NE(said.find(c.says), std::string::npos) << said;
        EXPECT_EQ(said.find("hunter2"), std::string::npos) << "the password stays out of the output";
    }
}

TEST_F(Process, ThePostgresUrlIsBlankedInTheProcesssOwnCommandLine) {
    server::Config config;
    if (const auto why = useBackend(Backend::Postgres, config, db)) {
        GTEST_SKIP() << *why;
    }
    postgresUrl = config.postgresUrl;
    auto process = launch();
    ASSERT_NE(port, 0);
    const std::string password = PostgresCluster::get()->password();
    const std::string commandLine = readFile("/proc/" + std::to_string(process->pid()) + "/cmdline");
    EXPECT_NE(commandLine.find("--postgres"), std::string::npos) << "read the right process";
    EXPECT_EQ(commandLine.find(password), std::string::npos);
    EXPECT_NE(commandLine.find(std::string(postgresUrl.size(), '*')), std::string::npos);
    process->kill(SIGTERM);
    EXPECT_EQ(readFile(errors).find(password), std::string::npos) << "nor in the log";
}

INSTANTIATE_TEST_SUITE_P(Backends, AnyProcess, kBothBackends, backendName);

} // namespace
