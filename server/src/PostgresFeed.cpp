// PostgresFeed.cpp — the listening loop, its reconnects and the catch-up read.
#include "PostgresFeed.h"

#include "Postgres.h"

#include <charconv>
#include <poll.h>
#include <spdlog/spdlog.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace server {

namespace {

// Follows a shared store from a thread of its own and hands new batches to a callback. run()
// connects, listens and catches up, then goes round between draining notifications, sleeping and
// catchUp(). A notification only says that there is something to read; the data comes from the
// tables. seen_ moves once a read is complete, so a failed read is repeated from the same batch on
// a new connection.
constexpr const char* kLastBatch = "SELECT last_batch FROM feed";
// The lower end is excluded: with 7 seen and 9 committed, batches 8 and 9 are read and 7 is not
// repeated.
constexpr const char* kChangedRows =
    "SELECT " ZEL_PG_ENTRY_COLUMNS " FROM best WHERE batch > $1 AND batch <= $2 ORDER BY batch";
// MAX over no rows is null, which pg::int64() would refuse as an empty text; 0 stands for no new
// users.
constexpr const char* kChangedUsers =
    "SELECT COALESCE(MAX(uid), 0) FROM users WHERE batch > $1 AND batch <= $2";

// A missing or unreadable payload gives 0, which is not above a seen_ of 0 or more and so starts
// no read.
std::int64_t batchOf(const char* payload) {
    std::int64_t batch = 0;
    const std::string_view text(payload ? payload : "");
    std::from_chars(text.data(), text.data() + text.size(), batch);
    return batch;
}

} // namespace

PostgresFeed::PostgresFeed(std::string url, std::int64_t afterBatch,
                           std::function<void(StoreChanges)> changed)
    : url_(std::move(url)), seen_(afterBatch), changed_(std::move(changed)),
      wake_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
    if (wake_ < 0) {
        throw StorageError("cannot make the feed's wake-up");
    }
    // Started last, when the members run() uses are set and the eventfd is known to be good.
    thread_ = std::thread([this] { run(); });
}

PostgresFeed::~PostgresFeed() {
    // Set before the write, so that a wait woken by it sees the flag. The eventfd is never read,
    // so it stays readable and ends later waits too.
    stopping_ = true;
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = ::write(wake_, &one, sizeof one);
    thread_.join();
    ::close(wake_);
}

bool PostgresFeed::waitFor(int fd, int waitMs) {
    // A negative fd leaves only the wake-up to wait for. Timeout, input and interruption look
    // alike to the caller, which checks its state again.
    pollfd fds[2] = {{wake_, POLLIN, 0}, {fd, POLLIN, 0}};
    ::poll(fds, fd >= 0 ? 2 : 1, waitMs);
    return !stopping_;
}

void PostgresFeed::catchUp(PGconn* connection) {
    // One snapshot for all three reads: the rows and user ids belong to exactly the batches up to
    // the number read first.
    pg::exec(connection, "BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY", "cannot start reading changes");
    const pg::Result last = pg::exec(connection, kLastBatch, "cannot read the last batch", PGRES_TUPLES_OK);
    const std::int64_t upTo = pg::int64(last.get(), 0, 0);
    if (upTo <= seen_) {
        pg::exec(connection, "COMMIT", "cannot end reading changes");
        return;
    }
    const std::string from = std::to_string(seen_);
    const std::string to = std::to_string(upTo);
    StoreChanges changes;
    const pg::Result rows =
        pg::run(connection, "changed_rows", {from, to}, "cannot read the changed rows", PGRES_TUPLES_OK);
    for (int i = 0; i < PQntuples(rows.get()); ++i) {
        changes.entries.push_back(pg::boardEntry(rows.get(), i));
    }
    const pg::Result users =
        pg::run(connection, "changed_users", {from, to}, "cannot read the new users", PGRES_TUPLES_OK);
    changes.lastUid = std::int32_t(pg::int64(users.get(), 0, 0));
    pg::exec(connection, "COMMIT", "cannot end reading changes");
    // After the COMMIT, so an error up to there leaves the range to be read again, and before the
    // callback, so it is not handed out twice.
    seen_ = upTo;
    changed_(std::move(changes));
}

void PostgresFeed::run() {
    pg::Connection connection;
    pg::Backoff backoff;
    bool lost = false; // logged once until the connection is back
    while (!stopping_) {
        if (!pg::connected(connection.get())) {
            if (!waitFor(-1, int(backoff.left().count()))) {
                return;
            }
            try {
                connection = pg::connect(url_);
                pg::prepare(connection.get(), "changed_rows", kChangedRows, "cannot prepare a statement");
                pg::prepare(connection.get(), "changed_users", kChangedUsers, "cannot prepare a statement");
                // Listening comes before catching up: a batch committed between the two is still
                // announced. The other way round it would go unnoticed until the next one.
                pg::exec(connection.get(), "LISTEN zelvaran_batches", "cannot listen for batches");
                catchUp(connection.get());
                backoff.succeeded();
                if (lost) {
                    lost = false;
                    spdlog::info("storage: following the other servers again");
                }
            } catch (const StorageError& e) {
                if (!lost) {
                    lost = true;
                    spdlog::warn("storage: cannot follow the other servers ({}); trying again", e.what());
                }
                // Also drops a connection that failed halfway, so the next pass starts afresh
                // after the backoff.
                connection.reset();
                backoff.failed();
            }
            continue;
        }
        // Notifications that came in during the last read wait in libpq, not on the socket.
        bool newer = false;
        // The queue is emptied before reading: with 7 seen, notices for 8 and 9 lead to one
        // catchUp().
        while (PGnotify* notice = PQnotifies(connection.get())) {
            newer = newer || batchOf(notice->extra) > seen_;
            PQfreemem(notice);
        }
        if (!newer) {
            if (!waitFor(PQsocket(connection.get()), -1)) {
                return;
            }
            // Moves what arrived from the socket into libpq, where the next pass finds it.
            if (!PQconsumeInput(connection.get())) {
                lost = true;
                spdlog::warn("storage: lost the connection that follows the other servers; connecting again");
                connection.reset();
            }
            continue;
        }
        try {
            catchUp(connection.get());
        } catch (const StorageError& e) {
            spdlog::warn("storage: cannot read the other servers' changes ({})", e.what());
            // The failed read may have left its transaction open; a new connection starts without
            // it and catches up from seen_.
            connection.reset();
            backoff.failed();
        }
    }
}

} // namespace server
