// PostgresStorage.cpp — schema, migrations, batches and the prepared statements of the shared store.
//
// Tables: users(uid, created_ms, batch) with ids from the identity column's sequence (a sequence never
// hands out a number twice, also not after a rollback or on another server); best(period, period_key,
// gid, tid, uid, …, batch) with one row per user and board, as in the embedded store; feed(last_batch),
// one row, the number of the last committed batch. The batch columns are indexed for the followers.
#include "server/PostgresStorage.h"

#include "Postgres.h"
#include "PostgresFeed.h"

#include <cstdint>
#include <spdlog/spdlog.h>
#include <string>

namespace server {

namespace {

// Migration N (1-based) takes a database from schema version N-1 to N. Append only; never edit one that
// shipped.
constexpr const char* kMigrations[] = {
    "CREATE TABLE users ("
    " uid INTEGER GENERATED ALWAYS AS IDENTITY PRIMARY KEY,"
    " created_ms BIGINT NOT NULL, batch BIGINT NOT NULL);"
    "CREATE INDEX users_batch ON users (batch);"
    "CREATE TABLE best ("
    " period INTEGER NOT NULL, period_key INTEGER NOT NULL, gid TEXT NOT NULL, tid INTEGER NOT NULL,"
    " uid INTEGER NOT NULL REFERENCES users(uid),"
    " score INTEGER NOT NULL, reached_ms BIGINT NOT NULL, seq BIGINT NOT NULL,"
    " name TEXT NOT NULL, nation TEXT NOT NULL, cmt TEXT NOT NULL, batch BIGINT NOT NULL,"
    " PRIMARY KEY (period, period_key, gid, tid, uid));"
    "CREATE INDEX best_batch ON best (batch);"
    "CREATE TABLE feed (one INTEGER PRIMARY KEY CHECK (one = 1), last_batch BIGINT NOT NULL);"
    "INSERT INTO feed VALUES (1, 0);",
};
static_assert(std::size(kMigrations) == PostgresStorage::kSchemaVersion, "one migration per schema version");

// Any number of our own: it only keeps two servers from migrating at once.
constexpr const char* kLockMigration = "SELECT pg_advisory_xact_lock(4780001)";

struct Prepared {
    const char* name;
    const char* sql;
};
constexpr Prepared kLastUid{"last_uid", "SELECT COALESCE(MAX(uid), 0) FROM users"};
constexpr Prepared kLastBatch{"last_batch", "SELECT last_batch FROM feed"};
// Locks the feed row until the commit: the next transaction, on any server, waits for this one's end.
constexpr Prepared kNextBatch{"next_batch",
                              "UPDATE feed SET last_batch = last_batch + 1 RETURNING last_batch"};
constexpr Prepared kNotify{"notify", "SELECT pg_notify('zelvaran_batches', $1)"};
constexpr Prepared kInsertUser{"insert_user",
                               "INSERT INTO users (created_ms, batch) VALUES ($1, $2) RETURNING uid"};
constexpr Prepared kSelectPeriod{"select_period", "SELECT " ZEL_PG_ENTRY_COLUMNS
                                                  " FROM best WHERE period = $1 AND period_key = $2"};
// The same rule as Board::offer: a run replaces the user's row only with a strictly higher score.
constexpr Prepared kKeepBest{
    "keep_best",
    "INSERT INTO best (gid, tid, period, period_key, uid, score, reached_ms, seq, name, nation, cmt, batch)"
    " VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11, $12)"
    " ON CONFLICT (period, period_key, gid, tid, uid) DO UPDATE SET"
    " score = excluded.score, reached_ms = excluded.reached_ms, seq = excluded.seq,"
    " name = excluded.name, nation = excluded.nation, cmt = excluded.cmt, batch = excluded.batch"
    " WHERE excluded.score > best.score"};
constexpr Prepared kStatements[] = {kLastUid,    kLastBatch,    kNextBatch, kNotify,
                                    kInsertUser, kSelectPeriod, kKeepBest};

void migrate(PGconn* connection) {
    pg::exec(connection, "BEGIN", "cannot start the schema migration");
    try {
        pg::exec(connection, kLockMigration, "cannot lock the schema", PGRES_TUPLES_OK);
        pg::exec(connection, "CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)",
                 "cannot make the schema_version table");
        const pg::Result version = pg::exec(connection, "SELECT version FROM schema_version",
                                            "cannot read the schema version", PGRES_TUPLES_OK);
        const int found = PQntuples(version.get()) > 0 ? int(pg::int64(version.get(), 0, 0)) : 0;
        if (found > PostgresStorage::kSchemaVersion) {
            throw StorageError("the database has schema version " + std::to_string(found) +
                               ", newer than this server's " +
                               std::to_string(PostgresStorage::kSchemaVersion));
        }
        if (PQntuples(version.get()) == 0) {
            pg::exec(connection, "INSERT INTO schema_version VALUES (0)", "cannot record the schema version");
        }
        for (int v = found; v < PostgresStorage::kSchemaVersion; ++v) {
            pg::exec(connection, kMigrations[v], "cannot migrate the schema");
        }
        pg::prepare(connection, "set_version", "UPDATE schema_version SET version = $1",
                    "cannot record the schema version");
        pg::run(connection, "set_version", {std::to_string(PostgresStorage::kSchemaVersion)},
                "cannot record the schema version");
        pg::exec(connection, "COMMIT", "cannot commit the schema migration");
    } catch (...) {
        PQclear(PQexec(connection, "ROLLBACK"));
        throw;
    }
}

void prepareAll(PGconn* connection) {
    for (const Prepared& s : kStatements) {
        pg::prepare(connection, s.name, s.sql, "cannot prepare a statement");
    }
}

} // namespace

struct PostgresStorage::Db {
    std::string url;
    const char* application = pg::kServerApplication;
    pg::Connection connection;
    pg::Backoff backoff;
    std::int64_t openedAfter = 0; // the last batch committed when the store was opened
    std::int64_t batch = 0;       // the open transaction's
    bool lost = false;            // the connection broke; logged once until it is back

    PGconn* get() { return connection.get(); }

    // Connects again when the connection broke, at most as often as the backoff allows.
    void ensureConnected() {
        if (pg::connected(get())) {
            return;
        }
        if (!lost) {
            lost = true;
            spdlog::warn("storage: the PostgreSQL connection is lost; connecting again");
        }
        if (!backoff.due()) {
            throw StorageError("the PostgreSQL connection is lost; connecting again soon");
        }
        try {
            connection = pg::connect(url, application);
            prepareAll(get());
        } catch (const StorageError&) {
            connection.reset();
            backoff.failed();
            throw;
        }
        backoff.succeeded();
        lost = false;
        spdlog::info("storage: connected to PostgreSQL again");
    }
};

std::unique_ptr<PostgresStorage> PostgresStorage::open(const std::string& url) {
    return openAs(url, pg::kServerApplication);
}

std::unique_ptr<PostgresStorage> PostgresStorage::openForAdmin(const std::string& url) {
    return openAs(url, pg::kAdminApplication);
}

PGconn* PostgresStorage::handle() {
    db_->ensureConnected();
    return db_->get();
}

std::unique_ptr<PostgresStorage> PostgresStorage::openAs(const std::string& url, const char* application) {
    auto db = std::make_unique<Db>();
    db->url = url;
    db->application = application;
    db->connection = pg::connect(url, application);
    migrate(db->get());
    prepareAll(db->get());
    const pg::Result last =
        pg::run(db->get(), kLastBatch.name, {}, "cannot read the last batch", PGRES_TUPLES_OK);
    db->openedAfter = pg::int64(last.get(), 0, 0);
    return std::make_unique<PostgresStorage>(Token{}, std::move(db));
}

PostgresStorage::PostgresStorage(Token, std::unique_ptr<Db> db) : db_(std::move(db)) {}
PostgresStorage::~PostgresStorage() = default;

std::int32_t PostgresStorage::lastIssuedUid() {
    db_->ensureConnected();
    const pg::Result r =
        pg::run(db_->get(), kLastUid.name, {}, "cannot read the last user id", PGRES_TUPLES_OK);
    return std::int32_t(pg::int64(r.get(), 0, 0));
}

void PostgresStorage::forEachCurrentEntry(std::int32_t dayKey, std::int32_t monthKey,
                                          const EntryVisitor& visit) {
    db_->ensureConnected();
    PGconn* c = db_->get();
    const std::pair<Period, std::int32_t> current[] = {
        {Period::Total, 0}, {Period::Day, dayKey}, {Period::Month, monthKey}};
    for (const auto& [period, key] : current) {
        const std::string periodText = std::to_string(static_cast<int>(period));
        const std::string keyText = std::to_string(key);
        const char* values[] = {periodText.c_str(), keyText.c_str()};
        // Row by row: a million rows never sit in one result.
        if (!PQsendQueryPrepared(c, kSelectPeriod.name, 2, values, nullptr, nullptr, 0) ||
            !PQsetSingleRowMode(c)) {
            throw StorageError("cannot read the boards: " + std::string(PQerrorMessage(c)));
        }
        // Every result is taken, also after a failure: the connection is free for the next statement.
        std::string failure;
        for (pg::Result r(PQgetResult(c)); r; r.reset(PQgetResult(c))) {
            const ExecStatusType status = PQresultStatus(r.get());
            if (status == PGRES_SINGLE_TUPLE && failure.empty()) {
                try {
                    auto [id, entry] = pg::boardEntry(r.get(), 0);
                    visit(std::move(id), std::move(entry));
                } catch (const std::exception& e) {
                    failure = e.what();
                }
            } else if (status != PGRES_SINGLE_TUPLE && status != PGRES_TUPLES_OK && failure.empty()) {
                const char* primary = PQresultErrorField(r.get(), PG_DIAG_MESSAGE_PRIMARY);
                failure = primary ? primary : "no reason given";
            }
        }
        if (!failure.empty()) {
            throw StorageError("cannot read the boards: " + failure);
        }
    }
}

void PostgresStorage::begin() {
    const auto start = [this] {
        db_->ensureConnected();
        pg::exec(db_->get(), "BEGIN", "cannot start a transaction");
        const pg::Result r =
            pg::run(db_->get(), kNextBatch.name, {}, "cannot number the batch", PGRES_TUPLES_OK);
        db_->batch = pg::int64(r.get(), 0, 0);
    };
    try {
        start();
    } catch (const StorageError&) {
        if (pg::connected(db_->get())) {
            throw;
        }
        // The connection died while idle (a database restart): nothing is written yet, so once more on a
        // new one rather than failing these requests.
        start();
    }
}

void PostgresStorage::commit() {
    pg::run(db_->get(), kNotify.name, {std::to_string(db_->batch)}, "cannot notify the batch",
            PGRES_TUPLES_OK);
    const pg::Result r = pg::exec(db_->get(), "COMMIT", "cannot commit");
    // A transaction that had failed answers COMMIT with ROLLBACK.
    if (std::string_view(PQcmdStatus(r.get())) != "COMMIT") {
        throw StorageError("the transaction was rolled back");
    }
}

void PostgresStorage::rollback() noexcept {
    PGconn* c = db_->get();
    if (pg::connected(c) && PQtransactionStatus(c) != PQTRANS_IDLE) {
        PQclear(PQexec(c, "ROLLBACK"));
    }
}

std::int32_t PostgresStorage::issueUid(std::int64_t createdMs) {
    const pg::Result r =
        pg::run(db_->get(), kInsertUser.name, {std::to_string(createdMs), std::to_string(db_->batch)},
                "cannot issue a user id", PGRES_TUPLES_OK);
    const std::int64_t uid = pg::int64(r.get(), 0, 0);
    if (uid <= 0 || uid > INT32_MAX) {
        throw StorageError("user ids are used up");
    }
    return std::int32_t(uid);
}

void PostgresStorage::keepBest(const BoardId& id, const Entry& entry) {
    pg::run(db_->get(), kKeepBest.name,
            {id.gid, std::to_string(id.tid), std::to_string(static_cast<int>(id.period)),
             std::to_string(id.periodKey), std::to_string(entry.uid), std::to_string(entry.score),
             std::to_string(entry.reachedMs), std::to_string(entry.seq), entry.name, entry.nation, entry.cmt,
             std::to_string(db_->batch)},
            "cannot store a run");
}

std::unique_ptr<ChangeFeed> PostgresStorage::follow(std::function<void(StoreChanges)> changed) {
    return std::make_unique<PostgresFeed>(db_->url, db_->openedAfter, std::move(changed));
}

} // namespace server
