// AssetsFolder.cpp — the executable's folder first, the build's folder after.
#include "platform/desktop/AssetsFolder.h"

#include <system_error>

namespace desktop {

std::filesystem::path executablePath(const char* argv0) {
    std::error_code ec;
    // The error_code overload reports failure through ec, so a system without /proc falls through
    // to argv0 and nothing is thrown.
    std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec && !self.empty())
        return self;
    if (!argv0 || !*argv0)
        return {};
    // A successful absolute() clears ec, so the earlier symlink error cannot spoil this result.
    // PATH is not searched: a bare name resolves against the working folder.
    self = std::filesystem::absolute(argv0, ec);
    return ec ? std::filesystem::path() : self;
}

std::filesystem::path assetsFolder(const std::filesystem::path& executable,
                                   const std::filesystem::path& built) {
    if (!executable.empty()) {
        std::error_code ec;
        const std::filesystem::path beside = executable.parent_path() / "assets";
        if (std::filesystem::is_directory(beside, ec))
            return beside;
    }
    return built;
}

} // namespace desktop
