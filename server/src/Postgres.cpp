// Postgres.cpp — connecting, running statements and reading results through libpq.
#include "Postgres.h"

#include <algorithm>
#include <charconv>
#include <vector>

namespace server::pg {

namespace {

// Defaults the URL may override: a server that does not answer fails a connection attempt, or a request
// on an open connection, within seconds instead of holding every write.
constexpr const char* kDefaultKeywords[] = {"connect_timeout", "keepalives_idle", "keepalives_interval",
                                            "keepalives_count", "tcp_user_timeout"};
constexpr const char* kDefaultValues[] = {"5", "5", "2", "3", "10000"}; // seconds; the last in ms

// One line of libpq's text: its lines joined, trailing white space cut.
std::string oneLine(std::string text) {
    std::replace(text.begin(), text.end(), '\n', ' ');
    std::replace(text.begin(), text.end(), '\t', ' ');
    while (!text.empty() && text.back() == ' ') {
        text.pop_back();
    }
    return text;
}

// Every occurrence of `secret` in `text` replaced.
std::string scrub(std::string text, const std::string& secret) {
    if (secret.empty()) {
        return text;
    }
    for (std::size_t at = text.find(secret); at != std::string::npos; at = text.find(secret, at)) {
        text.replace(at, secret.size(), "***");
    }
    return text;
}

// The password the URL holds (percent-decoded as libpq reads it); none when libpq cannot read the URL.
std::optional<std::string> passwordOf(const std::string& url) {
    char* error = nullptr;
    PQconninfoOption* options = PQconninfoParse(url.c_str(), &error);
    if (error) {
        PQfreemem(error); // repeats words of the URL: never shown
    }
    if (!options) {
        return std::nullopt;
    }
    std::string password;
    for (const PQconninfoOption* o = options; o->keyword; ++o) {
        if (std::string_view(o->keyword) == "password" && o->val) {
            password = o->val;
        }
    }
    PQconninfoFree(options);
    return password;
}

// The server's reason for a failed result, or libpq's when the server gave none.
std::string reason(PGconn* connection, const PGresult* result) {
    const char* primary = result ? PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY) : nullptr;
    return oneLine(primary ? primary : PQerrorMessage(connection));
}

Result check(PGconn* connection, PGresult* raw, ExecStatusType expected, std::string_view what) {
    Result result(raw);
    if (!result || PQresultStatus(result.get()) != expected) {
        throw StorageError(std::string(what) + ": " + reason(connection, result.get()));
    }
    return result;
}

} // namespace

Connection connect(const std::string& url, const char* application) {
    const std::optional<std::string> password = passwordOf(url);
    if (!password) {
        throw StorageError("cannot read the PostgreSQL URL (its text is not repeated here)");
    }
    // The URL comes after the defaults: what it sets itself wins.
    std::vector<const char*> keywords(std::begin(kDefaultKeywords), std::end(kDefaultKeywords));
    std::vector<const char*> values(std::begin(kDefaultValues), std::end(kDefaultValues));
    keywords.insert(keywords.end(), {"application_name", "dbname", nullptr});
    values.insert(values.end(), {application, url.c_str(), nullptr});
    Connection connection(PQconnectdbParams(keywords.data(), values.data(), 1));
    if (!connection) {
        throw StorageError("cannot connect to PostgreSQL: out of memory");
    }
    if (PQstatus(connection.get()) != CONNECTION_OK) {
        throw StorageError("cannot connect to PostgreSQL: " +
                           scrub(oneLine(PQerrorMessage(connection.get())), *password));
    }
    if (PQsetClientEncoding(connection.get(), "UTF8") != 0) {
        throw StorageError("cannot use UTF-8 with PostgreSQL: " + reason(connection.get(), nullptr));
    }
    // Durable when COMMIT returns, whatever the database's default says.
    exec(connection.get(), "SET synchronous_commit = on", "cannot set synchronous commits");
    // Notices ("already exists, skipping") would go to standard error past the log.
    exec(connection.get(), "SET client_min_messages = warning", "cannot set the message level");
    return connection;
}

Result exec(PGconn* connection, const char* sql, std::string_view what, ExecStatusType expected) {
    return check(connection, PQexec(connection, sql), expected, what);
}

void prepare(PGconn* connection, const char* name, const char* sql, std::string_view what) {
    check(connection, PQprepare(connection, name, sql, 0, nullptr), PGRES_COMMAND_OK, what);
}

Result run(PGconn* connection, const char* name, std::initializer_list<std::string_view> values,
           std::string_view what, ExecStatusType expected) {
    // libpq wants zero-terminated texts.
    std::vector<std::string> held(values.begin(), values.end());
    std::vector<const char*> pointers;
    pointers.reserve(held.size());
    for (const std::string& value : held) {
        pointers.push_back(value.c_str());
    }
    return check(connection,
                 PQexecPrepared(connection, name, int(pointers.size()), pointers.data(), nullptr, nullptr, 0),
                 expected, what);
}

std::int64_t int64(const PGresult* result, int row, int column) {
    const char* value = PQgetvalue(result, row, column);
    const char* end = value + PQgetlength(result, row, column);
    std::int64_t number = 0;
    const auto [stop, error] = std::from_chars(value, end, number);
    if (error != std::errc() || stop != end) {
        throw StorageError("the database holds a number that is not one");
    }
    return number;
}

std::string text(const PGresult* result, int row, int column) {
    return std::string(PQgetvalue(result, row, column), std::size_t(PQgetlength(result, row, column)));
}

std::pair<BoardId, Entry> boardEntry(const PGresult* r, int i) {
    return {BoardId{text(r, i, 0), std::int32_t(int64(r, i, 1)), static_cast<Period>(int64(r, i, 2)),
                    std::int32_t(int64(r, i, 3))},
            Entry{std::int32_t(int64(r, i, 4)), std::int32_t(int64(r, i, 5)), int64(r, i, 6), int64(r, i, 7),
                  text(r, i, 8), text(r, i, 9), text(r, i, 10)}};
}

bool connected(PGconn* connection) {
    return connection && PQstatus(connection) == CONNECTION_OK;
}

std::chrono::milliseconds Backoff::left() const {
    const auto now = std::chrono::steady_clock::now();
    return now >= next_ ? std::chrono::milliseconds(0)
                        : std::chrono::ceil<std::chrono::milliseconds>(next_ - now);
}

void Backoff::failed() {
    next_ = std::chrono::steady_clock::now() + wait_;
    wait_ = std::min(wait_ * 2, kLast);
}

} // namespace server::pg
