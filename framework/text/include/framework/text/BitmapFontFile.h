// BitmapFontFile.h — the stored form of bitmap fonts, in the JSON format of the other assets
// (render/AssetFile.h), and the bitmap-font hooks that atlas files need.
//
//   { "kind": "qzBitmapFont", "name": "font/korean", "rawFontGUID": "", "rawTextureGUID": "",
//     "rawAtlasGUID": "", "texture": "font/korean/texture",
//     "charInfos": [ { "id": 65, "trim_x": 0, "trim_y": 0, "x": 2, "y": 2, "width": 20, "height": 23,
//                      "xoffset": 0, "yoffset": 7, "xadvance": 22, "rotated": false }, ... ],
//     "kernings": [ { "first": 65, "second": 86, "amount": -2 }, ... ],
//     "baseLine": 30, "lineHeight": 37, "size": 32 }
//
// Keys are the field names, in declaration order; every key but "kind" may be left out and then takes
// its default (a glyph's or a pair's missing key keeps the new entry's −1). The lookup tables are not
// stored. The texture is referred to by path and resolved while loading.
//
// Failures as for atlases: a file that cannot be read, is not JSON, or has an unknown key or a value of
// the wrong type or out of range is rejected with one error line naming the file and the field; nothing
// is returned. A texture path that does not resolve logs an error naming the file and the field and
// stays none; the rest loads.
#pragma once

#include "framework/render/AssetFile.h"
#include "framework/text/qzBitmapFont.h"

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace engine {
class World;
}

namespace qz2D {

// `fileName` names the source in error lines; only the resolver's texture function is used.
std::unique_ptr<qzBitmapFont> parseBitmapFont(std::string_view text, std::string_view fileName,
                                              const AssetResolver& resolver);
std::unique_ptr<qzBitmapFont> loadBitmapFontFile(const std::filesystem::path& file,
                                                 const AssetResolver& resolver);

// The stored form, indented. A dead texture is written as null; textures go by paths.texture, else by
// their object names.
std::string bitmapFontToJson(const qzBitmapFont& font, const AssetPaths& paths = {});
// Writes the stored form to a file; false (with an error line) when it cannot be written.
bool saveBitmapFontFile(const qzBitmapFont& font, const std::filesystem::path& file,
                        const AssetPaths& paths = {});

// The resolver of AssetResolver::fromWorld that also finds bitmap fonts through world.load (the world
// must outlive the resolver).
AssetResolver assetResolverWithFonts(const engine::World& world);
// Paths that write each bitmap font by its object name (the baker names a font after its resource path).
AssetPaths assetPathsWithFonts(AssetPaths paths = {});

} // namespace qz2D
