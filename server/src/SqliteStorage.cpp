// SqliteStorage.cpp — schema, migrations and the prepared statements of the embedded store.
//
// Tables: users(uid, created_ms) hands out ids (AUTOINCREMENT: an id is never handed out twice, even after
// deletes); best(period, period_key, gid, tid, uid, …) holds one row per user and board. The load at start
// reads only the current periods' ranges of its key, so old days and months cost nothing: it finds the
// boards there by seeking from one to the next, cuts each into slices of user ids, and reads the slices on
// several threads, each with a read-only connection of its own.
#include "server/SqliteStorage.h"

#include "FileLock.h"
#include "Sqlite.h"
#include "WalCheckpointer.h"

#include <algorithm>
#include <atomic>
#include <barrier>
#include <cerrno>
#include <cstdint>
#include <exception>
#include <limits>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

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
// The boards of one period, each found by one seek in the key: the first, the next of the same game, the
// first of the next game. (A row value comparison would seek on the game only and scan its boards.)
constexpr const char* kFirstBoard =
    "SELECT gid, tid FROM best WHERE period = ?1 AND period_key = ?2 ORDER BY gid, tid LIMIT 1";
constexpr const char* kNextBoardOfGame = "SELECT gid, tid FROM best WHERE period = ?1 AND period_key = ?2"
                                         " AND gid = ?3 AND tid > ?4 ORDER BY tid LIMIT 1";
constexpr const char* kFirstBoardOfNextGame =
    "SELECT gid, tid FROM best WHERE period = ?1 AND period_key = ?2"
    " AND gid > ?3 ORDER BY gid, tid LIMIT 1";
// One slice of one board: a single range of the key.
constexpr const char* kSelectSlice = "SELECT uid, score, reached_ms, seq, name, nation, cmt FROM best"
                                     " WHERE period = ?1 AND period_key = ?2 AND gid = ?3 AND tid = ?4"
                                     " AND uid > ?5 AND uid <= ?6";
// Its rows first, so the board's entries are made once and each slice reads into its own part of them.
constexpr const char* kCountSlice = "SELECT COUNT(*) FROM best"
                                    " WHERE period = ?1 AND period_key = ?2 AND gid = ?3 AND tid = ?4"
                                    " AND uid > ?5 AND uid <= ?6";

// The same rule as Board::offer: a run replaces the user's row only with a strictly higher score.
constexpr const char* kKeepBest =
    "INSERT INTO best (gid, tid, period, period_key, uid, score, reached_ms, seq, name, nation, cmt)"
    " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11)"
    " ON CONFLICT (period, period_key, gid, tid, uid) DO UPDATE SET"
    " score = excluded.score, reached_ms = excluded.reached_ms, seq = excluded.seq,"
    " name = excluded.name, nation = excluded.nation, cmt = excluded.cmt"
    " WHERE excluded.score > best.score";

constexpr unsigned kMaxLoadThreads = 16;
constexpr std::size_t kSlicesPerThread = 2; // spread over the boards, so uneven slices still balance
constexpr std::size_t kMaxSlicesPerBoard = 64;
constexpr int kCachePages = -65536; // the writer's page cache: 64 MiB (negative: KiB)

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

// A board of the load: its entries, where each slice's rows go in them, how many slices are unread.
struct BoardLoad {
    BoardId id;
    std::vector<std::size_t> counts;  // rows by slice
    std::vector<std::size_t> offsets; // first row by slice
    std::vector<Entry> entries;
    std::atomic<std::size_t> unread{0};
};

// What one loading thread reads with: a read-only connection of its own.
struct Reader {
    sqlite::Connection connection;
    sqlite::Statement count, slice;
    explicit Reader(const std::filesystem::path& file)
        : connection(mapped(sqlite::openFile(file, sqlite::Access::ReadOnly))),
          count(connection.get(), kCountSlice), slice(connection.get(), kSelectSlice) {}

    // Reads the file through a mapping of it rather than copies of its pages.
    static sqlite::Connection mapped(sqlite::Connection c) {
        sqlite::exec(c.get(), "PRAGMA mmap_size = 1073741824", "cannot map the database");
        return c;
    }
};

sqlite::Statement& bindSlice(sqlite::Statement& s, const BoardId& id, std::int64_t above, std::int64_t upTo) {
    return s.start()
        .bind(1, static_cast<std::int64_t>(id.period))
        .bind(2, id.periodKey)
        .bind(3, id.gid)
        .bind(4, id.tid)
        .bind(5, above)
        .bind(6, upTo);
}

} // namespace

constexpr int kBusyWaitMs = 5000; // for another connection's write (an operator's) to finish

struct SqliteStorage::Db {
    std::optional<FileLock> serverLock; // a server's; released after the connection closes
    unsigned loadThreads = 0;
    sqlite::Connection connection;
    std::unique_ptr<sqlite::WalCheckpointer> checkpointer; // a server's; gone before the connection closes
    // Statements go before the connection: members are destroyed in reverse order.
    sqlite::Statement begin, commit, lastUid, insertUser, selectPeriod, firstBoard, nextBoardOfGame,
        firstBoardOfNextGame, keepBest;

    Db(std::optional<FileLock> lock, unsigned threads, sqlite::Connection c)
        : serverLock(std::move(lock)), loadThreads(threads), connection(std::move(c)),
          begin(connection.get(), "BEGIN IMMEDIATE"), commit(connection.get(), "COMMIT"),
          lastUid(connection.get(), kLastUid), insertUser(connection.get(), kInsertUser),
          selectPeriod(connection.get(), kSelectPeriod), firstBoard(connection.get(), kFirstBoard),
          nextBoardOfGame(connection.get(), kNextBoardOfGame),
          firstBoardOfNextGame(connection.get(), kFirstBoardOfNextGame),
          keepBest(connection.get(), kKeepBest) {}
};

namespace {
std::filesystem::path serverLockFile(const std::filesystem::path& file) {
    return std::filesystem::path(file.string() + "-lock");
}
} // namespace

std::unique_ptr<SqliteStorage> SqliteStorage::open(const std::filesystem::path& file, unsigned loadThreads) {
    return openAs(file, Role::Server, loadThreads);
}

std::unique_ptr<SqliteStorage> SqliteStorage::openForAdmin(const std::filesystem::path& file) {
    return openAs(file, Role::Admin, 1);
}

std::unique_ptr<SqliteStorage> SqliteStorage::openAs(const std::filesystem::path& file, Role role,
                                                     unsigned loadThreads) {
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
    // PRAGMA takes no parameters; the value is our own constant.
    const std::string cache = "PRAGMA cache_size = " + std::to_string(kCachePages);
    sqlite::exec(db, cache.c_str(), "cannot size the page cache");
    migrate(db);
    auto held = std::make_unique<Db>(std::move(lock), loadThreads, std::move(connection));
    if (role == Role::Server) {
        held->checkpointer = std::make_unique<sqlite::WalCheckpointer>(file, db);
    }
    return std::make_unique<SqliteStorage>(Token{}, std::move(held), file);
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

std::vector<BoardId> SqliteStorage::currentBoards(std::int32_t dayKey, std::int32_t monthKey) {
    // The game and type of the first row a seek finds; the statement is reset after it.
    const auto boardAt = [](sqlite::Statement& seek) {
        std::optional<std::pair<std::string, std::int64_t>> found;
        if (seek.step()) {
            found.emplace(seek.text(0), seek.int64(1));
        }
        seek.start();
        return found;
    };
    std::vector<BoardId> boards;
    for (const auto& [period, key] :
         {std::pair{Period::Total, 0}, std::pair{Period::Day, dayKey}, std::pair{Period::Month, monthKey}}) {
        const auto in = [&, period = period, key = key](sqlite::Statement& s) -> sqlite::Statement& {
            return s.start().bind(1, static_cast<std::int64_t>(period)).bind(2, key);
        };
        auto found = boardAt(in(db_->firstBoard));
        while (found) {
            const auto& [gid, tid] = *found;
            boards.push_back(BoardId{gid, static_cast<std::int32_t>(tid), period, key});
            auto next = boardAt(in(db_->nextBoardOfGame).bind(3, gid).bind(4, tid));
            if (!next) {
                next = boardAt(in(db_->firstBoardOfNextGame).bind(3, gid));
            }
            found = std::move(next);
        }
    }
    return boards;
}

void SqliteStorage::forEachCurrentBoard(std::int32_t dayKey, std::int32_t monthKey,
                                        const BoardVisitor& visit) {
    // Held through the load: nobody else writes meanwhile, so every reader sees the same state.
    db_->begin.start().run();
    struct Rollback {
        sqlite3* db;
        ~Rollback() { rollbackIfOpen(db); }
    } rollback{db_->connection.get()};

    const std::vector<BoardId> ids = currentBoards(dayKey, monthKey);
    if (ids.empty()) {
        return;
    }
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    const std::size_t threads = std::min<std::size_t>(
        db_->loadThreads == 0 ? std::min(cores, kMaxLoadThreads) : db_->loadThreads, kMaxLoadThreads);
    const std::size_t perBoard =
        threads == 1
            ? 1
            : std::clamp<std::size_t>(threads * kSlicesPerThread / ids.size(), 1, kMaxSlicesPerBoard);
    // Slice i of a board holds the ids above bound i and up to bound i + 1; the outer bounds are open, so a
    // row with any id falls in one slice.
    const std::int64_t lastUid = lastIssuedUid();
    std::vector<std::int64_t> bounds{std::numeric_limits<std::int64_t>::min()};
    for (std::size_t i = 1; i < perBoard; ++i) {
        bounds.push_back(lastUid * std::int64_t(i) / std::int64_t(perBoard));
    }
    bounds.push_back(std::numeric_limits<std::int64_t>::max());

    std::vector<BoardLoad> boards(ids.size());
    for (std::size_t b = 0; b < ids.size(); ++b) {
        boards[b].id = ids[b];
        boards[b].counts.resize(perBoard);
        boards[b].unread = perBoard;
    }
    const std::size_t jobs = ids.size() * perBoard; // slice j % perBoard of board j / perBoard
    std::atomic<std::size_t> nextCount{0}, nextBoard{0}, nextRead{0};
    std::atomic<bool> failed{false};
    std::mutex errorLock;
    std::exception_ptr error;
    const auto guarded = [&](const auto& work) {
        try {
            work();
        } catch (...) {
            const std::lock_guard guard(errorLock);
            if (!error) {
                error = std::current_exception();
            }
            failed = true;
        }
    };
    const std::size_t running = std::min(threads, jobs);
    std::barrier phase(static_cast<std::ptrdiff_t>(running));

    // Every thread counts slices, then makes the entries of whole boards, then reads slices into them;
    // whoever reads a board's last slice hands the board over.
    const auto load = [&] {
        std::optional<Reader> reader;
        guarded([&] {
            reader.emplace(file_);
            for (std::size_t job; !failed && (job = nextCount++) < jobs;) {
                BoardLoad& board = boards[job / perBoard];
                const std::size_t part = job % perBoard;
                sqlite::Statement& count = bindSlice(reader->count, board.id, bounds[part], bounds[part + 1]);
                board.counts[part] = count.step() ? std::size_t(count.int64(0)) : 0;
                count.start();
            }
        });
        phase.arrive_and_wait();
        guarded([&] {
            for (std::size_t b; !failed && (b = nextBoard++) < boards.size();) {
                BoardLoad& board = boards[b];
                std::size_t total = 0;
                for (const std::size_t count : board.counts) {
                    board.offsets.push_back(total);
                    total += count;
                }
                board.entries.resize(total);
            }
        });
        phase.arrive_and_wait();
        guarded([&] {
            for (std::size_t job; !failed && (job = nextRead++) < jobs;) {
                BoardLoad& board = boards[job / perBoard];
                const std::size_t part = job % perBoard;
                sqlite::Statement& slice = bindSlice(reader->slice, board.id, bounds[part], bounds[part + 1]);
                // The held write lock keeps the rows as counted; more would not fit their part.
                const std::size_t end = board.offsets[part] + board.counts[part];
                std::size_t row = board.offsets[part];
                for (; slice.step(); ++row) {
                    if (row == end) {
                        throw StorageError("the boards changed while they were read");
                    }
                    Entry& entry = board.entries[row];
                    entry.uid = static_cast<std::int32_t>(slice.int64(0));
                    entry.score = static_cast<std::int32_t>(slice.int64(1));
                    entry.reachedMs = slice.int64(2);
                    entry.seq = slice.int64(3);
                    entry.name = slice.view(4);
                    entry.nation = slice.view(5);
                    entry.cmt = slice.view(6);
                }
                slice.start();
                if (row != end) {
                    throw StorageError("the boards changed while they were read");
                }
                if (--board.unread == 0) {
                    visit(board.id, std::move(board.entries));
                }
            }
        });
    };
    std::vector<std::jthread> readers;
    for (std::size_t t = 1; t < running; ++t) {
        readers.emplace_back(load);
    }
    load();          // this thread loads too
    readers.clear(); // joins
    if (error) {
        std::rethrow_exception(error);
    }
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
