// SqliteStorage.h — the embedded store: one SQLite file in WAL mode, every commit synced to disk.
//
// The server creates the schema and migrates older files itself (PRAGMA user_version); a file written by a
// newer server is refused rather than guessed at. The file is held exclusively while open: a second server
// on the same file fails at start instead of growing boards that the first one never sees. All SQL is
// constant text; values travel only as bound parameters of prepared statements.
#pragma once

#include "server/Storage.h"

#include <filesystem>
#include <memory>

namespace server {

class SqliteStorage final : public Storage {
public:
    static constexpr int kSchemaVersion = 1;

    // Opens or creates the file (and its folder), migrating it to kSchemaVersion. Throws StorageError,
    // naming the file; a read-only file or folder says so.
    static std::unique_ptr<SqliteStorage> open(const std::filesystem::path& file);
    ~SqliteStorage() override;

    std::int32_t lastIssuedUid() override;
    void forEachCurrentEntry(std::int32_t dayKey, std::int32_t monthKey, const EntryVisitor& visit) override;
    void begin() override;
    void commit() override;
    void rollback() noexcept override;
    std::int32_t issueUid(std::int64_t createdMs) override;
    void keepBest(const BoardId& id, const Entry& entry) override;

private:
    struct Db;
    struct Token {}; // lets only open() construct, through make_unique

public:
    SqliteStorage(Token, std::unique_ptr<Db> db);

private:
    std::unique_ptr<Db> db_;
};

} // namespace server
