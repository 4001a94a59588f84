// The stores, SQLite and PostgreSQL: ids never handed out twice, the best-run rule, what a reopen loads for
// the current periods, values kept exactly (also ones that look like SQL), a store from a newer server
// refused; the SQLite file read-only or held by a second server.
#include "server/SqliteStorage.h"
#include "support/PostgresCluster.h"
#include "support/ServerTestKit.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace server {
namespace {

struct Loaded {
    BoardId id;
    Entry entry;
};

std::vector<Loaded> loadAll(Storage& storage, std::int32_t day, std::int32_t month) {
    std::vector<Loaded> rows;
    storage.forEachCurrentEntry(day, month, [&](BoardId id, Entry entry) {
        rows.push_back({std::move(id), std::move(entry)});
    });
    std::sort(rows.begin(), rows.end(), [](const Loaded& a, const Loaded& b) {
        return std::tie(a.id.period, a.id.periodKey, a.entry.uid) <
               std::tie(b.id.period, b.id.periodKey, b.entry.uid);
    });
    return rows;
}

class SqliteStore : public ::testing::Test {
protected:
    servertest::TempDir dir;
    std::filesystem::path file = dir.path() / "sub" / "ranking.db";

    static void write(Storage& storage, const std::function<void()>& changes) {
        storage.begin();
        changes();
        storage.commit();
    }
};

// The same cases for every store, opened as the server opens it.
class AnyStore : public SqliteStore, public ::testing::WithParamInterface<servertest::Backend> {
protected:
    Config config;

    void SetUp() override {
        if (const auto why = servertest::useBackend(GetParam(), config, file)) {
            GTEST_SKIP() << *why;
        }
    }
    std::unique_ptr<Storage> open() const { return openStorage(config.dbFile, config.postgresUrl); }

    // Marks the store as written by a server of schema version 99.
    void makeNewer() const {
        if (GetParam() == servertest::Backend::Postgres) {
            servertest::PostgresCluster::query(config.postgresUrl, "UPDATE schema_version SET version = 99");
            return;
        }
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, "PRAGMA user_version = 99", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    }
};

TEST_P(AnyStore, IdsGrowAndAreNeverHandedOutTwiceAcrossReopens) {
    {
        auto storage = open();
        EXPECT_EQ(storage->lastIssuedUid(), 0);
        write(*storage, [&] {
            EXPECT_EQ(storage->issueUid(1), 1);
            EXPECT_EQ(storage->issueUid(2), 2);
        });
        storage->begin();
        EXPECT_EQ(storage->issueUid(3), 3);
        storage->rollback(); // never replied: may be handed out again
    }
    auto storage = open();
    EXPECT_EQ(storage->lastIssuedUid(), 2);
    write(*storage, [&] {
        const std::int32_t next = storage->issueUid(4);
        EXPECT_GT(next, 2);
        // SQLite's counter rolls back with its transaction; a database sequence never goes back.
        EXPECT_EQ(next, GetParam() == servertest::Backend::Sqlite ? 3 : 4);
    });
    EXPECT_EQ(storage->lastIssuedUid(), GetParam() == servertest::Backend::Sqlite ? 3 : 4) << "committed";
}

TEST_P(AnyStore, KeepsTheBestRunPerUserAndBoard) {
    struct Case {
        std::int32_t score;
        const char* name;
        std::int32_t bestScore;
        const char* bestName;
    };
    const Case cases[] = {
        {100, "first", 100, "first"},
        {50, "lower", 100, "first"},
        {100, "equal", 100, "first"},
        {150, "higher", 150, "higher"},
    };
    auto storage = open();
    write(*storage, [&] { storage->issueUid(0); });
    const BoardId board{"g", 1, Period::Total, 0};
    std::int64_t seq = 0;
    for (const Case& c : cases) {
        ++seq;
        write(*storage, [&] {
            storage->keepBest(board, Entry{1, c.score, seq * 10, seq, c.name, "English", "1.00m"});
        });
        const auto rows = loadAll(*storage, 0, 0);
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0].entry.score, c.bestScore) << c.name;
        EXPECT_EQ(rows[0].entry.name, c.bestName) << c.name;
    }
}

TEST_P(AnyStore, AReopenLoadsTheCurrentPeriodsOnlyWithEveryValueExact) {
    const std::string trick = "x'); DELETE FROM best; --";
    const Entry entry{1, 2147483647, 1706745599999, 42, "abc", trick, "\xEA\xB0\x80 35.20m"};
    {
        auto storage = open();
        write(*storage, [&] {
            storage->issueUid(0);
            storage->keepBest({trick, -3, Period::Day, 20240131}, entry);
            storage->keepBest({"g", 1, Period::Day, 20240130}, entry); // yesterday
            storage->keepBest({"g", 1, Period::Month, 202401}, entry);
            storage->keepBest({"g", 1, Period::Month, 202312}, entry); // last month
            storage->keepBest({"g", 1, Period::Total, 0}, entry);
        });
    }
    auto storage = open();
    const auto rows = loadAll(*storage, 20240131, 202401);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].id, (BoardId{"g", 1, Period::Month, 202401}));
    EXPECT_EQ(rows[1].id, (BoardId{trick, -3, Period::Day, 20240131}));
    EXPECT_EQ(rows[2].id, (BoardId{"g", 1, Period::Total, 0}));
    for (const Loaded& row : rows) {
        EXPECT_EQ(row.entry.uid, entry.uid);
        EXPECT_EQ(row.entry.score, entry.score);
        EXPECT_EQ(row.entry.reachedMs, entry.reachedMs);
        EXPECT_EQ(row.entry.seq, entry.seq);
        EXPECT_EQ(row.entry.name, entry.name);
        EXPECT_EQ(row.entry.nation, trick);
        EXPECT_EQ(row.entry.cmt, entry.cmt);
    }
}

TEST_P(AnyStore, RefusesAStoreFromANewerServer) {
    open().reset();
    makeNewer();
    try {
        open();
        FAIL() << "opened a store of schema version 99";
    } catch (const StorageError& e) {
        EXPECT_NE(std::string(e.what()).find("99"), std::string::npos) << e.what();
    }
}

// The error of opening `file` as a user that may not write what is not its own: a child process that drops
// root first (root may write anything), so the test means the same for every user it runs as.
std::string openErrorWithoutPrivileges(const std::filesystem::path& file) {
    constexpr uid_t kNobody = 65534;
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) {
        return "no pipe";
    }
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipeFds[0]);
        std::string message = "opened";
        if (::geteuid() == 0 && (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)) {
            message = "cannot drop root";
        } else {
            try {
                SqliteStorage::open(file);
            } catch (const StorageError& e) {
                message = e.what();
            }
        }
        const ssize_t written = ::write(pipeFds[1], message.data(), message.size());
        ::_exit(written == ssize_t(message.size()) ? 0 : 1);
    }
    ::close(pipeFds[1]);
    std::string message;
    char bytes[512];
    for (ssize_t got; (got = ::read(pipeFds[0], bytes, sizeof bytes)) > 0;) {
        message.append(bytes, std::size_t(got));
    }
    ::close(pipeFds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    return message;
}

TEST_F(SqliteStore, AReadOnlyFileOrFolderIsNamedAndCalledSo) {
    namespace fs = std::filesystem;
    SqliteStorage::open(file).reset();
    const fs::path folder = file.parent_path();
    // First a folder anyone may write and a file no one may.
    fs::permissions(dir.path(), fs::perms::all);
    fs::permissions(folder, fs::perms::all);
    fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    const std::string readOnlyFile = openErrorWithoutPrivileges(file);
    EXPECT_NE(readOnlyFile.find(file.string()), std::string::npos) << readOnlyFile;
    EXPECT_NE(readOnlyFile.find("the file is read-only"), std::string::npos) << readOnlyFile;

    fs::permissions(folder, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                fs::perms::others_read | fs::perms::others_exec);
    const fs::path fresh = folder / "new.db"; // nothing there yet; its folder takes no new file
    const std::string readOnlyFolder = openErrorWithoutPrivileges(fresh);
    EXPECT_NE(readOnlyFolder.find(fresh.string()), std::string::npos) << readOnlyFolder;
    EXPECT_NE(readOnlyFolder.find("its folder " + folder.string() + " is read-only"), std::string::npos)
        << readOnlyFolder;
    fs::permissions(folder, fs::perms::owner_all);
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(SqliteStore, OneServerPerFile) {
    auto first = SqliteStorage::open(file);
    EXPECT_THROW(SqliteStorage::open(file), StorageError);
    write(*first, [&] { first->issueUid(0); });
    EXPECT_EQ(first->lastIssuedUid(), 1) << "the first one goes on";
}

INSTANTIATE_TEST_SUITE_P(Backends, AnyStore, servertest::kBothBackends, servertest::backendName);

} // namespace
} // namespace server
