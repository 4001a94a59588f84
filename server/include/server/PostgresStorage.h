// PostgresStorage.h — the shared store: one PostgreSQL database that several servers use at once.
//
// The server creates the schema and migrates older databases itself (the schema_version table; one
// migration at a time under a lock, so servers starting together do not race); a database written by a
// newer server is refused. User ids come from the database's sequence, so no two servers issue the same.
// Every transaction takes the next batch number from the one-row feed table first: that row stays locked
// until the commit, so batches commit in the order of their numbers, across all servers. Each row written
// carries its batch, and the commit notifies the channel "zelvaran_batches" with the number; follow()
// listens there on a connection of its own and reads what changed after the last batch it saw, also after
// it lost and found the connection again.
//
// A lost connection fails the transaction that meets it (its requests get CMD=ERR); the next begin()
// connects again, at most as often as pg::Backoff allows. Values travel only as bound parameters of
// prepared statements; constant SQL (transaction control, schema) runs as it is. The URL may hold a
// password: it is kept for reconnecting and never logged or put in an error text.
//
// Operators' tools (StorageAdmin.h) open the same database beside running servers; a backup is
// PostgreSQL's own pg_dump, so backUp() refuses and says so.
#pragma once

#include "server/Storage.h"
#include "server/StorageAdmin.h"

#include <memory>
#include <string>

struct pg_conn;

namespace server {

class PostgresStorage final : public Storage, public StorageAdmin {
public:
    static constexpr int kSchemaVersion = 1;

    // Connects and migrates the schema to kSchemaVersion. Throws StorageError.
    static std::unique_ptr<PostgresStorage> open(const std::string& url);
    // As open(), for an operator beside the servers.
    static std::unique_ptr<PostgresStorage> openForAdmin(const std::string& url);
    ~PostgresStorage() override;

    std::int32_t lastIssuedUid() override;
    void forEachCurrentEntry(std::int32_t dayKey, std::int32_t monthKey, const EntryVisitor& visit) override;
    void begin() override;
    void commit() override;
    void rollback() noexcept override;
    std::int32_t issueUid(std::int64_t createdMs) override;
    void keepBest(const BoardId& id, const Entry& entry) override;
    std::unique_ptr<ChangeFeed> follow(std::function<void(StoreChanges)> changed) override;

    StoreCounts counts() override;
    std::optional<std::int64_t> removeUser(std::int32_t uid) override;
    std::optional<std::int64_t> renameUser(std::int32_t uid, std::string_view name) override;
    void forEachBoardEntry(const BoardId& id, const RowVisitor& visit) override;
    void backUp(const std::filesystem::path& to) override;
    // Whether another connection of a server is open on the database.
    bool servedNow() override;

private:
    struct Db;
    struct Token {}; // lets only open() construct, through make_unique

    static std::unique_ptr<PostgresStorage> openAs(const std::string& url, const char* application);
    // The connection, connected again if it broke.
    ::pg_conn* handle();

public:
    PostgresStorage(Token, std::unique_ptr<Db> db);

private:
    std::unique_ptr<Db> db_;
};

} // namespace server
