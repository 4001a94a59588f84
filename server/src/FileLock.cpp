// FileLock.cpp — F_OFD_SETLK on a write lock over the whole file: it belongs to the open description, so
// two opens in one process exclude each other too, and it ends when the descriptor closes.
#include "FileLock.h"

#include "server/Storage.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace server {

namespace {
struct flock wholeFile(short type) {
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET; // l_start and l_len 0: the whole file; l_pid must be 0 for OFD locks
    return lock;
}
} // namespace

std::optional<FileLock> FileLock::take(const std::filesystem::path& file) {
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        throw StorageError("cannot make the lock file " + file.string() + ": " + std::strerror(errno));
    }
    struct flock lock = wholeFile(F_WRLCK);
    if (::fcntl(fd, F_OFD_SETLK, &lock) != 0) {
        const int error = errno;
        ::close(fd);
        if (error == EAGAIN || error == EACCES) {
            return std::nullopt;
        }
        throw StorageError("cannot lock " + file.string() + ": " + std::strerror(error));
    }
    return FileLock(fd);
}

bool FileLock::held(const std::filesystem::path& file) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return false; // never locked here
    }
    struct flock lock = wholeFile(F_RDLCK);
    const bool taken = ::fcntl(fd, F_OFD_GETLK, &lock) == 0 && lock.l_type != F_UNLCK;
    ::close(fd);
    return taken;
}

FileLock::~FileLock() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

} // namespace server
