// Settings.h — the stored settings: integer, float and text values by key, kept in one SQLite file in the
// data folder.
//
// Every change lands in memory at once and reaches the file only with flush(), in one transaction: a kill
// at any moment leaves the file readable and holding every value whose flush() returned true. Each key holds
// one typed value; a getter of another type sees the key as absent and gives its default. Absent is not
// empty: setString(key, "") stores an empty text that hasKey and findString see.
//
// Not thread-safe: the main thread owns the settings.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace engine {

class Settings {
public:
    // Ints are 32-bit and floats single precision, as the game stores them.
    using Value = std::variant<int, float, std::string>;

    // Loads every value stored in this file, creating the folder and the file when missing; a stored row
    // that does not fit its kind is skipped with a warning. A file that cannot be opened, cannot be written
    // or is not a valid database is left untouched: the error is logged and the result starts empty and
    // keeps its values in memory only (see persistent()).
    static std::unique_ptr<Settings> open(const std::filesystem::path& file);
    // A store without a file, for tests and tools; flush() has nothing to do and succeeds.
    static std::unique_ptr<Settings> inMemory();

    ~Settings();
    Settings(const Settings&) = delete;
    Settings& operator=(const Settings&) = delete;

    bool hasKey(std::string_view key) const;
    // The value, or the default when the key is absent or holds another type.
    int getInt(std::string_view key, int def = 0) const;
    float getFloat(std::string_view key, float def = 0.f) const;
    std::string getString(std::string_view key, std::string_view def = {}) const;
    // The text value; none when the key is absent or holds another type.
    std::optional<std::string> findString(std::string_view key) const;
    // The value with its type; none when the key is absent.
    std::optional<Value> find(std::string_view key) const;
    // Every key, sorted.
    std::vector<std::string> keys() const;

    // Setting a key replaces whatever it held, of any type.
    void setInt(std::string_view key, int value);
    void setFloat(std::string_view key, float value);
    void setString(std::string_view key, std::string_view value);
    void deleteKey(std::string_view key);
    void deleteAll();

    // Writes the changes since the last successful flush to the file in one transaction. On failure the
    // error is logged, the file keeps its previous contents, the values in memory stay and the next flush
    // tries the changes again. A store that fell back to memory (see open) fails every flush. Nothing is
    // written without a flush: destroying the store drops the changes made since the last one.
    bool flush();

    // True when the values are backed by a file that flush() writes.
    bool persistent() const { return db_ != nullptr; }

private:
    struct Db;
    Settings(std::unique_ptr<Db> db, std::filesystem::path file, bool fellBack);
    void markChanged(std::string_view key);

    std::unique_ptr<Db> db_;
    std::filesystem::path file_; // for messages; empty for a store made by inMemory()
    bool fellBack_ = false;      // open() failed: flushes cannot be made durable
    std::map<std::string, Value, std::less<>> values_;
    // What flush() still has to write: clear the table first, then these keys (a key that is absent from
    // values_ is deleted).
    bool clearPending_ = false;
    std::set<std::string, std::less<>> changed_;
};

} // namespace engine
