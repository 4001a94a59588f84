// Fonts.cpp — baked font files and their textures into the world's resources.
#include "platform/sprites/Fonts.h"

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

namespace {

// The PNG as a texture named `name`, rows turned bottom up as textures hold them; none when unreadable.
std::unique_ptr<engine::Texture2D> readTexture(const std::filesystem::path& file, const std::string& name) {
    const std::optional<engine::Image> image = engine::readPng(file);
    if (!image)
        return nullptr;
    auto texture = std::make_unique<engine::Texture2D>(image->width, image->height, name);
    const auto rows = std::span<const engine::Color32>(image->pixels);
    for (int y = 0; y < image->height; ++y)
        texture->setPixels(
            0, image->height - 1 - y, image->width, 1,
            rows.subspan(std::size_t(y) * std::size_t(image->width), std::size_t(image->width)));
    texture->apply();
    return texture;
}

} // namespace

int registerBitmapFonts(engine::World& world, const std::filesystem::path& folder, std::string_view prefix) {
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec)) {
        engine::log::error("sprites: no font folder " + folder.string());
        return 0;
    }
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
        if (entry.is_regular_file() && entry.path().extension() == ".json")
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());

    int registered = 0;
    const qz2D::AssetResolver resolver = qz2D::assetResolverWithFonts(world);
    for (const auto& file : files) {
        const std::string path = std::string(prefix) + "/" + file.stem().string();
        std::filesystem::path png = file;
        png.replace_extension(".png");
        std::unique_ptr<engine::Texture2D> texture = readTexture(png, path + "/texture");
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
