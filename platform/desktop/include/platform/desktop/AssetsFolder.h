// AssetsFolder.h — where the program reads its built assets (fonts, atlases, sounds).
//
// An installed program has its assets in the folder "assets" beside its executable; a program run from
// the build tree uses the build's assets folder, fixed when it was built.
#pragma once

#include <filesystem>

namespace desktop {

// The running executable's own path (from the system, else `argv0` made absolute); empty when unknown.
std::filesystem::path executablePath(const char* argv0);
// "assets" beside `executable` when that is a folder; otherwise `built`.
std::filesystem::path assetsFolder(const std::filesystem::path& executable,
                                   const std::filesystem::path& built);

} // namespace desktop
