// StorageAdmin.h — what an operator does to the store beside the game's requests: counts, removing or
// renaming a user, reading a whole board for export, an online backup.
//
// Each back end implements it next to Storage (SqliteStorage does; PostgreSQL backs up with pg_dump, so
// its backUp refuses). Every value travels as a bound parameter, never inside SQL text. Each call is its
// own transaction and may run while a server uses the same store: a server keeps what it loaded in
// memory, so a removal or a rename shows in its replies only after it restarts (servedNow() tells whether
// one is running). Failures throw StorageError with a short text. One thread at a time.
#pragma once

#include "server/Board.h"
#include "server/Storage.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace server {

struct BoardCount {
    BoardId id;
    std::int64_t entries = 0;
};

struct StoreCounts {
    std::int64_t users = 0;
    std::vector<BoardCount> boards; // every stored board, by game, type, period and key
};

class StorageAdmin {
public:
    using RowVisitor = std::function<void(const Entry& entry)>;

    virtual ~StorageAdmin() = default;

    virtual StoreCounts counts() = 0;
    // Deletes the user's entries on every board (every period, also past ones) and the user itself, in one
    // transaction; returns how many entries went, none when there is no such user. Their id is never
    // issued again.
    virtual std::optional<std::int64_t> removeUser(std::int32_t uid) = 0;
    // Sets the name on every entry of the user; returns how many entries changed, none when there is no
    // such user. The name must already be one a client could send (Values.h keepNameChars).
    virtual std::optional<std::int64_t> renameUser(std::int32_t uid, std::string_view name) = 0;
    // Calls `visit` for every entry of the board, best first (the order of RankIndex.h).
    virtual void forEachBoardEntry(const BoardId& id, const RowVisitor& visit) = 0;
    // Writes a consistent copy of the whole store to the new file `to` while a server may be writing.
    // Refuses when `to` exists; a failed backup leaves no file behind.
    virtual void backUp(const std::filesystem::path& to) = 0;
    // Whether a server has the store open now (true when the back end cannot tell).
    virtual bool servedNow() = 0;
};

// The store the configuration names, opened for an operator: an existing SQLite file `dbFile` (it is
// never created here) or PostgreSQL when `postgresUrl` is not empty. Throws StorageError; the text never
// repeats the URL.
std::unique_ptr<StorageAdmin> openStorageAdmin(const std::filesystem::path& dbFile,
                                               const std::string& postgresUrl);

} // namespace server
