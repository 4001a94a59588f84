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

int registerAtlases(engine::World& world, const std::filesystem::path& folder, std::string_view prefix) {
    const std::vector<std::filesystem::path> files = jsonFilesIn(folder, "atlas");

    int registered = 0;
    for (const auto& file : files) {
        const std::string path = std::string(prefix) + "/" + file.stem().string();
        std::filesystem::path png = file;
        png.replace_extension(".png");
        std::unique_ptr<engine::Texture2D> texture = readPngTexture(png, path + "/texture");
        if (!texture) {
            engine::log::error("sprites: " + png.string() + " is missing or not a PNG; atlas " + path +
                               " left out");
            continue;
        }
        // The atlas names its page by path; the page is registered first so loading resolves it.
        engine::Texture2D& page =
            static_cast<engine::Texture2D&>(world.addResource(path + "/texture", std::move(texture)));
        std::optional<qz2D::LoadedAtlas> loaded =
            qz2D::loadAtlasFile(file, qz2D::AssetResolver::fromWorld(world));
        if (!loaded) {
            world.destroyAsset(page);
            continue;
        }
        if (!loaded->atlas->texture)
            loaded->atlas->texture = &page;
        qz2D::addAtlasResources(world, path, std::move(*loaded));
        ++registered;
    }
    return registered;
}

} // namespace sprites
