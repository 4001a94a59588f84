// Clips.h — frame animation clip files as resources of a world.
//
// registerClips gives the world, for every clip file <name>.json in a folder (anim/ClipFile.h; in name
// order), the clip as "<prefix>/<name>". The frames a clip names are looked up among the world's resources
// as it loads, so the atlases are registered first (Atlases.h). The world owns the clips from then on.
//
// Failures: a missing folder logs the error "sprites: no clip folder <folder>"; a file that is rejected
// logs its error and is left out; the rest register.
#pragma once

#include <filesystem>
#include <string_view>

namespace engine {
class World;
}

namespace sprites {

// Registers the folder's clips; answers how many registered.
int registerClips(engine::World& world, const std::filesystem::path& folder, std::string_view prefix);

} // namespace sprites
