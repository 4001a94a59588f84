// PostgresStorageAdmin.cpp — the operator's side of the shared store (StorageAdmin.h). These run rarely,
// so their statements are prepared per call; each write is one transaction.
#include "Postgres.h"
#include "server/PostgresStorage.h"

#include <cstdlib>
#include <string>

namespace server {

namespace {

// Binary order of the game ids, as the embedded store sorts them.
constexpr const char* kCountBoards = "SELECT gid, tid, period, period_key, COUNT(*) FROM best"
                                     " GROUP BY gid, tid, period, period_key"
                                     " ORDER BY gid COLLATE \"C\", tid, period, period_key";
// Only the number of rows is looked at, so the selected 1 carries no data.
constexpr const char* kUserExists = "SELECT 1 FROM users WHERE uid = $1";
constexpr const char* kDeleteEntries = "DELETE FROM best WHERE uid = $1";
constexpr const char* kDeleteUser = "DELETE FROM users WHERE uid = $1";
constexpr const char* kRename = "UPDATE best SET name = $2 WHERE uid = $1";
// The order of RankIndex.h: higher score, then the earlier time, the earlier commit, the lower id.
constexpr const char* kBoardRows = "SELECT uid, score, reached_ms, seq, name, nation, cmt FROM best"
                                   " WHERE period = $1 AND period_key = $2 AND gid = $3 AND tid = $4"
                                   " ORDER BY score DESC, reached_ms, seq, uid";
// A server's connections, other than this one.
constexpr const char* kServers = "SELECT COUNT(*) FROM pg_stat_activity"
                                 " WHERE datname = current_database() AND application_name = $1";

// libpq hands the count back as text. For a statement that reports no count the text is empty, and
// strtoll turns that into 0. PQcmdTuples takes a non-const pointer though it only reads, hence the
// cast.
std::int64_t changedRows(const PGresult* result) {
    return std::strtoll(PQcmdTuples(const_cast<PGresult*>(result)), nullptr, 10);
}

// Runs `change` in a transaction when the user exists; the rows it changed, or none.
template <class Change> std::optional<std::int64_t> changeUser(PGconn* c, std::int32_t uid, Change change) {
    // Stands outside the try block: when BEGIN itself fails there is no transaction to roll back.
    pg::exec(c, "BEGIN", "cannot start a transaction");
    try {
        pg::prepare(c, "", kUserExists, "cannot prepare a statement");
        const pg::Result exists =
            pg::run(c, "", {std::to_string(uid)}, "cannot find the user", PGRES_TUPLES_OK);
        // An unknown uid gives nullopt, which differs from 0, the answer for a user who exists but
        // has no rows in best. The transaction is ended first, so the connection is not left
        // inside it.
        if (PQntuples(exists.get()) == 0) {
            pg::exec(c, "ROLLBACK", "cannot roll back");
            return std::nullopt;
        }
        // The callable must use this same connection, or its statements would fall outside the
        // transaction. Whatever it throws undoes everything since BEGIN.
        const std::int64_t changed = change();
        pg::exec(c, "COMMIT", "cannot commit");
        return changed;
    } catch (...) {
        // Calls libpq directly and drops the result unchecked, so a failed rollback cannot replace
        // the error being rethrown.
        PQclear(PQexec(c, "ROLLBACK"));
        throw;
    }
}

// Prepares `sql` as the unnamed statement and runs it with `values`.
pg::Result runOnce(PGconn* c, const char* sql, std::initializer_list<std::string_view> values,
                   std::string_view what, ExecStatusType expected = PGRES_COMMAND_OK) {
    // Preparing under the empty name replaces the previous unnamed statement, so nothing has to be
    // deallocated. The same name serves the user check in changeUser, which has finished by the
    // time its callable runs.
    pg::prepare(c, "", sql, "cannot prepare a statement");
    return pg::run(c, "", values, what, expected);
}

} // namespace

// Runs two separate queries and opens no transaction around them, so rows written in between may
// show in the boards but not in the user count. A board without rows in best does not appear at
// all.
StoreCounts PostgresStorage::counts() {
    PGconn* c = handle();
    StoreCounts counts;
    const pg::Result users =
        pg::exec(c, "SELECT COUNT(*) FROM users", "cannot count the users", PGRES_TUPLES_OK);
    counts.users = pg::int64(users.get(), 0, 0);
    const pg::Result boards = pg::exec(c, kCountBoards, "cannot count the boards", PGRES_TUPLES_OK);
    for (int i = 0; i < PQntuples(boards.get()); ++i) {
        const PGresult* r = boards.get();
        // Columns are read by position and must follow the select list of kCountBoards: gid 0, tid
        // 1, period 2, period_key 3, the count 4.
        counts.boards.push_back(
            BoardCount{BoardId{pg::text(r, i, 0), std::int32_t(pg::int64(r, i, 1)),
                               static_cast<Period>(pg::int64(r, i, 2)), std::int32_t(pg::int64(r, i, 3))},
                       pg::int64(r, i, 4)});
    }
    return counts;
}

std::optional<std::int64_t> PostgresStorage::removeUser(std::int32_t uid) {
    PGconn* c = handle();
    const std::string id = std::to_string(uid);
    return changeUser(c, uid, [&] {
        // The count is taken here, before the user row goes, so that row is not part of it: a user
        // with three entries yields 3. The temporary result lives until the end of the full
        // expression, long enough for changedRows to read it.
        const std::int64_t removed =
            changedRows(runOnce(c, kDeleteEntries, {id}, "cannot remove the entries").get());
        runOnce(c, kDeleteUser, {id}, "cannot remove the user");
        return removed;
    });
}

std::optional<std::int64_t> PostgresStorage::renameUser(std::int32_t uid, std::string_view name) {
    PGconn* c = handle();
    return changeUser(c, uid, [&] {
        // Returns the number of rows in best that carry the new name; the users table is not
        // touched. The temporary id string outlives the call that views it.
        return changedRows(runOnce(c, kRename, {std::to_string(uid), name}, "cannot rename the user").get());
    });
}

void PostgresStorage::forEachBoardEntry(const BoardId& id, const RowVisitor& visit) {
    // The values follow the placeholders of kBoardRows, period and key before gid and tid, not the
    // field order of BoardId.
    const pg::Result rows = runOnce(handle(), kBoardRows,
                                    {std::to_string(static_cast<int>(id.period)),
                                     std::to_string(id.periodKey), id.gid, std::to_string(id.tid)},
                                    "cannot read the board", PGRES_TUPLES_OK);
    const PGresult* r = rows.get();
    for (int i = 0; i < PQntuples(r); ++i) {
        // Entries reach the visitor best first, one call per row. The result is already held here
        // in full, and its owner frees it even if the visitor throws.
        visit(Entry{std::int32_t(pg::int64(r, i, 0)), std::int32_t(pg::int64(r, i, 1)), pg::int64(r, i, 2),
                    pg::int64(r, i, 3), pg::text(r, i, 4), pg::text(r, i, 5), pg::text(r, i, 6)});
    }
}

void PostgresStorage::backUp(const std::filesystem::path& to) {
    throw StorageError("a PostgreSQL store is backed up with PostgreSQL's own pg_dump (for example pg_dump "
                       "--format=custom --file " +
                       to.string() +
                       ", the password in ~/.pgpass or PGPASSWORD, not on the command line); nothing was "
                       "written");
}

bool PostgresStorage::servedNow() {
    const pg::Result r =
        runOnce(handle(), kServers, {pg::kServerApplication}, "cannot look for servers", PGRES_TUPLES_OK);
    // COUNT(*) without GROUP BY gives exactly one row, also when nothing matches, so row 0 can be
    // read without a check.
    return pg::int64(r.get(), 0, 0) > 0;
}

} // namespace server
