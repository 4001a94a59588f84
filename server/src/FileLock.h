// FileLock.h — one holder at a time for a path, across processes: an open-file-description lock on a
// small file of its own (never the database itself, whose locks SQLite keeps; closing another descriptor
// of that file would drop them).
//
// The lock lasts as long as the FileLock; the file stays behind, empty, so the next holder finds it.
#pragma once

#include <filesystem>
#include <optional>

namespace server {

class FileLock {
public:
    // Takes the lock on `file` (creating it); none when another holder has it. Throws StorageError when
    // the file cannot be made or locked at all.
    static std::optional<FileLock> take(const std::filesystem::path& file);
    // Whether someone holds the lock on `file` now, without taking it.
    static bool held(const std::filesystem::path& file);

    FileLock(FileLock&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
    FileLock& operator=(FileLock&&) = delete;
    FileLock(const FileLock&) = delete;
    ~FileLock();

private:
    explicit FileLock(int fd) : fd_(fd) {}
    int fd_ = -1;
};

} // namespace server
