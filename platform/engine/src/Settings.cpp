// Settings.cpp — the stored settings in memory and their SQLite file.
//
// The file holds one table, settings(key, kind, value): kind is 'int', 'float' or 'text'. A float is
// stored as its 32-bit pattern in an integer, because SQLite turns NaN into NULL and may store whole-number
// reals as integers; the pattern reads back bit-identical, -0 and NaN included.
#include "platform/engine/Settings.h"

#include "platform/engine/Log.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <limits>
#include <sqlite3.h>
#include <utility>

namespace engine {

static_assert(sizeof(int) == 4, "settings store 32-bit integers");

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kKindInt = "int";
constexpr std::string_view kKindFloat = "float";
constexpr std::string_view kKindText = "text";

// All SQL text is constant; keys and values only ever travel as bound parameters.
constexpr const char* kCreateTable = "CREATE TABLE IF NOT EXISTS settings ("
                                     "key TEXT PRIMARY KEY NOT NULL, kind TEXT NOT NULL, value NOT NULL"
                                     ") WITHOUT ROWID";
constexpr const char* kSelectAll = "SELECT key, kind, value FROM settings";
constexpr const char* kUpsert = "INSERT OR REPLACE INTO settings (key, kind, value) VALUES (?1, ?2, ?3)";
constexpr const char* kDeleteOne = "DELETE FROM settings WHERE key = ?1";
constexpr const char* kDeleteAll = "DELETE FROM settings";
// IMMEDIATE takes the write lock up front, so a busy file fails at the start rather than halfway.
constexpr const char* kBegin = "BEGIN IMMEDIATE";
constexpr const char* kCommit = "COMMIT";
constexpr const char* kRollback = "ROLLBACK";

// The start of a damage report is enough to tell what happened; the rest lists every page.
constexpr std::size_t kMaxProblemLength = 200;

// How long a flush or the load waits for another process (such as a settings tool) holding the file.
constexpr int kBusyTimeoutMs = 2000;

struct StatementDeleter {
    void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementDeleter>;

std::string_view columnText(sqlite3_stmt* s, int column) {
    auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, column));
    return text ? std::string_view(text, std::size_t(sqlite3_column_bytes(s, column))) : std::string_view();
}

int bindText(sqlite3_stmt* s, int index, std::string_view text) {
    // A non-null pointer even for empty text: a null one would bind NULL, not "".
    return sqlite3_bind_text64(s, index, text.data() ? text.data() : "", text.size(), SQLITE_STATIC,
                               SQLITE_UTF8);
}

} // namespace

struct Settings::Db {
    sqlite3* handle = nullptr;
    Statement upsert, deleteOne, deleteAll, begin, commit, rollback;

    ~Db() {
        // Statements go before the connection they belong to.
        upsert.reset();
        deleteOne.reset();
        deleteAll.reset();
        begin.reset();
        commit.reset();
        rollback.reset();
        sqlite3_close_v2(handle);
    }

    std::string message() const { return handle ? sqlite3_errmsg(handle) : "out of memory"; }

    bool prepare(const char* sql, Statement& out) {
        sqlite3_stmt* s = nullptr;
        int rc = sqlite3_prepare_v3(handle, sql, -1, SQLITE_PREPARE_PERSISTENT, &s, nullptr);
        out.reset(s);
        return rc == SQLITE_OK;
    }

    bool exec(const char* sql) { return sqlite3_exec(handle, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

    // Runs a prepared statement to its end and makes it ready for the next use.
    bool run(const Statement& s) {
        int rc = sqlite3_step(s.get());
        sqlite3_reset(s.get());
        sqlite3_clear_bindings(s.get());
        return rc == SQLITE_DONE;
    }

    // "ok" when the file's structure is sound; the settings file is small, so checking it all is cheap.
    bool quickCheck(std::string& problem) {
        Statement s;
        if (!prepare("PRAGMA quick_check", s) || sqlite3_step(s.get()) != SQLITE_ROW) {
            problem = message();
            return false;
        }
        problem = columnText(s.get(), 0).substr(0, kMaxProblemLength);
        std::replace(problem.begin(), problem.end(), '\n', ' '); // one log line
        return problem == "ok";
    }
};

Settings::Settings(std::unique_ptr<Db> db, fs::path file, bool fellBack)
    : db_(std::move(db)), file_(std::move(file)), fellBack_(fellBack) {}

Settings::~Settings() = default;

std::unique_ptr<Settings> Settings::inMemory() {
    return std::unique_ptr<Settings>(new Settings(nullptr, {}, false));
}

std::unique_ptr<Settings> Settings::open(const fs::path& file) {
    const std::string name = file.string();
    auto fallBack = [&](const std::string& why) {
        log::error("Settings: cannot use " + name + " (" + why + "); settings are kept in memory only");
        return std::unique_ptr<Settings>(new Settings(nullptr, file, true));
    };

    std::error_code ec;
    if (file.has_parent_path()) {
        fs::create_directories(file.parent_path(), ec);
        if (ec)
            return fallBack("cannot create its folder: " + ec.message());
    }

    auto db = std::make_unique<Db>();
    // A path that names a directory or an unreadable file fails here; SQLite itself opens a read-only
    // file read-only, which is caught below.
    if (sqlite3_open_v2(name.c_str(), &db->handle,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK)
        return fallBack(db->message());
    sqlite3_busy_timeout(db->handle, kBusyTimeoutMs);

    // The first statement reads the file's header, so this is where a file that is no database shows.
    // A rollback journal keeps the folder to one file between flushes; FULL syncs make each commit durable
    // once it returns.
    if (!db->exec("PRAGMA journal_mode = DELETE") || !db->exec("PRAGMA synchronous = FULL"))
        return fallBack(db->message());
    std::string problem;
    if (!db->quickCheck(problem))
        return fallBack("damaged: " + problem);
    if (sqlite3_db_readonly(db->handle, "main") == 1)
        return fallBack("read-only");
    if (!db->exec(kCreateTable))
        return fallBack(db->message());

    std::map<std::string, Value, std::less<>> values;
    {
        Statement select;
        if (!db->prepare(kSelectAll, select))
            return fallBack("not a settings file: " + db->message());
        int rc;
        while ((rc = sqlite3_step(select.get())) == SQLITE_ROW) {
            std::string key(columnText(select.get(), 0));
            std::string_view kind = columnText(select.get(), 1);
            int type = sqlite3_column_type(select.get(), 2);
            sqlite3_int64 number = type == SQLITE_INTEGER ? sqlite3_column_int64(select.get(), 2) : 0;
            // Rows written by hand or by another program may not fit; they are skipped, not guessed at.
            if (kind == kKindInt && type == SQLITE_INTEGER && number >= std::numeric_limits<int>::min() &&
                number <= std::numeric_limits<int>::max())
                values.insert_or_assign(std::move(key), Value(int(number)));
            else if (kind == kKindFloat && type == SQLITE_INTEGER && number >= 0 &&
                     number <= sqlite3_int64(std::numeric_limits<std::uint32_t>::max()))
                values.insert_or_assign(std::move(key), Value(std::bit_cast<float>(std::uint32_t(number))));
            else if (kind == kKindText && type == SQLITE_TEXT)
                values.insert_or_assign(std::move(key), Value(std::string(columnText(select.get(), 2))));
            else
                log::warning("Settings: skipping the stored value of \"" + key + "\" in " + name +
                             ": it is not a valid " + std::string(kind.empty() ? "value" : kind));
        }
        if (rc != SQLITE_DONE)
            return fallBack("cannot read: " + db->message());
    }

    if (!db->prepare(kUpsert, db->upsert) || !db->prepare(kDeleteOne, db->deleteOne) ||
        !db->prepare(kDeleteAll, db->deleteAll) || !db->prepare(kBegin, db->begin) ||
        !db->prepare(kCommit, db->commit) || !db->prepare(kRollback, db->rollback))
        return fallBack(db->message());

    auto settings = std::unique_ptr<Settings>(new Settings(std::move(db), file, false));
    settings->values_ = std::move(values);
    return settings;
}

bool Settings::hasKey(std::string_view key) const {
    return values_.find(key) != values_.end();
}

int Settings::getInt(std::string_view key, int def) const {
    auto it = values_.find(key);
    const int* v = it != values_.end() ? std::get_if<int>(&it->second) : nullptr;
    return v ? *v : def;
}

float Settings::getFloat(std::string_view key, float def) const {
    auto it = values_.find(key);
    const float* v = it != values_.end() ? std::get_if<float>(&it->second) : nullptr;
    return v ? *v : def;
}

std::string Settings::getString(std::string_view key, std::string_view def) const {
    auto it = values_.find(key);
    const std::string* v = it != values_.end() ? std::get_if<std::string>(&it->second) : nullptr;
    return v ? *v : std::string(def);
}

std::optional<std::string> Settings::findString(std::string_view key) const {
    auto it = values_.find(key);
    const std::string* v = it != values_.end() ? std::get_if<std::string>(&it->second) : nullptr;
    return v ? std::optional<std::string>(*v) : std::nullopt;
}

std::optional<Settings::Value> Settings::find(std::string_view key) const {
    auto it = values_.find(key);
    return it != values_.end() ? std::optional<Value>(it->second) : std::nullopt;
}

std::vector<std::string> Settings::keys() const {
    std::vector<std::string> out;
    out.reserve(values_.size());
    for (const auto& entry : values_) // the map is already in key order
        out.push_back(entry.first);
    return out;
}

void Settings::markChanged(std::string_view key) {
    if (changed_.find(key) == changed_.end())
        changed_.emplace(key);
}

void Settings::setInt(std::string_view key, int value) {
    values_.insert_or_assign(std::string(key), Value(value));
    markChanged(key);
}

void Settings::setFloat(std::string_view key, float value) {
    values_.insert_or_assign(std::string(key), Value(value));
    markChanged(key);
}

void Settings::setString(std::string_view key, std::string_view value) {
    values_.insert_or_assign(std::string(key), Value(std::string(value)));
    markChanged(key);
}

void Settings::deleteKey(std::string_view key) {
    auto it = values_.find(key);
    if (it == values_.end())
        return;
    values_.erase(it);
    markChanged(key);
}

void Settings::deleteAll() {
    values_.clear();
    changed_.clear();
    clearPending_ = true;
}

bool Settings::flush() {
    if (!db_) {
        if (fellBack_) {
            log::error("Settings: not saved; " + file_.string() + " could not be opened");
            return false;
        }
        clearPending_ = false;
        changed_.clear();
        return true;
    }
    if (!clearPending_ && changed_.empty())
        return true;

    Db& db = *db_;
    auto write = [&] {
        if (!db.run(db.begin))
            return false;
        if (clearPending_ && !db.run(db.deleteAll))
            return false;
        for (const std::string& key : changed_) {
            auto it = values_.find(key);
            if (it == values_.end()) {
                bindText(db.deleteOne.get(), 1, key);
                if (!db.run(db.deleteOne))
                    return false;
                continue;
            }
            sqlite3_stmt* s = db.upsert.get();
            bindText(s, 1, key);
            if (const int* i = std::get_if<int>(&it->second)) {
                bindText(s, 2, kKindInt);
                sqlite3_bind_int64(s, 3, *i);
            } else if (const float* f = std::get_if<float>(&it->second)) {
                bindText(s, 2, kKindFloat);
                sqlite3_bind_int64(s, 3, std::bit_cast<std::uint32_t>(*f));
            } else {
                bindText(s, 2, kKindText);
                bindText(s, 3, std::get<std::string>(it->second));
            }
            if (!db.run(db.upsert))
                return false;
        }
        return db.run(db.commit);
    };

    if (!write()) {
        // The message goes first: rolling back replaces it.
        std::string why = db.message();
        if (!sqlite3_get_autocommit(db.handle))
            db.run(db.rollback);
        log::error("Settings: cannot save " + file_.string() + " (" + why + "); the changes stay in memory");
        return false;
    }
    clearPending_ = false;
    changed_.clear();
    return true;
}

} // namespace engine
