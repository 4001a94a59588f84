// Sqlite.cpp — connection, exec and statement helpers.
#include "Sqlite.h"

namespace server::sqlite {

namespace {
// Wraps the SQLite C calls so that handles are freed by their owners and failures become a
// StorageError with SQLite's own reason. openFile yields the connection, exec runs SQL whose rows
// are dropped, and a Statement is prepared once and reused: start, bind, step, then read the
// columns. The connection is left unlocked, so one thread at a time may use it and its statements.
[[noreturn]] void fail(sqlite3* db, std::string_view what) {
    throw StorageError(std::string(what) + ": " + (db ? sqlite3_errmsg(db) : "out of memory"));
}
} // namespace

Connection openFile(const std::filesystem::path& file, Access access) {
    sqlite3* raw = nullptr;
    const int mode =
        access == Access::ReadOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    const int rc = sqlite3_open_v2(file.c_str(), &raw, mode | SQLITE_OPEN_NOMUTEX, nullptr);
    // Owned before the check: SQLite usually returns a handle even when opening fails, and it
    // holds the reason and must be closed.
    Connection db(raw);
    if (rc != SQLITE_OK) {
        fail(db.get(), "cannot open " + file.string());
    }
    sqlite3_extended_result_codes(db.get(), 1);
    return db;
}

void exec(sqlite3* db, const char* sql, std::string_view what) {
    // Statement by statement through prepare and step, like every other SQL here.
    const char* next = sql;
    while (next && *next) {
        sqlite3_stmt* raw = nullptr;
        if (sqlite3_prepare_v2(db, next, -1, &raw, &next) != SQLITE_OK) {
            fail(db, what);
        }
        const std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)> statement(raw, sqlite3_finalize);
        int rc = SQLITE_ROW;
        // raw is null when the remaining text is only blanks or a comment; there is nothing to
        // step then.
        while (raw && rc == SQLITE_ROW) {
            rc = sqlite3_step(raw);
        }
        if (raw && rc != SQLITE_DONE) {
            fail(db, what);
        }
    }
}

Statement::Statement(sqlite3* db, const char* sql) : db_(db) {
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &raw, nullptr) != SQLITE_OK) {
        fail(db, "cannot prepare a statement");
    }
    stmt_.reset(raw);
}

Statement& Statement::start() {
    // The result is ignored: reset repeats the error of the last step, which step has already
    // thrown.
    sqlite3_reset(stmt_.get());
    sqlite3_clear_bindings(stmt_.get());
    return *this;
}

Statement& Statement::bind(int index, std::int64_t value) {
    if (sqlite3_bind_int64(stmt_.get(), index, value) != SQLITE_OK) {
        fail(db_, "cannot bind a value");
    }
    return *this;
}

Statement& Statement::bind(int index, std::string_view text) {
    // A non-null pointer even for empty text: a null one would bind NULL, not "".
    if (sqlite3_bind_text64(stmt_.get(), index, text.data() ? text.data() : "", text.size(), SQLITE_TRANSIENT,
                            SQLITE_UTF8) != SQLITE_OK) {
        fail(db_, "cannot bind a text");
    }
    return *this;
}

bool Statement::step() {
    const int rc = sqlite3_step(stmt_.get());
    if (rc == SQLITE_ROW) {
        return true;
    }
    if (rc == SQLITE_DONE) {
        return false;
    }
    fail(db_, "statement failed");
}

std::string Statement::text(int column) const {
    return std::string(view(column));
}

std::string_view Statement::view(int column) const {
    // The text is fetched before its length, because fetching may convert the value and change its
    // byte count. A NULL column gives an empty view.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_.get(), column));
    return text ? std::string_view(text, std::size_t(sqlite3_column_bytes(stmt_.get(), column)))
                : std::string_view();
}

} // namespace server::sqlite
