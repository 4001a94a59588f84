// The operator's commands on a real store that a real server filled, SQLite or PostgreSQL: counts,
// removing a cheater (their rows on every board and their id, with the note while a server runs),
// renaming, a board as CSV; an online backup of the SQLite file taken while the server runs (PostgreSQL's
// is pg_dump, and the command says so), and the command line of the real program.
#include "server/Admin.h"
#include "server/Csv.h"
#include "server/SqliteStorage.h"
#include "support/PostgresCluster.h"
#include "support/ServerProcess.h"
#include "support/ServerTestKit.h"

#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace {

using namespace servertest;
using Action = server::AdminCommand::Action;

struct Ran {
    int code = -1;
    std::string out;
    std::string err;
};

server::AdminCommand command(Action action, std::int32_t uid = 0, std::string name = {}) {
    server::AdminCommand made;
    made.action = action;
    made.uid = uid;
    made.name = std::move(name);
    return made;
}

class Admin : public ::testing::Test {
protected:
    TempDir dir;
    server::ManualClock clock{utcMs(2024, 5, 10, 12)};
    server::Config config = testConfig(dir.path() / "ranking.db");
    std::unique_ptr<RunningServer> server;
    std::vector<std::int32_t> uids; // alice, bob, carol

    void start() { server = std::make_unique<RunningServer>(config, clock); }

    // Three players with runs today, and alice's better run from yesterday's day board.
    void fill() {
        clock.set(utcMs(2024, 5, 9, 12));
        start();
        TestClient client(server->port());
        for (int i = 0; i < 3; ++i) {
            uids.push_back(readCid(client.request(cidLine())).value_or(0));
        }
        ASSERT_EQ(client.request(rrsLine({uids[0], "alice", 500, "English", "9.50m"})), "CMD=RRS");
        clock.set(utcMs(2024, 5, 10, 12));
        ASSERT_EQ(client.request(rrsLine({uids[0], "alice", 1200, "Korea, \"South\"", "35.20m"})), "CMD=RRS");
        ASSERT_EQ(client.request(rrsLine({uids[1], "bob", 900, "=HYPERLINK(1)", "21.05m"})), "CMD=RRS");
        ASSERT_EQ(client.request(rrsLine({uids[2], "carol", 700, "English", "3.00m"})), "CMD=RRS");
    }

    Ran admin(server::AdminCommand command) {
        std::ostringstream out, err;
        const int code = server::runAdmin(command, config, clock, out, err);
        return {code, out.str(), err.str()};
    }

    std::vector<PageRow> page(server::Period period) {
        TestClient client(server->port());
        const std::optional<Page> got = readPage(client.request(rrgpLine({std::int32_t(period)})));
        return got ? got->rows : std::vector<PageRow>{{"<no page>", "", "", ""}};
    }
};

// The cases every store must pass.
class AnyAdmin : public Admin, public ::testing::WithParamInterface<Backend> {
protected:
    void SetUp() override {
        if (const auto why = useBackend(GetParam(), config, config.dbFile)) {
            GTEST_SKIP() << *why;
        }
    }
};

TEST_P(AnyAdmin, CountsUsersAndTheEntriesOfEveryStoredBoard) {
    fill();
    const Ran ran = admin(command(Action::Counts));
    EXPECT_EQ(ran.code, 0) << ran.err;
    EXPECT_EQ(ran.out, "users 3\n"
                       "board gid=qz_zelvaran tid=1 period=month key=202405 entries=3\n"
                       "board gid=qz_zelvaran tid=1 period=day key=20240509 entries=1\n"
                       "board gid=qz_zelvaran tid=1 period=day key=20240510 entries=3\n"
                       "board gid=qz_zelvaran tid=1 period=all key=0 entries=3\n");
}

TEST_P(AnyAdmin, RemovingACheaterTakesTheirRowsOnEveryBoardAndTheirIdForGood) {
    fill();
    const Ran running = admin(command(Action::RemoveUser, uids[0]));
    EXPECT_EQ(running.code, 0) << running.err;
    EXPECT_NE(running.out.find("removed user " + std::to_string(uids[0]) + " and their 4 board entries"),
              std::string::npos)
        << running.out;
    EXPECT_NE(running.out.find(server::kRunningServerNote), std::string::npos)
        << "a running server still shows them, and the operator is told so";
    EXPECT_EQ(page(server::Period::Total).size(), 3u) << "the running server keeps its boards";

    server.reset();
    start();
    const std::vector<PageRow> total = page(server::Period::Total);
    ASSERT_EQ(total.size(), 2u);
    EXPECT_EQ(total[0].nm, "bob_" + std::to_string(uids[1]));
    EXPECT_EQ(total[1].nm, "carol_" + std::to_string(uids[2]));
    EXPECT_EQ(admin(command(Action::Counts)).out.substr(0, 8), "users 2\n");
    {
        TestClient client(server->port());
        const std::string reply = client.request(rrsLine({uids[0], "alice", 5000, "English", "99.00m"}));
        EXPECT_TRUE(reply.starts_with("CMD=ERR")) << "a removed user's report stores nothing: " << reply;
        EXPECT_EQ(page(server::Period::Total).size(), 2u);
        EXPECT_EQ(readCid(client.request(cidLine())), uids[2] + 1);
    }

    server.reset();
    const std::int32_t newest = uids[2] + 1;
    const Ran stopped = admin(command(Action::RemoveUser, newest));
    EXPECT_EQ(stopped.code, 0) << stopped.err;
    EXPECT_NE(stopped.out.find("and their 0 board entries"), std::string::npos) << stopped.out;
    EXPECT_EQ(stopped.out.find(server::kRunningServerNote), std::string::npos) << "no server, no note";
    const Ran again = admin(command(Action::RemoveUser, newest));
    EXPECT_EQ(again.code, 1);
    EXPECT_NE(again.err.find("there is no user " + std::to_string(newest)), std::string::npos) << again.err;
    start();
    TestClient client(server->port());
    EXPECT_EQ(readCid(client.request(cidLine())), newest + 1)
        << "the highest id, removed, is not issued again";
}

TEST_P(AnyAdmin, RenamingChangesTheNameOnEveryEntryAndTakesOnlyNamesAClientCouldSend) {
    fill();
    server::AdminCommand rename = command(Action::RenameUser, uids[0], "Alicia2");
    const Ran ran = admin(rename);
    EXPECT_EQ(ran.code, 0) << ran.err;
    EXPECT_NE(ran.out.find("on 4 board entries"), std::string::npos) << ran.out;
    EXPECT_NE(ran.out.find(server::kRunningServerNote), std::string::npos);
    server.reset();
    start();
    for (const server::Period period : server::kPeriods) {
        EXPECT_EQ(page(period).at(0).nm, "Alicia2_" + std::to_string(uids[0]));
    }
    for (const char* bad : {"", "a&CMD=ERR", "a b", "elevenchars", "x\ny"}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(admin(command(Action::RenameUser, uids[1], bad)).code, 2);
    }
    EXPECT_EQ(page(server::Period::Total).at(1).nm, "bob_" + std::to_string(uids[1]));
    EXPECT_EQ(admin(command(Action::RenameUser, 999, "nobody")).code, 1);
}

TEST_P(AnyAdmin, ExportsABoardAsCsvBestFirstWithTextsQuotedAndFormulasDefused) {
    fill();
    server::AdminCommand today = command(Action::Export);
    today.gid = kGid;
    today.tid = 1;
    today.period = server::Period::Day;
    const Ran ran = admin(today);
    EXPECT_EQ(ran.code, 0) << ran.err;
    const std::string a = std::to_string(uids[0]), b = std::to_string(uids[1]), c = std::to_string(uids[2]);
    EXPECT_EQ(ran.out, "rank,uid,name,score,nation,record,reached\n"
                       "1," +
                           a +
                           ",alice,1200,\"Korea, \"\"South\"\"\",35.20m,2024-05-10T12:00:00.000Z\n"
                           "2," +
                           b +
                           ",bob,900,'=HYPERLINK(1),21.05m,2024-05-10T12:00:00.000Z\n"
                           "3," +
                           c + ",carol,700,English,3.00m,2024-05-10T12:00:00.000Z\n");

    server::AdminCommand yesterday = today;
    yesterday.periodKey = 20240509;
    yesterday.file = dir.path() / "yesterday.csv";
    const Ran written = admin(yesterday);
    EXPECT_EQ(written.code, 0) << written.err;
    std::ifstream file(yesterday.file);
    std::stringstream text;
    text << file.rdbuf();
    EXPECT_EQ(text.str(), "rank,uid,name,score,nation,record,reached\n"
                          "1," +
                              a + ",alice,500,English,9.50m,2024-05-09T12:00:00.000Z\n");

    server::AdminCommand otherGame = today;
    otherGame.gid = "no_such_game";
    EXPECT_EQ(admin(otherGame).out, "rank,uid,name,score,nation,record,reached\n");
}

TEST_F(Admin, BacksUpWhileTheServerRunsAndNeverOverwrites) {
    fill();
    const std::filesystem::path copy = dir.path() / "backups" / "ranking-copy.db";
    std::filesystem::create_directories(copy.parent_path());
    server::AdminCommand backup = command(Action::Backup);
    backup.file = copy;
    const Ran ran = admin(backup);
    ASSERT_EQ(ran.code, 0) << ran.err;
    {
        TestClient client(server->port());
        EXPECT_EQ(client.request(rrsLine({uids[2], "carol", 5000, "English", "80.00m"})), "CMD=RRS")
            << "the server goes on writing after a backup";
    }
    EXPECT_FALSE(std::filesystem::exists(copy.string() + ".part"));

    server::AdminCommand exportCopy = command(Action::Export);
    exportCopy.gid = kGid;
    exportCopy.tid = 1;
    server::Config copyConfig = config;
    copyConfig.dbFile = copy;
    std::ostringstream out, err;
    ASSERT_EQ(server::runAdmin(exportCopy, copyConfig, clock, out, err), 0) << err.str();
    EXPECT_NE(out.str().find("1," + std::to_string(uids[0]) + ",alice,1200,"), std::string::npos)
        << out.str();
    EXPECT_EQ(out.str().find("5000"), std::string::npos) << "the copy is the store as it was";
    const auto reopened = server::SqliteStorage::open(copy);
    EXPECT_EQ(reopened->lastIssuedUid(), uids[2]) << "a backup opens as a server's store";

    const Ran twice = admin(backup);
    EXPECT_EQ(twice.code, 1);
    EXPECT_NE(twice.err.find("will not overwrite"), std::string::npos) << twice.err;
}

TEST_F(Admin, APostgresStoreIsBackedUpWithPgDumpAndTheCommandSaysSo) {
    if (const auto why = useBackend(Backend::Postgres, config, config.dbFile)) {
        GTEST_SKIP() << *why;
    }
    fill();
    server::AdminCommand backup = command(Action::Backup);
    backup.file = dir.path() / "copy.dump";
    const Ran ran = admin(backup);
    EXPECT_EQ(ran.code, 1);
    EXPECT_NE(ran.err.find("pg_dump"), std::string::npos) << ran.err;
    EXPECT_EQ(ran.err.find(PostgresCluster::get()->password()), std::string::npos) << ran.err;
    EXPECT_FALSE(std::filesystem::exists(backup.file));
}

TEST_F(Admin, TheProgramTakesTheSubcommandsWithTheServersStoreFlags) {
    fill();
    server.reset();
    const std::string db = config.dbFile.string();
    struct Case {
        std::vector<std::string> args;
        int exitCode;
        std::string says; // on standard output, or standard error when it fails
    };
    const Case cases[] = {
        {{"admin", "counts", "--db", db}, 0, "users 3\n"},
        {{"--db", db, "admin", "counts"}, 0, "users 3\n"},
        {{"admin", "export", "--gid", kGid, "--tid", "1", "--period", "month", "--key", "202405", "--db", db},
         0,
         "3," + std::to_string(uids[2]) + ",carol,700,"},
        {{"admin", "rename-user", std::to_string(uids[1]), "Bobby", "--db", db}, 0, "renamed user"},
        {{"admin", "remove-user", "x", "--db", db}, 2, "uid"},
        {{"admin", "export", "--gid", kGid, "--tid", "1", "--period", "week", "--db", db}, 2, "--period"},
        {{"admin", "--db", db}, 2, "subcommand"},
        {{"admin", "counts", "--db", (dir.path() / "missing.db").string()}, 1, "there is no database"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.front() + " " + c.args[1]);
        const Finished run = runToEnd(c.args);
        ASSERT_TRUE(WIFEXITED(run.status));
        EXPECT_EQ(WEXITSTATUS(run.status), c.exitCode) << run.err;
        const std::string& said = c.exitCode == 0 ? run.out : run.err;
        EXPECT_NE(said.find(c.says), std::string::npos) << said;
    }
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "missing.db")) << "admin never makes a store";
}

INSTANTIATE_TEST_SUITE_P(Backends, AnyAdmin, kBothBackends, backendName);

// Every text field a spreadsheet opens: quoted when it holds a separator, and never run as a formula.
TEST(Csv, QuotesSeparatorsAndDefusesFormulas) {
    struct Case {
        const char* text;
        const char* field;
    };
    const Case cases[] = {
        {"alice", "alice"},
        {"", ""},
        {"a,b", "\"a,b\""},
        {"say \"hi\"", "\"say \"\"hi\"\"\""},
        {"two\nlines", "\"two\nlines\""},
        {"cr\rhere", "\"cr\rhere\""},
        {"=1+1", "'=1+1"},
        {"+1", "'+1"},
        {"-1", "'-1"},
        {"@SUM(A1)", "'@SUM(A1)"},
        {"\tx", "'\tx"},
        {"=A1,B1", "\"'=A1,B1\""},
        {"a=1", "a=1"},
        {"'quoted'", "'quoted'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(server::csvText(c.text), c.field);
    }
}

} // namespace
