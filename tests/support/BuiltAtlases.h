// BuiltAtlases.h — gives a test world every atlas the build packed: each "<dir>/<name>.json" with its page
// "<name>.png" becomes the resources "atlas/<name>", "atlas/<name>/texture" and "atlas/<name>/<frame>", as
// the game finds them. A page or atlas that does not load fails the test and is skipped.
#pragma once

#include "framework/render/AssetFile.h"
#include "platform/engine/Png.h"
#include "platform/engine/Texture2D.h"
#include "platform/engine/World.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>

namespace testsupport {

// Returns how many atlases were added.
inline int addBuiltAtlases(engine::World& world, const std::filesystem::path& dir) {
    int added = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        if (entry.path().extension() != ".json")
            continue;
        const std::string path = "atlas/" + entry.path().stem().string();
        std::optional<engine::Image> png =
            engine::readPng(std::filesystem::path(entry.path()).replace_extension(".png"));
        if (!png) {
            ADD_FAILURE() << "no page for " << path;
            continue;
        }
        // The PNG's top row first; the texture's row 0 is the bottom one.
        auto& page = static_cast<engine::Texture2D&>(
            world.addResource(path + "/texture", std::make_unique<engine::Texture2D>(png->width, png->height,
                                                                                     path + "/texture")));
        for (int row = 0; row < png->height; ++row)
            for (int x = 0; x < png->width; ++x)
                page.setPixel(x, png->height - 1 - row, png->pixels[std::size_t(row * png->width + x)]);
        std::optional<qz2D::LoadedAtlas> atlas =
            qz2D::loadAtlasFile(entry.path(), qz2D::AssetResolver::fromWorld(world));
        if (!atlas) {
            ADD_FAILURE() << "the atlas " << path << " does not load";
            continue;
        }
        qz2D::addAtlasResources(world, path, std::move(*atlas));
        ++added;
    }
    return added;
}

} // namespace testsupport
