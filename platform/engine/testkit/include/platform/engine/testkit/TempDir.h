// TempDir.h — a fresh folder under the system's temporary directory, removed with everything in it when the
// object goes away. Each one has a unique name, so tests running in parallel never share files.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace engine::testkit {

class TempDir {
public:
    // `prefix` starts the folder's name, to tell where leftovers came from.
    explicit TempDir(std::string_view prefix = "zel");
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }
    // Writes `bytes` to the file `name` in this folder and returns its path.
    std::filesystem::path write(const std::string& name, std::string_view bytes) const;

private:
    std::filesystem::path path_;
};

} // namespace engine::testkit
