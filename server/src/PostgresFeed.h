// PostgresFeed.h — follows the batches other servers commit to the shared PostgreSQL store.
//
// On a thread and a connection of its own it listens on "zelvaran_batches"; a notification of a batch
// above the last one it saw makes it read, in one snapshot, the last committed batch number, the rows of
// the batches since the one it saw and the highest user id they issued, and hand them to its callback.
// Batches commit in the order of their numbers (PostgresStorage.h), so that snapshot holds every batch
// up to its number and the callback sees each change once, in order. A lost connection is connected again
// with a growing wait (pg::Backoff), and the first read after it catches up from the last batch seen.
#pragma once

#include "server/Storage.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <libpq-fe.h>
#include <string>
#include <thread>

namespace server {

class PostgresFeed final : public ChangeFeed {
public:
    // Follows the batches after `afterBatch`; `changed` runs on the feed's thread.
    PostgresFeed(std::string url, std::int64_t afterBatch, std::function<void(StoreChanges)> changed);
    // Stops the thread and waits for it.
    ~PostgresFeed() override;
    PostgresFeed(const PostgresFeed&) = delete;
    PostgresFeed& operator=(const PostgresFeed&) = delete;

private:
    void run();
    // Reads and hands on what was committed after seen_.
    void catchUp(PGconn* connection);
    // Waits until `fd` can be read or the feed stops, at most `waitMs` (-1: no limit); false when stopping.
    bool waitFor(int fd, int waitMs);

    std::string url_;
    std::int64_t seen_; // feed thread only
    std::function<void(StoreChanges)> changed_;
    int wake_ = -1; // an eventfd that stops the waits
    std::atomic<bool> stopping_{false};
    std::thread thread_;
};

} // namespace server
