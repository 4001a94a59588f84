// Files.h — whole files read and written in one call, for the asset formats and the build tools.
//
// Failures return none / false with the reason in `error` ("<file>: cannot be read", "<file>: cannot be
// written"); nothing is logged here, so each caller words and routes the failure its own way. A failed write
// removes what it left, so a reader never finds half a file under the name.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace engine::files {

// The file's bytes, or none when it cannot be opened or read.
std::optional<std::string> read(const std::filesystem::path& file, std::string& error);
// Replaces the file with `bytes`.
bool write(const std::filesystem::path& file, std::span<const std::byte> bytes, std::string& error);
bool write(const std::filesystem::path& file, std::string_view text, std::string& error);

// The regular files directly in `folder` (every level below it too with `recursive`) whose extension is
// `extension` (".json"), in path order, so every system lists them alike. When the folder cannot be listed
// (missing, unreadable, gone midway) `error` says why and the files found until then come back.
std::vector<std::filesystem::path> filesIn(const std::filesystem::path& folder, std::string_view extension,
                                           bool recursive, std::error_code& error);

} // namespace engine::files
