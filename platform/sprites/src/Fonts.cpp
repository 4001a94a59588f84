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

// Hands registerPagedAssets a loader that turns a font file and its texture page into a
// qzBitmapFont resource of the world. The resolver is built once and captured by reference, so
// each file is loaded through the same one. A font that fails to load makes the loader return
// false.
int registerBitmapFonts(engine::World& world, const std::filesystem::path& folder, std::string_view prefix) {
    const qz2D::AssetResolver resolver = qz2D::assetResolverWithFonts(world);
    return registerPagedAssets(
        world, folder, prefix, "font",
        [&](const std::filesystem::path& file, const std::string& path, engine::Texture2D& page) {
            std::unique_ptr<qz2D::qzBitmapFont> font = qz2D::loadBitmapFontFile(file, resolver);
            if (!font)
                return false;
            // A texture the loaded font already has is kept. This must come before the move below
            // empties the pointer.
            if (!font->texture)
                font->texture = &page;
            world.addResource(path, std::move(font));
            return true;
        });
}

} // namespace sprites
