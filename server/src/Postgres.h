// Postgres.h — thin RAII over a libpq connection and its results; failures throw StorageError.
//
// Texts of failures never hold the connection URL's password: libpq's messages about connecting can repeat
// values of the URL, so they are scrubbed, and a URL libpq cannot read is refused without its words.
#pragma once

#include "server/Storage.h"

#include <chrono>
#include <cstdint>
#include <initializer_list>
#include <libpq-fe.h>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace server::pg {

struct ConnectionCloser {
    void operator()(PGconn* connection) const { PQfinish(connection); }
};
using Connection = std::unique_ptr<PGconn, ConnectionCloser>;

struct ResultClearer {
    void operator()(PGresult* result) const { PQclear(result); }
};
using Result = std::unique_ptr<PGresult, ResultClearer>;

// The application names of a server's connections and an operator's; StorageAdmin::servedNow looks for
// the first.
inline constexpr const char* kServerApplication = "zelvaran-server";
inline constexpr const char* kAdminApplication = "zelvaran-server-admin";

// Connects with `url` (a URL or key=value text) as `application`; the session speaks UTF-8 and commits
// synchronously. Throws StorageError with libpq's reason, the password taken out.
Connection connect(const std::string& url, const char* application = kServerApplication);

// Runs constant SQL without values (transaction control, schema); throws with `what` and the server's
// reason unless the result is `expected`.
Result exec(PGconn* connection, const char* sql, std::string_view what,
            ExecStatusType expected = PGRES_COMMAND_OK);
// Prepares `sql` under `name` for this connection.
void prepare(PGconn* connection, const char* name, const char* sql, std::string_view what);
// Runs a prepared statement with its values bound as text parameters.
Result run(PGconn* connection, const char* name, std::initializer_list<std::string_view> values,
           std::string_view what, ExecStatusType expected = PGRES_COMMAND_OK);

// Column values of a result row.
std::int64_t int64(const PGresult* result, int row, int column);
std::string text(const PGresult* result, int row, int column);

// The columns of a stored entry, in the order boardEntry() reads them.
#define ZEL_PG_ENTRY_COLUMNS "gid, tid, period, period_key, uid, score, reached_ms, seq, name, nation, cmt"
// The board and entry of a result row whose first columns are ZEL_PG_ENTRY_COLUMNS.
std::pair<BoardId, Entry> boardEntry(const PGresult* result, int row);

// Whether the connection is usable (false after the server went away).
bool connected(PGconn* connection);

// When to try a lost connection again: the wait doubles after each failure, from kFirst up to kLast.
class Backoff {
public:
    static constexpr std::chrono::milliseconds kFirst{50};
    static constexpr std::chrono::milliseconds kLast{2000};

    // Whether a try is due now.
    bool due() const { return std::chrono::steady_clock::now() >= next_; }
    // The time until the next try is due (0 when it is).
    std::chrono::milliseconds left() const;
    void failed();
    void succeeded() {
        wait_ = kFirst;
        next_ = {};
    }

private:
    std::chrono::milliseconds wait_ = kFirst;
    std::chrono::steady_clock::time_point next_{};
};

} // namespace server::pg
