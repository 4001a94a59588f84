// AssetFile.h — the stored form of texture regions and atlases: one readable JSON format.
//
// An atlas file holds the atlas with its regions inline; a region file holds one stand-alone region.
// Keys are the field names, in declaration order; every key but "kind" may be left out and then takes
// its default. Textures, atlases and bitmap fonts are referred to by path and resolved while loading.
//
//   { "kind": "qzAtlas", "name": "ui", "width": 512, "height": 512,
//     "textureInfos": [ { "name": "button", "texture": "atlas/ui", "x": 2, "y": 2, "width": 40, ... } ],
//     "bitmapFonts": [ "font/title" ], "texture": "atlas/ui", "buildColor": [1, 1, 1, 0],
//     "algorithm": "MaxRect", "sortBy": "UseBest", "sortOrder": "UseBest", "paddingMode": "Auto", ... }
//   { "kind": "qzTextureInfo", "name": "WhiteTexture_2x2", "texture": "tex/white", "atlas": null, ... }
//
// Colours are [r, g, b, a], vectors [x, y], enumerations their names, references a path or null. Regions
// inside an atlas file belong to that atlas and carry no "atlas" key.
//
// Failures: a file that cannot be read, is not JSON, or has an unknown key, a value of the wrong type or
// out of range, a malformed dice list or two regions of one name is rejected with one error line naming
// the file and the field; nothing is returned. A reference that does not resolve logs an error naming the
// file and the field and stays none; the rest loads.
#pragma once

#include "framework/render/qzAtlas.h"
#include "framework/render/qzTextureInfo.h"
#include "platform/engine/EngineObject.h"
#include "platform/engine/Texture2D.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class World;
}

namespace qz2D {

// Turns paths in a file into loaded assets; a missing function, or one answering none, leaves the
// reference none.
struct AssetResolver {
    std::function<engine::Texture2D*(std::string_view path)> texture;
    std::function<qzAtlas*(std::string_view path)> atlas;
    // Bitmap fonts belong to the text framework, which supplies this.
    std::function<engine::Ref<qzBitmapFont>(std::string_view path)> bitmapFont;

    // Textures and atlases through world.load (the world must outlive the resolver); no bitmap fonts.
    static AssetResolver fromWorld(const engine::World& world);
};

// Turns references back into paths when writing. Textures and atlases default to their object names;
// bitmap fonts are left out (with an error line) unless bitmapFont is given.
struct AssetPaths {
    std::function<std::string(const engine::Texture2D&)> texture;
    std::function<std::string(const qzAtlas&)> atlas;
    std::function<std::string(const engine::Ref<qzBitmapFont>&)> bitmapFont;
};

// An atlas as loaded: the atlas and the regions it lists, owned here until handed to a world.
struct LoadedAtlas {
    std::unique_ptr<qzAtlas> atlas;
    std::vector<std::unique_ptr<qzTextureInfo>> textureInfos; // in file order; each one's atlas is `atlas`
};

// `fileName` names the source in error lines.
std::optional<LoadedAtlas> parseAtlas(std::string_view text, std::string_view fileName,
                                      const AssetResolver& resolver);
std::optional<LoadedAtlas> loadAtlasFile(const std::filesystem::path& file, const AssetResolver& resolver);
std::unique_ptr<qzTextureInfo> parseTextureInfo(std::string_view text, std::string_view fileName,
                                                const AssetResolver& resolver);
std::unique_ptr<qzTextureInfo> loadTextureInfoFile(const std::filesystem::path& file,
                                                   const AssetResolver& resolver);

// Gives the world the loaded assets: the atlas as the resource `path`, each region as path + "/" + its
// name. Returns the atlas, which lives until the world destroys it.
qzAtlas& addAtlasResources(engine::World& world, const std::string& path, LoadedAtlas loaded);

// The stored form, indented, keys in declaration order. Dead references are written as null.
std::string atlasToJson(const qzAtlas& atlas, const AssetPaths& paths = {});
std::string textureInfoToJson(const qzTextureInfo& info, const AssetPaths& paths = {});
// Writes the stored form to a file; false (with an error line) when it cannot be written.
bool saveAtlasFile(const qzAtlas& atlas, const std::filesystem::path& file, const AssetPaths& paths = {});
bool saveTextureInfoFile(const qzTextureInfo& info, const std::filesystem::path& file,
                         const AssetPaths& paths = {});

} // namespace qz2D
