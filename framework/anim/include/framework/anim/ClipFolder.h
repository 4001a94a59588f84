// ClipFolder.h — every clip file of a folder as a world resource.
//
// Each "<folder>/<sub>/<stem>.json" below the folder is loaded with ClipFile.h and given to the world as
// the resource "clip/<sub>/<stem>" (forward slashes, any depth), its texture regions resolved through the
// world's resources ("atlas/<atlas>/<frame>"), so the atlases must be registered first. The world owns
// the clips.
//
// Failures: a missing folder or a file that does not load is logged and skipped; the others register.
#pragma once

#include <filesystem>
#include <string_view>

namespace engine {
class World;
}

namespace qz2D {

// The folder of the built assets that holds the clips, and the resource path prefix they get.
inline constexpr std::string_view kClipFolder = "clips";
inline constexpr std::string_view kClipPathPrefix = "clip/";

// Returns how many clips were registered.
int registerClipFolder(engine::World& world, const std::filesystem::path& folder);

} // namespace qz2D
