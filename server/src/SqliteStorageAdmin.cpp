// SqliteStorageAdmin.cpp — the operator's side of the embedded store (StorageAdmin.h). These run rarely,
// so their statements are prepared per call; each write is one immediate transaction.
#include "Sqlite.h"
#include "server/SqliteStorage.h"

#include <string>
#include <system_error>

namespace server {

namespace {

constexpr const char* kCountUsers = "SELECT COUNT(*) FROM users";
constexpr const char* kCountBoards =
    "SELECT gid, tid, period, period_key, COUNT(*) FROM best"
    " GROUP BY gid, tid, period, period_key ORDER BY gid, tid, period, period_key";
constexpr const char* kUserExists = "SELECT 1 FROM users WHERE uid = ?1";
constexpr const char* kDeleteEntries = "DELETE FROM best WHERE uid = ?1";
constexpr const char* kDeleteUser = "DELETE FROM users WHERE uid = ?1";
constexpr const char* kRename = "UPDATE best SET name = ?2 WHERE uid = ?1";
// The order of RankIndex.h: higher score, then the earlier time, the earlier commit, the lower id.
constexpr const char* kBoardRows = "SELECT uid, score, reached_ms, seq, name, nation, cmt FROM best"
                                   " WHERE period = ?1 AND period_key = ?2 AND gid = ?3 AND tid = ?4"
                                   " ORDER BY score DESC, reached_ms, seq, uid";

// Runs `change` in an immediate transaction when the user exists; the rows it changed, or none.
template <class Change> std::optional<std::int64_t> changeUser(sqlite3* db, std::int32_t uid, Change change) {
    sqlite::exec(db, "BEGIN IMMEDIATE", "cannot start a transaction");
    try {
        sqlite::Statement exists(db, kUserExists);
        if (!exists.start().bind(1, uid).step()) {
            exists.start();
            sqlite::exec(db, "ROLLBACK", "cannot roll back");
            return std::nullopt;
        }
        exists.start();
        const std::int64_t changed = change();
        sqlite::exec(db, "COMMIT", "cannot commit");
        return changed;
    } catch (...) {
        if (!sqlite3_get_autocommit(db)) {
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        }
        throw;
    }
}

} // namespace

StoreCounts SqliteStorage::counts() {
    StoreCounts counts;
    sqlite::Statement users(handle(), kCountUsers);
    counts.users = users.start().step() ? users.int64(0) : 0;
    sqlite::Statement boards(handle(), kCountBoards);
    boards.start();
    while (boards.step()) {
        counts.boards.push_back(BoardCount{BoardId{boards.text(0), static_cast<std::int32_t>(boards.int64(1)),
                                                   static_cast<Period>(boards.int64(2)),
                                                   static_cast<std::int32_t>(boards.int64(3))},
                                           boards.int64(4)});
    }
    return counts;
}

std::optional<std::int64_t> SqliteStorage::removeUser(std::int32_t uid) {
    sqlite3* db = handle();
    return changeUser(db, uid, [&] {
        sqlite::Statement entries(db, kDeleteEntries);
        entries.start().bind(1, uid).run();
        const std::int64_t removed = sqlite3_changes64(db);
        sqlite::Statement user(db, kDeleteUser);
        user.start().bind(1, uid).run();
        return removed;
    });
}

std::optional<std::int64_t> SqliteStorage::renameUser(std::int32_t uid, std::string_view name) {
    sqlite3* db = handle();
    return changeUser(db, uid, [&] {
        sqlite::Statement rename(db, kRename);
        rename.start().bind(1, uid).bind(2, name).run();
        return sqlite3_changes64(db);
    });
}

void SqliteStorage::forEachBoardEntry(const BoardId& id, const RowVisitor& visit) {
    sqlite::Statement rows(handle(), kBoardRows);
    rows.start()
        .bind(1, static_cast<std::int64_t>(id.period))
        .bind(2, id.periodKey)
        .bind(3, id.gid)
        .bind(4, id.tid);
    while (rows.step()) {
        visit(Entry{static_cast<std::int32_t>(rows.int64(0)), static_cast<std::int32_t>(rows.int64(1)),
                    rows.int64(2), rows.int64(3), rows.text(4), rows.text(5), rows.text(6)});
    }
}

void SqliteStorage::backUp(const std::filesystem::path& to) {
    std::error_code error;
    if (std::filesystem::exists(to, error)) {
        throw StorageError("will not overwrite " + to.string());
    }
    // Written beside the target under another name and renamed when whole: a file named `to` is always a
    // complete backup.
    const std::filesystem::path part(to.string() + ".part");
    std::filesystem::remove(part, error);
    try {
        {
            const sqlite::Connection copy = sqlite::openFile(part);
            sqlite3_backup* backup = sqlite3_backup_init(copy.get(), "main", handle(), "main");
            if (!backup) {
                throw StorageError("cannot start the backup: " + std::string(sqlite3_errmsg(copy.get())));
            }
            // One step copies every page inside one read transaction: a consistent snapshot, while the
            // server's writes go on into the write-ahead log.
            const int stepped = sqlite3_backup_step(backup, -1);
            const int finished = sqlite3_backup_finish(backup);
            if (stepped != SQLITE_DONE || finished != SQLITE_OK) {
                throw StorageError("the backup failed: " + std::string(sqlite3_errmsg(copy.get())));
            }
            // The copy stands alone: fold its log into the file so one file is the whole backup.
            sqlite::exec(copy.get(), "PRAGMA journal_mode = DELETE", "cannot finish the backup");
        }
        std::filesystem::rename(part, to);
    } catch (const std::filesystem::filesystem_error& e) {
        std::filesystem::remove(part, error);
        throw StorageError("cannot name the backup " + to.string() + ": " + e.code().message());
    } catch (...) {
        std::filesystem::remove(part, error);
        throw;
    }
}

} // namespace server
