// SqliteStorage.h — the embedded store: one SQLite file in WAL mode, every commit synced to disk.
//
// The server creates the schema and migrates older files itself (PRAGMA user_version); a file written by a
// newer server is refused rather than guessed at. One server per file: a server holds the lock file
// "FILE-lock" beside it while open, so a second one fails at start instead of growing boards that the
// first one never sees. Operators' tools (StorageAdmin.h) open the file alongside a running server; every
// connection waits a while for another's write instead of failing at once. The load at start reads the
// boards on several threads, each with a read-only connection of its own; the write-ahead log is copied
// back into the file on a thread of its own, so commits do not wait for that. All SQL is constant text;
// values travel only as bound parameters of prepared statements.
#pragma once

#include "server/Storage.h"
#include "server/StorageAdmin.h"

#include <filesystem>
#include <memory>
#include <vector>

struct sqlite3;

namespace server {

class SqliteStorage final : public Storage, public StorageAdmin {
public:
    static constexpr int kSchemaVersion = 1;

    // Opens or creates the file (and its folder), migrating it to kSchemaVersion. The load at start
    // (forEachCurrentBoard) reads on `loadThreads` threads (0: one per core, at most 16; 1: on the calling
    // thread only). Throws StorageError, naming the file; a read-only file or folder says so.
    static std::unique_ptr<SqliteStorage> open(const std::filesystem::path& file, unsigned loadThreads = 0);
    // Opens an existing file for an operator, beside a server that may hold it. Throws StorageError, also
    // when there is no such file.
    static std::unique_ptr<SqliteStorage> openForAdmin(const std::filesystem::path& file);
    ~SqliteStorage() override;

    std::int32_t lastIssuedUid() override;
    void forEachCurrentEntry(std::int32_t dayKey, std::int32_t monthKey, const EntryVisitor& visit) override;
    void forEachCurrentBoard(std::int32_t dayKey, std::int32_t monthKey, const BoardVisitor& visit) override;
    void begin() override;
    void commit() override;
    void rollback() noexcept override;
    std::int32_t issueUid(std::int64_t createdMs) override;
    void keepBest(const BoardId& id, const Entry& entry) override;

    StoreCounts counts() override;
    std::optional<std::int64_t> removeUser(std::int32_t uid) override;
    std::optional<std::int64_t> renameUser(std::int32_t uid, std::string_view name) override;
    void forEachBoardEntry(const BoardId& id, const RowVisitor& visit) override;
    void backUp(const std::filesystem::path& to) override;
    bool servedNow() override;

private:
    struct Db;
    struct Token {}; // lets only open() construct, through make_unique
    enum class Role { Server, Admin };

    static std::unique_ptr<SqliteStorage> openAs(const std::filesystem::path& file, Role role,
                                                 unsigned loadThreads);
    // The boards of the current periods that hold rows, found by seeking from one to the next.
    std::vector<BoardId> currentBoards(std::int32_t dayKey, std::int32_t monthKey);
    ::sqlite3* handle() const;

public:
    SqliteStorage(Token, std::unique_ptr<Db> db, std::filesystem::path file);

private:
    std::unique_ptr<Db> db_;
    std::filesystem::path file_;
};

} // namespace server
