// Atlases.h — the packed atlases as resources of a world.
//
// The atlas builder writes each atlas as <atlas>.json (render/AssetFile.h) with its page <atlas>.png
// beside it. registerAtlases gives the world, for every such pair in a folder (in name order), the page as
// "<prefix>/<atlas>/texture", the atlas as "<prefix>/<atlas>" and each frame as "<prefix>/<atlas>/<frame>",
// so screens find "atlas/title" and "atlas/title/tname" by path. The world owns them from then on.
//
// Failures: a missing folder logs the error "sprites: no atlas folder <folder>"; an atlas whose page is
// missing or not a PNG, or whose file is rejected, logs one error naming the file and is left out; the
// rest register.
#pragma once

#include <filesystem>
#include <string_view>

namespace engine {
class World;
}

namespace sprites {

// Where the build packs atlases inside an assets folder.
inline constexpr std::string_view kAtlasFolder = "atlas";

// Registers the folder's atlases; answers how many registered.
int registerAtlases(engine::World& world, const std::filesystem::path& folder,
                    std::string_view prefix = kAtlasFolder);

} // namespace sprites
