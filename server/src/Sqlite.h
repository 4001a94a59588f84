// Sqlite.h — thin RAII over a SQLite connection and its prepared statements; failures throw StorageError.
#pragma once

#include "server/Storage.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <sqlite3.h>
#include <string>
#include <string_view>

namespace server::sqlite {

struct ConnectionCloser {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using Connection = std::unique_ptr<sqlite3, ConnectionCloser>;

enum class Access { ReadWrite, ReadOnly };

// Opens the file for use by one thread at a time (no locking inside SQLite), creating it when it may write
// it; throws with the file name and SQLite's reason.
Connection openFile(const std::filesystem::path& file, Access access = Access::ReadWrite);
// Runs constant SQL, one or more statements whose rows are not needed (pragmas, schema); throws with
// `what` and SQLite's reason.
void exec(sqlite3* db, const char* sql, std::string_view what);

// One prepared statement, reset before every use. The connection must outlive it.
class Statement {
public:
    Statement(sqlite3* db, const char* sql);

    // Starts a new use: resets the statement and clears its bindings.
    Statement& start();
    Statement& bind(int index, std::int64_t value);
    Statement& bind(int index, std::string_view text);
    // Steps once: true when a row is ready, false when done; throws on failure.
    bool step();
    // Steps to the end, expecting no rows.
    void run() {
        while (step()) {
        }
    }

    std::int64_t int64(int column) const { return sqlite3_column_int64(stmt_.get(), column); }
    std::string text(int column) const;
    // The text of a column until the statement next steps or resets.
    std::string_view view(int column) const;

private:
    struct Finalizer {
        void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
    };
    sqlite3* db_;
    std::unique_ptr<sqlite3_stmt, Finalizer> stmt_;
};

} // namespace server::sqlite
