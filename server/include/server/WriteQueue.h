// WriteQueue.h — every write to the store, made on one writer thread, many requests per transaction.
//
// A request that must be durable before its reply (a new user id, a stored run) queues a job and waits.
// The writer takes all jobs queued so far (group commit: one disk sync serves them all), runs them in one
// transaction and commits. Then, on the network thread's executor and in queue order, it calls the
// committed hook for every job of that transaction (the boards follow the store through it) and only then
// wakes the waiting requests. When a transaction fails, each of its jobs is tried again in a transaction of
// its own, so one bad job fails only itself.
//
// Threads: write() and stop() are called on the network thread; while jobs wait or run, the storage is
// used by the writer thread only.
#pragma once

#include "server/Board.h"
#include "server/Metrics.h"
#include "server/Storage.h"

#include <asio/any_io_executor.hpp>
#include <asio/awaitable.hpp>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <variant>
#include <vector>

namespace server {

// A new user id.
struct IssueUidJob {
    std::int64_t createdMs = 0;
};
// A run offered to each of its boards (Storage::keepBest).
struct SaveRunJob {
    std::vector<std::pair<BoardId, Entry>> boards;
};
using WriteJob = std::variant<IssueUidJob, SaveRunJob>;

struct WriteOutcome {
    bool ok = false;
    std::int32_t uid = 0; // the id an IssueUidJob got
    std::string error;    // why it failed, for logs
};

class WriteQueue {
public:
    using CommittedHook = std::function<void(const WriteJob& job, const WriteOutcome& outcome)>;

    static constexpr std::size_t kMaxJobsPerTransaction = 1024;

    // Starts the writer thread. `hook` runs on `executor` for every job whose transaction committed.
    WriteQueue(Storage& storage, asio::any_io_executor executor, CommittedHook hook);
    // Stops (see stop()).
    ~WriteQueue();
    WriteQueue(const WriteQueue&) = delete;
    WriteQueue& operator=(const WriteQueue&) = delete;

    // Runs the job in the next transaction; resumes on the executor once it has committed or failed.
    // After stop() it fails at once.
    asio::awaitable<WriteOutcome> write(WriteJob job);

    // Finishes every job queued so far, then ends the writer thread; their waiters are woken through the
    // executor as usual. Blocks until the last transaction is done.
    void stop();

    // Jobs per committed transaction so far; counted on the writer thread, readable anywhere.
    const Histogram& batchSizes() const { return batches_; }

private:
    struct Pending;
    struct Item {
        WriteJob job;
        std::shared_ptr<Pending> pending;
    };

    void run();
    // Runs the items in one transaction; on failure, one transaction each. Fills their outcomes.
    void commit(std::vector<Item>& items, std::vector<WriteOutcome>& outcomes);
    void apply(const WriteJob& job, WriteOutcome& outcome);

    Storage& storage_;
    asio::any_io_executor executor_;
    CommittedHook hook_;

    std::mutex lock_;
    std::condition_variable wake_;
    std::deque<Item> queue_; // lock_
    bool stopping_ = false;  // lock_
    BatchHistogram batches_; // writer thread
    std::thread writer_;
};

} // namespace server
