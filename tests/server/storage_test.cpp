// The stores, SQLite and PostgreSQL: ids never handed out twice, the best-run rule, what a reopen loads for
// the current periods board by board, values kept exactly (also ones that look like SQL), a store from a
// newer server refused; the SQLite file read-only or held by a second server, its boards the same whether
// read on one thread or on several, and its log starting over under steady writing.
#include "server/SqliteStorage.h"
#include "support/PostgresCluster.h"
#include "support/ServerTestKit.h"

#include <algorithm>
#include <atomic>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <mutex>
#include <sqlite3.h>
#include <string>
#include <sys/wait.h>
#include <tuple>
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
    std::mutex lock; // boards may come on several threads at once
    storage.forEachCurrentBoard(day, month, [&](const BoardId& id, std::vector<Entry> entries) {
        const std::lock_guard guard(lock);
        for (Entry& entry : entries) {
            rows.push_back({id, std::move(entry)});
        }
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
    {
        auto first = SqliteStorage::open(file);
        try {
            SqliteStorage::open(file);
            ADD_FAILURE() << "a second store opened the file";
        } catch (const StorageError& e) {
            EXPECT_NE(std::string(e.what()).find("another server has it open"), std::string::npos)
                << e.what();
        }
        write(*first, [&] { first->issueUid(0); });
        EXPECT_EQ(first->lastIssuedUid(), 1) << "the first one goes on";
    }
    auto next = SqliteStorage::open(file);
    EXPECT_EQ(next->lastIssuedUid(), 1) << "a closed store leaves the file to the next";
}

// Boards as a load hands them over, sorted, with how often each came.
struct Boards {
    std::map<std::tuple<std::string, std::int32_t, int, std::int32_t>, std::vector<Entry>> entries;
    std::map<std::tuple<std::string, std::int32_t, int, std::int32_t>, int> calls;
};

// `serial`: through the store's entries one by one, as every back end can (Storage's own load).
Boards loadBoards(Storage& storage, std::int32_t day, std::int32_t month, bool serial = false) {
    Boards boards;
    std::mutex lock;
    const auto take = [&](const BoardId& id, std::vector<Entry> entries) {
        std::sort(entries.begin(), entries.end(),
                  [](const Entry& a, const Entry& b) { return a.uid < b.uid; });
        const std::lock_guard guard(lock);
        const auto key = std::make_tuple(id.gid, id.tid, int(id.period), id.periodKey);
        ++boards.calls[key];
        boards.entries[key] = std::move(entries);
    };
    if (serial) {
        storage.Storage::forEachCurrentBoard(day, month, take);
    } else {
        storage.forEachCurrentBoard(day, month, take);
    }
    return boards;
}

bool sameEntries(const std::vector<Entry>& a, const std::vector<Entry>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const Entry& x, const Entry& y) {
        return std::tie(x.uid, x.score, x.reachedMs, x.seq, x.name, x.nation, x.cmt) ==
               std::tie(y.uid, y.score, y.reachedMs, y.seq, y.name, y.nation, y.cmt);
    });
}

TEST_F(SqliteStore, ReadingOnSeveralThreadsGivesExactlyTheBoardsOfOne) {
    constexpr std::int32_t kDay = 20240131;
    constexpr std::int32_t kMonth = 202401;
    constexpr std::int32_t kUsers = 500;
    // Boards of every size, next to each other in the key: games that sort before and after each other,
    // types of one game, a board with one user at the far end of the ids, and old periods that stay out.
    Boards expected;
    {
        auto storage = SqliteStorage::open(file);
        write(*storage, [&] {
            for (std::int32_t i = 0; i < kUsers; ++i) {
                storage->issueUid(i);
            }
            const auto keep = [&](const BoardId& id, std::int32_t uid, bool current) {
                const Entry entry{uid,
                                  uid * 7 % 1000,
                                  1000 + uid,
                                  uid,
                                  "n" + std::to_string(uid),
                                  "Korean",
                                  std::to_string(uid) + ".00m"};
                storage->keepBest(id, entry);
                if (current) {
                    expected.entries[std::make_tuple(id.gid, id.tid, int(id.period), id.periodKey)].push_back(
                        entry);
                }
            };
            for (std::int32_t uid = 1; uid <= kUsers; ++uid) {
                keep({"b", 1, Period::Total, 0}, uid, true);
                if (uid % 3 == 0) {
                    keep({"b", 2, Period::Day, kDay}, uid, true);
                    keep({"b", 2, Period::Day, kDay - 1}, uid, false);
                }
                if (uid % 50 == 1) {
                    keep({"a", -4, Period::Month, kMonth}, uid, true);
                    keep({"c", 3, Period::Month, kMonth - 1}, uid, false);
                }
            }
            keep({"b", 9, Period::Total, 0}, kUsers, true);
            keep({"", 0, Period::Day, kDay}, 1, true);
        });
    }
    // 0: the entries one by one, the serial load every back end has.
    for (const unsigned threads : {0u, 1u, 2u, 5u, 16u}) {
        SCOPED_TRACE(threads);
        auto storage = SqliteStorage::open(file, std::max(threads, 1u));
        const Boards loaded = loadBoards(*storage, kDay, kMonth, threads == 0);
        ASSERT_EQ(loaded.entries.size(), expected.entries.size());
        for (const auto& [key, entries] : expected.entries) {
            EXPECT_EQ(loaded.calls.count(key) ? loaded.calls.at(key) : 0, 1)
                << std::get<0>(key) << std::get<1>(key);
            ASSERT_TRUE(loaded.entries.count(key));
            EXPECT_TRUE(sameEntries(loaded.entries.at(key), entries)) << std::get<0>(key) << std::get<1>(key);
        }
    }
}

TEST_F(SqliteStore, AFailingBoardEndsTheLoadAndItsErrorComesOut) {
    {
        auto storage = SqliteStorage::open(file);
        write(*storage, [&] {
            storage->issueUid(0);
            for (std::int32_t tid = 1; tid <= 8; ++tid) {
                storage->keepBest({"g", tid, Period::Total, 0}, Entry{1, tid, 1, 1, "n", "English", "1.00m"});
            }
        });
    }
    auto storage = SqliteStorage::open(file, 4);
    std::atomic<int> calls{0};
    try {
        storage->forEachCurrentBoard(0, 0, [&](const BoardId& id, std::vector<Entry>) {
            ++calls;
            if (id.tid == 5) {
                throw StorageError("board 5 is bad");
            }
        });
        ADD_FAILURE() << "the load went through";
    } catch (const StorageError& e) {
        EXPECT_STREQ(e.what(), "board 5 is bad");
    }
    EXPECT_GE(calls.load(), 1);
    write(*storage, [&] { EXPECT_EQ(storage->issueUid(0), 2); }); // the store still writes afterwards
}

// How often the write-ahead log has started over: the checkpoint sequence of its header (big-endian, bytes
// 12 to 15), which every restart counts up.
std::uint32_t logRestarts(const std::filesystem::path& log) {
    std::ifstream in(log, std::ios::binary);
    unsigned char header[16] = {};
    in.read(reinterpret_cast<char*>(header), sizeof header);
    return in ? std::uint32_t(header[12]) << 24 | std::uint32_t(header[13]) << 16 |
                    std::uint32_t(header[14]) << 8 | header[15]
              : 0;
}

TEST_F(SqliteStore, TheLogStartsOverUnderSteadyWritingAndLosesNothing) {
    struct Case {
        const char* what;
        int commits;
        int rowsPerCommit;
    };
    // Small commits end with the writer copying a short rest; large ones once the log is long.
    const Case cases[] = {{"small commits", 160, 10}, {"large commits", 25, 300}};
    const std::string cmt(1500, 'm'); // two rows fill about a page
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::filesystem::path db = dir.path() / (std::string(c.what) + ".db");
        const std::filesystem::path log = db.string() + "-wal";
        std::uint32_t restarts = 0;
        {
            auto storage = SqliteStorage::open(db);
            const std::uint32_t first = logRestarts(log);
            for (int commit = 0; commit < c.commits; ++commit) {
                write(*storage, [&] {
                    for (int row = 0; row < c.rowsPerCommit; ++row) {
                        const std::int32_t uid = storage->issueUid(commit);
                        storage->keepBest({"g", 1, Period::Total, 0},
                                          Entry{uid, uid, uid, uid, "n", "English", cmt});
                    }
                });
            }
            restarts = logRestarts(log) - first;
        }
        EXPECT_GE(restarts, 1u) << "the log only grew";
        auto storage = SqliteStorage::open(db);
        EXPECT_EQ(storage->lastIssuedUid(), c.commits * c.rowsPerCommit);
        const auto rows = loadAll(*storage, 0, 0);
        ASSERT_EQ(rows.size(), std::size_t(c.commits * c.rowsPerCommit));
        EXPECT_EQ(rows.back().entry.cmt, cmt);
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, AnyStore, servertest::kBothBackends, servertest::backendName);

} // namespace
} // namespace server
