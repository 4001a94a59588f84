// Fonts.cpp — baked font files and their textures into the world's resources.
#include "platform/sprites/Fonts.h"

#include "AssetFiles.h"
#include "framework/text/BitmapFontFile.h"
#include "platform/engine/Log.h"
#include "platform/engine/Png.h"
#include "platform/engine/Texture2D.h"
#include "platform/engine/World.h"

#include <algorithm>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

namespace sprites {

int registerBitmapFonts(engine::World& world, const std::filesystem::path& folder, std::string_view prefix) {
    const std::vector<std::filesystem::path> files = jsonFilesIn(folder, "font");

    int registered = 0;
    const qz2D::AssetResolver resolver = qz2D::assetResolverWithFonts(world);
    for (const auto& file : files) {
        const std::string path = std::string(prefix) + "/" + file.stem().string();
        std::filesystem::path png = file;
        png.replace_extension(".png");
        std::unique_ptr<engine::Texture2D> texture = readPngTexture(png, path + "/texture");
        if (!texture) {
            engine::log::error("sprites: " + png.string() + " is missing or not a PNG; font " + path +
                               " left out");
            continue;
        }
        // The font names its texture by path; the texture is registered first so loading resolves it.
        engine::Texture2D& owned =
            static_cast<engine::Texture2D&>(world.addResource(path + "/texture", std::move(texture)));
        std::unique_ptr<qz2D::qzBitmapFont> font = qz2D::loadBitmapFontFile(file, resolver);
        if (!font) {
            world.destroyAsset(owned);
            continue;
        }
        if (!font->texture)
            font->texture = &owned;
        world.addResource(path, std::move(font));
        ++registered;
    }
    return registered;
}

} // namespace sprites
