// SqliteStorage.cpp — schema, migrations and the prepared statements of the embedded store.
//
// Tables: users(uid, created_ms) hands out ids (AUTOINCREMENT: an id is never handed out twice, even after
// deletes); best(period, period_key, gid, tid, uid, …) holds one row per user and board. The load at start
// reads only the current periods' ranges of its key, so old days and months cost nothing.
#include "server/SqliteStorage.h"

#include "FileLock.h"
#include "Sqlite.h"

#include <cerrno>
#include <cstdint>
#include <optional>
#include <string>
#include <system_error>
#include <unistd.h>

namespace server {

namespace {

// Migration N (1-based) takes a file from user_version N-1 to N. Append only; never edit one that shipped.
constexpr const char* kMigrations[] = {
    "CREATE TABLE users ("
    " uid INTEGER PRIMARY KEY AUTOINCREMENT,"
    " created_ms INTEGER NOT NULL);"
    // Keyed by period first: the rows of one period lie together, so the load at start reads them in one
    // pass, and a board's rows (same gid and tid) follow each other.
    "CREATE TABLE best ("
    " period INTEGER NOT NULL, period_key INTEGER NOT NULL, gid TEXT NOT NULL, tid INTEGER NOT NULL,"
    " uid INTEGER NOT NULL REFERENCES users(uid),"
    " score INTEGER NOT NULL, reached_ms INTEGER NOT NULL, seq INTEGER NOT NULL,"
    " name TEXT NOT NULL, nation TEXT NOT NULL, cmt TEXT NOT NULL,"
    " PRIMARY KEY (period, period_key, gid, tid, uid)) WITHOUT ROWID;",
};
static_assert(std::size(kMigrations) == SqliteStorage::kSchemaVersion, "one migration per schema version");

constexpr const char* kLastUid = "SELECT COALESCE(MAX(uid), 0) FROM users";
constexpr const char* kInsertUser = "INSERT INTO users (created_ms) VALUES (?1)";
// One period at a time: each is a single range of the key (an OR of the three would sort and merge).
constexpr const char* kSelectPeriod =
    "SELECT gid, tid, period, period_key, uid, score, reached_ms, seq, name, nation, cmt FROM best"
    " WHERE period = ?1 AND period_key = ?2";
// The same rule as Board::offer: a run replaces the user's row only with a strictly higher score.
constexpr const char* kKeepBest =
    "INSERT INTO best (gid, tid, period, period_key, uid, score, reached_ms, seq, name, nation, cmt)"
    " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11)"
    " ON CONFLICT (period, period_key, gid, tid, uid) DO UPDATE SET"
    " score = excluded.score, reached_ms = excluded.reached_ms, seq = excluded.seq,"
    " name = excluded.name, nation = excluded.nation, cmt = excluded.cmt"
    " WHERE excluded.score > best.score";

void rollbackIfOpen(sqlite3* db) noexcept {
    if (!sqlite3_get_autocommit(db)) {
        try {
            sqlite::exec(db, "ROLLBACK", "cannot roll back");
        } catch (const StorageError&) {
            // Nothing better to try: the next begin() fails and reports the state.
        }
    }
}

int userVersion(sqlite3* db) {
    sqlite::Statement version(db, "PRAGMA user_version");
    return version.step() ? static_cast<int>(version.int64(0)) : 0;
}

void migrate(sqlite3* db) {
    const int found = userVersion(db);
    if (found > SqliteStorage::kSchemaVersion) {
        throw StorageError("the database has schema version " + std::to_string(found) +
                           ", newer than this server's " + std::to_string(SqliteStorage::kSchemaVersion));
    }
    for (int version = found; version < SqliteStorage::kSchemaVersion; ++version) {
        sqlite::exec(db, "BEGIN IMMEDIATE", "cannot start the schema migration");
        try {
            sqlite::exec(db, kMigrations[version], "cannot migrate the schema");
            // PRAGMA takes no parameters; the value is our own constant.
            const std::string setVersion = "PRAGMA user_version = " + std::to_string(version + 1);
            sqlite::exec(db, setVersion.c_str(), "cannot record the schema version");
            sqlite::exec(db, "COMMIT", "cannot commit the schema migration");
        } catch (...) {
            rollbackIfOpen(db);
            throw;
        }
    }
}

} // namespace

constexpr int kBusyWaitMs = 5000; // for another connection's write (an operator's) to finish

struct SqliteStorage::Db {
    std::optional<FileLock> serverLock; // a server's; released after the connection closes
    sqlite::Connection connection;
    // Statements go before the connection: members are destroyed in reverse order.
    sqlite::Statement begin, commit, lastUid, insertUser, selectPeriod, keepBest;

    Db(std::optional<FileLock> lock, sqlite::Connection c)
        : serverLock(std::move(lock)), connection(std::move(c)), begin(connection.get(), "BEGIN IMMEDIATE"),
          commit(connection.get(), "COMMIT"), lastUid(connection.get(), kLastUid),
          insertUser(connection.get(), kInsertUser), selectPeriod(connection.get(), kSelectPeriod),
          keepBest(connection.get(), kKeepBest) {}
};

namespace {
std::filesystem::path serverLockFile(const std::filesystem::path& file) {
    return std::filesystem::path(file.string() + "-lock");
}
} // namespace

std::unique_ptr<SqliteStorage> SqliteStorage::open(const std::filesystem::path& file) {
    return openAs(file, Role::Server);
}

std::unique_ptr<SqliteStorage> SqliteStorage::openForAdmin(const std::filesystem::path& file) {
    return openAs(file, Role::Admin);
}

std::unique_ptr<SqliteStorage> SqliteStorage::openAs(const std::filesystem::path& file, Role role) {
    std::error_code missing;
    if (role == Role::Admin && !std::filesystem::is_regular_file(file, missing)) {
        throw StorageError("there is no database " + file.string());
    }
    if (file.has_parent_path()) {
        std::error_code ignored;
        std::filesystem::create_directories(file.parent_path(), ignored);
    }
    // The journal files go beside the database: a folder that cannot take them fails every write later,
    // as an unexplained I/O error.
    const std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : ".";
    if (::access(folder.c_str(), W_OK) != 0 && (errno == EACCES || errno == EROFS)) {
        throw StorageError("cannot use the database " + file.string() + ": its folder " + folder.string() +
                           " is read-only");
    }
    sqlite::Connection connection = sqlite::openFile(file);
    sqlite3* db = connection.get();
    // SQLite opens a file it may not write read-only without a word.
    if (sqlite3_db_readonly(db, "main") == 1) {
        throw StorageError("cannot use the database " + file.string() + ": the file is read-only");
    }
    std::optional<FileLock> lock = role == Role::Server ? FileLock::take(serverLockFile(file)) : std::nullopt;
    if (role == Role::Server && !lock) {
        throw StorageError("cannot use the database " + file.string() + ": another server has it open");
    }
    sqlite3_busy_timeout(db, kBusyWaitMs);
    {
        sqlite::Statement wal(db, "PRAGMA journal_mode = WAL");
        if (!wal.step() || wal.text(0) != "wal") {
            throw StorageError("cannot switch " + file.string() + " to WAL mode");
        }
    }
    // FULL: a commit is on disk before the reply that reports it.
    sqlite::exec(db, "PRAGMA synchronous = FULL", "cannot set synchronous writes");
    sqlite::exec(db, "PRAGMA foreign_keys = ON", "cannot enable foreign keys");
    migrate(db);
    return std::make_unique<SqliteStorage>(
        Token{}, std::make_unique<Db>(std::move(lock), std::move(connection)), file);
}

SqliteStorage::SqliteStorage(Token, std::unique_ptr<Db> db, std::filesystem::path file)
    : db_(std::move(db)), file_(std::move(file)) {}
SqliteStorage::~SqliteStorage() = default;

sqlite3* SqliteStorage::handle() const {
    return db_->connection.get();
}

bool SqliteStorage::servedNow() {
    return db_->serverLock || FileLock::held(serverLockFile(file_));
}

std::int32_t SqliteStorage::lastIssuedUid() {
    sqlite::Statement& s = db_->lastUid;
    const std::int32_t uid = s.start().step() ? static_cast<std::int32_t>(s.int64(0)) : 0;
    s.start(); // reset: a statement left on its row would hold a read transaction open
    return uid;
}

void SqliteStorage::forEachCurrentEntry(std::int32_t dayKey, std::int32_t monthKey,
                                        const EntryVisitor& visit) {
    sqlite::Statement& s = db_->selectPeriod;
    const std::pair<Period, std::int32_t> current[] = {
        {Period::Total, 0}, {Period::Day, dayKey}, {Period::Month, monthKey}};
    for (const auto& [period, key] : current) {
        s.start().bind(1, static_cast<std::int64_t>(period)).bind(2, key);
        while (s.step()) {
            BoardId id{s.text(0), static_cast<std::int32_t>(s.int64(1)), static_cast<Period>(s.int64(2)),
                       static_cast<std::int32_t>(s.int64(3))};
            Entry entry{static_cast<std::int32_t>(s.int64(4)),
                        static_cast<std::int32_t>(s.int64(5)),
                        s.int64(6),
                        s.int64(7),
                        s.text(8),
                        s.text(9),
                        s.text(10)};
            visit(std::move(id), std::move(entry));
        }
    }
    s.start();
}

void SqliteStorage::begin() {
    db_->begin.start().run();
}
void SqliteStorage::commit() {
    db_->commit.start().run();
}

void SqliteStorage::rollback() noexcept {
    rollbackIfOpen(db_->connection.get());
}

std::int32_t SqliteStorage::issueUid(std::int64_t createdMs) {
    db_->insertUser.start().bind(1, createdMs).run();
    const std::int64_t uid = sqlite3_last_insert_rowid(db_->connection.get());
    if (uid <= 0 || uid > INT32_MAX) {
        throw StorageError("user ids are used up");
    }
    return static_cast<std::int32_t>(uid);
}

void SqliteStorage::keepBest(const BoardId& id, const Entry& entry) {
    db_->keepBest.start()
        .bind(1, id.gid)
        .bind(2, id.tid)
        .bind(3, static_cast<std::int64_t>(id.period))
        .bind(4, id.periodKey)
        .bind(5, entry.uid)
        .bind(6, entry.score)
        .bind(7, entry.reachedMs)
        .bind(8, entry.seq)
        .bind(9, entry.name)
        .bind(10, entry.nation)
        .bind(11, entry.cmt)
        .run();
}

} // namespace server
