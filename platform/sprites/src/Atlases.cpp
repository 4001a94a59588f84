// Atlases.cpp — packed atlas files and their pages into the world's resources.
#include "platform/sprites/Atlases.h"

#include "AssetFiles.h"
#include "framework/render/AssetFile.h"
#include "platform/engine/Log.h"
#include "platform/engine/World.h"

#include <algorithm>
#include <optional>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

namespace sprites {

// Supplies the atlas loader that registerPagedAssets runs for each file and its page; a false
// answer makes that function drop the page again.
int registerAtlases(engine::World& world, const std::filesystem::path& folder, std::string_view prefix) {
    return registerPagedAssets(
        world, folder, prefix, "atlas",
        [&](const std::filesystem::path& file, const std::string& path, engine::Texture2D& page) {
            std::optional<qz2D::LoadedAtlas> loaded =
                qz2D::loadAtlasFile(file, qz2D::AssetResolver::fromWorld(world));
            if (!loaded)
                return false;
            // The page is only a fallback: a texture the loader has already set is kept. This has
            // to come before the move below, which gives the atlas away.
            if (!loaded->atlas->texture)
                loaded->atlas->texture = &page;
            qz2D::addAtlasResources(world, path, std::move(*loaded));
            return true;
        });
}

} // namespace sprites
