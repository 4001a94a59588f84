// WalCheckpointer.h — copies SQLite's write-ahead log back into the database file on a thread of its own,
// so that the writer's commits do not wait for it.
//
// The log grows until a checkpoint has copied all of it into the database file; the next write then starts
// it over. A checkpoint writes every page the log holds and syncs the database file: inside a commit it
// would hold up every reply waiting on the writer for as long. So the writer's connection never checkpoints
// by itself: after each of its commits it reports the log's length here. From kStartFrames on, this
// checkpointer's own connection copies the log in the background (passive: it never blocks the writer).
// Under steady writing a background pass never reaches the log's end, since commits land meanwhile; once a
// pass has left at most kFinishFrames behind, the writer copies that rest itself right after its commit (a
// short pause), and its next transaction starts the log over. Commits too large for that to happen (each
// longer than kFinishFrames) get the same once the log holds kLimitFrames: the pause is then longer, but
// the log stays bounded.
//
// Threads: the hook runs on the writer's thread; the copying on the checkpointer's. A checkpoint that finds
// a transaction reading the file itself is tried again after a later commit; a failing one logs once, and
// once more when they work again; meanwhile the log only grows.
#pragma once

#include "Sqlite.h"

#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <thread>

namespace server::sqlite {

class WalCheckpointer {
public:
    static constexpr int kStartFrames = 1000; // pages in the log before a background pass starts
    static constexpr int kFinishFrames = 200; // pages left behind that the writer copies itself
    static constexpr int kLimitFrames = 4000; // pages in the log from which the writer copies any rest

    // Opens its own connection to `file` and starts its thread; replaces the commit hook of `writer`, which
    // must be a connection to the same file in WAL mode and outlive the checkpointer. Throws StorageError.
    WalCheckpointer(const std::filesystem::path& file, sqlite3* writer);
    // Removes the hook and ends the thread (after a pass under way).
    ~WalCheckpointer();
    WalCheckpointer(const WalCheckpointer&) = delete;
    WalCheckpointer& operator=(const WalCheckpointer&) = delete;

private:
    static int onCommit(void* self, sqlite3* db, const char* schema, int frames);
    void committed(int frames);
    void run();
    // Copies what it can of the log through `db` without waiting for anyone; the frames copied in all, 0 when
    // it failed.
    int checkpoint(sqlite3* db);

    sqlite3* writer_;
    Connection connection_;
    std::mutex lock_;
    std::condition_variable wake_;
    bool wanted_ = false;   // lock_: a background pass is asked for
    bool running_ = false;  // lock_: one is under way
    bool stopping_ = false; // lock_
    int copied_ = 0;        // lock_: frames of the current log that the last background pass left copied
    bool failing_ = false;  // lock_: the last checkpoint failed
    std::thread thread_;
};

} // namespace server::sqlite
