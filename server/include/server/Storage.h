// Storage.h — where users and best entries live durably, behind one interface for every back end.
//
// The server reads a store once at start (the last issued user id and the current boards, which a back end
// may read on several threads at once) and afterwards only writes to it, in transactions made by the
// WriteQueue on its own thread: begin, any number of issueUid and keepBest, then commit, which returns only
// once the changes are durable, or rollback. keepBest applies the same rule as Board::offer, so the store and
// the boards agree.
//
// Failures throw StorageError with a short text (never a secret such as a password); after a failure
// inside a transaction the caller rolls back. One thread at a time.
//
// A store that several servers share also tells each one what the others committed (follow()).
#pragma once

#include "server/Board.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace server {

class StorageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// What was committed to a shared store: the highest user id issued and the entries stored, in commit order.
struct StoreChanges {
    std::int32_t lastUid = 0;
    std::vector<std::pair<BoardId, Entry>> entries;
};

// Follows a shared store while it lives; destroying it stops the following (and waits for its thread).
class ChangeFeed {
public:
    virtual ~ChangeFeed() = default;
};

class Storage {
public:
    using EntryVisitor = std::function<void(BoardId id, Entry entry)>;
    // May be called on several threads at once, each time for a different board.
    using BoardVisitor = std::function<void(BoardId id, std::vector<Entry> entries)>;

    virtual ~Storage() = default;

    // The highest user id ever issued; 0 before the first.
    virtual std::int32_t lastIssuedUid() = 0;
    // Calls `visit` for every stored entry of the all-time boards and of the day and month boards with
    // exactly these keys, in no particular order.
    virtual void forEachCurrentEntry(std::int32_t dayKey, std::int32_t monthKey,
                                     const EntryVisitor& visit) = 0;
    // The same entries board by board: calls `visit` once for every board, with all of its entries; boards
    // and entries in no particular order. Every call has returned when this returns; what a call throws
    // ends the load and is thrown from here. By default it gathers forEachCurrentEntry on this thread; a
    // back end may read boards at once instead (what the server's load uses).
    virtual void forEachCurrentBoard(std::int32_t dayKey, std::int32_t monthKey, const BoardVisitor& visit);

    virtual void begin() = 0;
    // Durable when it returns.
    virtual void commit() = 0;
    // Safe to call after any failure, also when no transaction is open.
    virtual void rollback() noexcept = 0;

    // A new user id, above every id issued by a committed transaction; never 0 or negative.
    virtual std::int32_t issueUid(std::int64_t createdMs) = 0;
    // Stores `entry` on the board when its user has no entry there or it beats theirs (Board.h).
    virtual void keepBest(const BoardId& id, const Entry& entry) = 0;

    // For a store other servers write too: calls `changed` on a thread of its own, in commit order, with
    // everything committed since the store was opened, also by this server (applying a change twice
    // changes nothing). None for a store this server holds alone.
    virtual std::unique_ptr<ChangeFeed> follow(std::function<void(StoreChanges)> changed) {
        (void)changed;
        return nullptr;
    }
};

// The store the configuration names: PostgreSQL when `postgresUrl` is not empty, else the SQLite file
// `dbFile`. Throws StorageError; the text never repeats the URL, which may hold a password.
std::unique_ptr<Storage> openStorage(const std::filesystem::path& dbFile, const std::string& postgresUrl);

} // namespace server
