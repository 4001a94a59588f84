// AssetFiles.cpp — PNG rows into a texture, and the listing of a built folder.
#include "AssetFiles.h"

#include "platform/engine/Files.h"
#include "platform/engine/Log.h"
#include "platform/engine/Png.h"
#include "platform/engine/World.h"

#include <algorithm>
#include <optional>
#include <span>
#include <system_error>

namespace sprites {

// Turns a built folder of .json files and matching PNG pages into world resources.
// registerPagedAssets takes the listing from jsonFilesIn, reads each page with readPngTexture,
// hands the texture to the world and then runs the caller's loader on the file. A failure at
// either step skips that pair and the loop goes on, so one bad file does not stop the rest.
std::unique_ptr<engine::Texture2D> readPngTexture(const std::filesystem::path& file,
                                                  const std::string& name) {
    const std::optional<engine::Image> image = engine::readPng(file);
    if (!image)
        return nullptr;
    auto texture = std::make_unique<engine::Texture2D>(image->width, image->height, name);
    const auto rows = std::span<const engine::Color32>(image->pixels);
    // Image row y lands in texture row height - 1 - y: with a height of 4, row 0 goes to row 3 and
    // row 3 to row 0.
    for (int y = 0; y < image->height; ++y)
        texture->setPixels(
            0, image->height - 1 - y, image->width, 1,
            rows.subspan(std::size_t(y) * std::size_t(image->width), std::size_t(image->width)));
    texture->apply();
    return texture;
}

std::vector<std::filesystem::path> jsonFilesIn(const std::filesystem::path& folder, const char* what) {
    std::error_code ec;
    // With the error code overload a failed check answers false instead of throwing, so it is
    // logged like a missing folder.
    if (!std::filesystem::is_directory(folder, ec)) {
        engine::log::error(std::string("sprites: no ") + what + " folder " + folder.string());
        return {};
    }
    return engine::files::filesIn(folder, ".json", false, ec);
}

int registerPagedAssets(engine::World& world, const std::filesystem::path& folder, std::string_view prefix,
                        const char* what, const PagedAssetLoader& load) {
    int registered = 0;
    for (const auto& file : jsonFilesIn(folder, what)) {
        const std::string path = std::string(prefix) + "/" + file.stem().string();
        std::filesystem::path png = file;
        png.replace_extension(".png");
        std::unique_ptr<engine::Texture2D> texture = readPngTexture(png, path + "/texture");
        if (!texture) {
            engine::log::error("sprites: " + png.string() + " is missing or not a PNG; " + what + " " + path +
                               " left out");
            continue;
        }
        auto& page =
            static_cast<engine::Texture2D&>(world.addResource(path + "/texture", std::move(texture)));
        if (!load(file, path, page)) {
            // The world already owns the page here, so it is destroyed through the world;
            // otherwise it would stay registered without its asset.
            world.destroyAsset(page);
            continue;
        }
        ++registered;
    }
    return registered;
}

} // namespace sprites
