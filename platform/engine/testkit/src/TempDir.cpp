/*
 * Creates a uniquely named folder under the system's temporary path, writes files into it on
 * request, and deletes the whole tree on destruction.
 */
#include "platform/engine/testkit/TempDir.h"

#include <cstdlib>
#include <fstream>
#include <stdexcept>

namespace engine::testkit {

TempDir::TempDir(std::string_view prefix) {
    std::string pattern =
        (std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
    // mkdtemp replaces the X's inside pattern itself, so the folder's real name is known only
    // after it succeeds.
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("cannot make a temporary folder from " + pattern);
    path_ = pattern;
}

TempDir::~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::filesystem::path TempDir::write(const std::string& name, std::string_view bytes) const {
    std::filesystem::path file = path_ / name;
    std::ofstream(file, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
    return file;
}

} // namespace engine::testkit
