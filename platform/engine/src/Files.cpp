#include "platform/engine/Files.h"

#include <fstream>
#include <sstream>
#include <system_error>

namespace engine::files {

std::optional<std::string> read(const std::filesystem::path& file, std::string& error) {
    // A folder opens as a stream on Linux and reads as nothing; it is not a file.
    std::error_code ec;
    std::ifstream in;
    if (!std::filesystem::is_directory(file, ec))
        in.open(file, std::ios::binary);
    std::ostringstream bytes;
    if (in)
        bytes << in.rdbuf();
    if (!in.is_open() || in.bad()) {
        error = file.string() + ": cannot be read";
        return std::nullopt;
    }
    return std::move(bytes).str();
}

bool write(const std::filesystem::path& file, std::span<const std::byte> bytes, std::string& error) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    out.close();
    if (!out) {
        error = file.string() + ": cannot be written";
        std::error_code ignored;
        std::filesystem::remove(file, ignored);
        return false;
    }
    return true;
}

bool write(const std::filesystem::path& file, std::string_view text, std::string& error) {
    return write(file, std::as_bytes(std::span(text.data(), text.size())), error);
}

} // namespace engine::files
