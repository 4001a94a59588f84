// WalCheckpointer.cpp — the commit hook's decision and the background passes.
#include "WalCheckpointer.h"

#include <spdlog/spdlog.h>

namespace server::sqlite {

WalCheckpointer::WalCheckpointer(const std::filesystem::path& file, sqlite3* writer)
    : writer_(writer), connection_(openFile(file)) {
    // Comes before the hook and the thread, so if it throws, neither exists yet.
    exec(connection_.get(), "PRAGMA synchronous = FULL", "cannot set synchronous writes");
    sqlite3_wal_hook(writer_, &WalCheckpointer::onCommit, this);
    thread_ = std::thread([this] { run(); });
}

WalCheckpointer::~WalCheckpointer() {
    // The hook goes first, so no later commit calls into an object being destroyed.
    sqlite3_wal_hook(writer_, nullptr, nullptr);
    {
        const std::lock_guard guard(lock_);
        stopping_ = true;
    }
    wake_.notify_one();
    thread_.join();
}

int WalCheckpointer::checkpoint(sqlite3* db) {
    int log = 0;
    int copied = 0;
    const int rc = sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, &log, &copied);
    if (rc == SQLITE_BUSY) {
        return 0; // a transaction was reading the file itself just then: the next commit tries again
    }
    // Taken only after the copying, so a long pass does not hold up committed(). Callers must not
    // hold lock_ here.
    const std::lock_guard guard(lock_);
    if ((rc != SQLITE_OK) != failing_) {
        failing_ = rc != SQLITE_OK;
        if (failing_) {
            spdlog::warn("storage: cannot copy the write-ahead log into the database: {}",
                         sqlite3_errmsg(db));
        } else {
            spdlog::info("storage: the write-ahead log is copied into the database again");
        }
    }
    return rc == SQLITE_OK ? copied : 0;
}

int WalCheckpointer::onCommit(void* self, sqlite3*, const char*, int frames) {
    static_cast<WalCheckpointer*>(self)->committed(frames);
    return SQLITE_OK;
}

void WalCheckpointer::committed(int frames) {
    std::unique_lock guard(lock_);
    // With 900 frames copied, a report of 50 can only come from a new log.
    if (frames < copied_) {
        copied_ = 0; // the log started over
    }
    if (wanted_ || running_) {
        return;
    }
    // After a pass copied 1000 frames, a log of 1150 leaves 150 and the writer finishes it; at
    // 1300 the rest is 300, so another background pass is asked for.
    if (copied_ > 0 && (frames - copied_ <= kFinishFrames || frames >= kLimitFrames)) {
        // Cleared before unlocking, so the next commit does not repeat the writer's copy on an old
        // count.
        copied_ = 0;
        guard.unlock();
        checkpoint(writer_);
        return;
    }
    if (frames >= kStartFrames) {
        wanted_ = true;
        wake_.notify_one();
    }
}

void WalCheckpointer::run() {
    std::unique_lock guard(lock_);
    for (;;) {
        wake_.wait(guard, [this] { return wanted_ || stopping_; });
        // Stopping wins over a pass asked for but not yet begun.
        if (stopping_) {
            return;
        }
        wanted_ = false;
        running_ = true;
        guard.unlock();
        const int copied = checkpoint(connection_.get());
        guard.lock();
        running_ = false;
        // A busy or failed pass stores 0, which keeps the writer from copying until a later pass
        // succeeds.
        copied_ = copied;
    }
}

} // namespace server::sqlite
