// SettingsJson.h — `zelvaran settings --data-dir DIR`: every stored setting as one JSON object.
//
// Keys map to their typed values: ints as JSON integers, floats as JSON numbers with a fraction (written
// with the fewest digits that read back as the same float), texts as strings (bytes that are not UTF-8
// become U+FFFD, one per maximal ill-formed subpart as Utf8.h says). Keys come out sorted.
#pragma once

#include "platform/engine/Settings.h"

#include <filesystem>
#include <ostream>
#include <string>

namespace desktop {

// The settings file inside a data folder.
std::filesystem::path settingsFile(const std::filesystem::path& dataDir);

// The settings as a JSON object, indented by two spaces.
std::string settingsToJson(const engine::Settings& settings);

// Prints the settings stored in `dataDir` followed by a newline; returns the program's exit code. A data
// folder without a settings file prints {} and creates nothing.
int printSettings(const std::filesystem::path& dataDir, std::ostream& out, std::ostream& err);

} // namespace desktop
