/*
 * Reads and writes whole files as raw bytes and lists the files of a folder by extension. Failures
 * are reported through the error argument: a message from read and write, an error code from
 * filesIn. The message is set only on failure, whereas filesIn clears its code first.
 */
#include "platform/engine/Files.h"

#include <algorithm>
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
    // Tests the input stream, not `bytes`: copying an empty file sets the fail bit on `bytes`, yet
    // an empty file is a valid result.
    if (!in.is_open() || in.bad()) {
        error = file.string() + ": cannot be read";
        return std::nullopt;
    }
    return std::move(bytes).str();
}

bool write(const std::filesystem::path& file, std::span<const std::byte> bytes, std::string& error) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    // Closing flushes the last bytes, so the check must follow it to notice a full disk.
    out.close();
    if (!out) {
        error = file.string() + ": cannot be written";
        std::error_code ignored;
        // Tries to leave no half-written file; the old content went when the file was opened.
        std::filesystem::remove(file, ignored);
        return false;
    }
    return true;
}

bool write(const std::filesystem::path& file, std::string_view text, std::string& error) {
    return write(file, std::as_bytes(std::span(text.data(), text.size())), error);
}

namespace {

// Walks one kind of directory iterator; the error-code forms throw nothing.
template <class Iterator>
void collect(const std::filesystem::path& folder, std::string_view extension, std::error_code& error,
             std::vector<std::filesystem::path>& out) {
    // `kind` is separate from `error`, so an entry whose type cannot be read is skipped without
    // ending the walk. The extension includes its dot and is compared exactly, case included.
    for (Iterator it(folder, error), end; !error && it != end; it.increment(error))
        if (std::error_code kind; it->path().extension() == extension && it->is_regular_file(kind))
            out.push_back(it->path());
}

} // namespace

std::vector<std::filesystem::path> filesIn(const std::filesystem::path& folder, std::string_view extension,
                                           bool recursive, std::error_code& error) {
    error.clear();
    std::vector<std::filesystem::path> out;
    if (recursive)
        collect<std::filesystem::recursive_directory_iterator>(folder, extension, error, out);
    else
        collect<std::filesystem::directory_iterator>(folder, extension, error, out);
    // Directory order is unspecified, so sorting makes the result repeatable. After an error the
    // list may be partial.
    std::sort(out.begin(), out.end());
    return out;
}

} // namespace engine::files
