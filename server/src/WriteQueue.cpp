// WriteQueue.cpp — the writer thread and the wake-up of waiting requests.
//
// A waiting request sleeps on a steady timer that never expires; the completion sets the outcome and
// cancels the timer, which resumes the request. The timer lives in a shared Pending, so a request that
// went away leaves nothing dangling.
#include "server/WriteQueue.h"

#include <asio/experimental/as_tuple.hpp>
#include <asio/post.hpp>
#include <asio/steady_timer.hpp>
#include <asio/this_coro.hpp>
#include <asio/use_awaitable.hpp>
#include <spdlog/spdlog.h>

namespace server {

// Runs storage writes on one background thread and hands each result back to the coroutine that
// asked for it. write() queues a job together with a shared Pending under lock_; run() takes a
// batch, commit() turns it into a transaction, and a handler posted to the executor runs the hook
// and then wakes the waiters. The writer thread only carries the Pending pointers and leaves their
// fields alone, so the fields need no lock as long as the executor runs its handlers and the
// waiting coroutines on one thread.
struct WriteQueue::Pending {
    explicit Pending(const asio::any_io_executor& executor)
        : timer(executor, asio::steady_timer::time_point::max()) {}

    asio::steady_timer timer; // cancelled when the outcome is in
    WriteOutcome outcome;
    bool done = false; // network thread only
};

// The thread starts in the initialiser list and run() uses the lock, the queue and the storage at
// once, so writer_ has to be declared after every member that run() touches.
WriteQueue::WriteQueue(Storage& storage, asio::any_io_executor executor, CommittedHook hook)
    : storage_(storage), executor_(std::move(executor)), hook_(std::move(hook)), writer_([this] { run(); }) {}

WriteQueue::~WriteQueue() {
    stop();
}

// Setting the flag under the lock keeps the writer from missing the wake-up between testing its
// condition and going to sleep. The join lasts until the queue is drained, because run() returns
// only when nothing is left; joinable() lets the destructor call this again after an explicit
// stop.
void WriteQueue::stop() {
    {
        std::lock_guard guard(lock_);
        stopping_ = true;
    }
    wake_.notify_one();
    if (writer_.joinable()) {
        writer_.join();
    }
}

asio::awaitable<WriteOutcome> WriteQueue::write(WriteJob job) {
    auto pending = std::make_shared<Pending>(executor_);
    {
        std::lock_guard guard(lock_);
        if (stopping_) {
            co_return WriteOutcome{false, 0, "the server is stopping"};
        }
        queue_.push_back(Item{std::move(job), pending});
    }
    wake_.notify_one();
    while (!pending->done) {
        // The wait ends both on completion and on cancellation of the request. as_tuple delivers
        // the aborted wait as a value, where use_awaitable alone would throw.
        co_await pending->timer.async_wait(asio::experimental::as_tuple(asio::use_awaitable));
        // A cancelled request stops waiting, but its job stays queued and can still be committed;
        // the outcome then goes into a Pending that nobody reads.
        if (!pending->done &&
            (co_await asio::this_coro::cancellation_state).cancelled() != asio::cancellation_type::none) {
            co_return WriteOutcome{false, 0, "cancelled"};
        }
    }
    co_return pending->outcome;
}

void WriteQueue::run() {
    for (;;) {
        std::vector<Item> items;
        {
            std::unique_lock guard(lock_);
            wake_.wait(guard, [this] { return stopping_ || !queue_.empty(); });
            if (queue_.empty()) {
                return; // stopping, and everything queued is done
            }
            // Jobs beyond the cap stay queued. The next wait finds the queue non-empty and goes on
            // without another notify.
            while (!queue_.empty() && items.size() < kMaxJobsPerTransaction) {
                items.push_back(std::move(queue_.front()));
                queue_.pop_front();
            }
        }
        std::vector<WriteOutcome> outcomes(items.size());
        // The lock is free here, so write() can queue jobs during a slow transaction; they go into
        // a later batch.
        commit(items, outcomes);
        batches_.observe(std::int64_t(items.size()));
        asio::post(executor_, [this, items = std::move(items), outcomes = std::move(outcomes)]() {
            // The boards first, for the whole transaction; then the replies may go out.
            for (std::size_t i = 0; i < items.size(); ++i) {
                if (outcomes[i].ok) {
                    hook_(items[i].job, outcomes[i]);
                }
            }
            for (std::size_t i = 0; i < items.size(); ++i) {
                items[i].pending->outcome = outcomes[i];
                items[i].pending->done = true;
                items[i].pending->timer.cancel();
            }
        });
    }
}

void WriteQueue::apply(const WriteJob& job, WriteOutcome& outcome) {
    if (const auto* issue = std::get_if<IssueUidJob>(&job)) {
        outcome.uid = storage_.issueUid(issue->createdMs);
    } else {
        // Anything that is not an IssueUidJob is taken for a SaveRunJob, and uid keeps the value
        // it had.
        for (const auto& [board, entry] : std::get<SaveRunJob>(job).boards) {
            storage_.keepBest(board, entry);
        }
    }
}

// Tries the whole batch as one transaction and falls back to one transaction per job, so one bad
// job can't fail its neighbours. With three jobs and a bad second one, attempt(0, 3) rolls back,
// then (0, 1) and (2, 3) succeed and (1, 2) alone reports its error.
void WriteQueue::commit(std::vector<Item>& items, std::vector<WriteOutcome>& outcomes) {
    const auto attempt = [this, &items, &outcomes](std::size_t from, std::size_t to) {
        try {
            storage_.begin();
            for (std::size_t i = from; i < to; ++i) {
                apply(items[i].job, outcomes[i]);
            }
            storage_.commit();
            // Success is recorded only after the commit has returned, since commit() can throw as
            // well.
            for (std::size_t i = from; i < to; ++i) {
                outcomes[i].ok = true;
            }
            return true;
        } catch (const std::exception& e) {
            storage_.rollback();
            // The whole range is overwritten, because uids already filled in by apply() belong to
            // the transaction just rolled back.
            for (std::size_t i = from; i < to; ++i) {
                outcomes[i] = WriteOutcome{false, 0, e.what()};
            }
            return false;
        }
    };
    if (attempt(0, items.size()) || items.size() == 1) {
        if (items.size() == 1 && !outcomes[0].ok) {
            spdlog::error("storage: {}", outcomes[0].error);
        }
        return;
    }
    // After a failed batch every outcome holds the same error, so the first one speaks for all.
    spdlog::warn("storage: a transaction of {} writes failed ({}); trying them one by one", items.size(),
                 outcomes[0].error);
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (!attempt(i, i + 1)) {
            spdlog::error("storage: {}", outcomes[i].error);
        }
    }
}

} // namespace server
