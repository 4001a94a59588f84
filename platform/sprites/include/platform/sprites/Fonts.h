// Fonts.h — the baked bitmap fonts as resources of a world.
//
// The font baker writes each font as <stem>.json (qz2D::qzBitmapFont, text/BitmapFontFile.h) with its
// glyph texture <stem>.png beside it. registerBitmapFonts gives the world, for every such pair in a
// folder (in name order), the texture as the resource "<prefix>/<stem>/texture" and the font as
// "<prefix>/<stem>", so the game loads "font/korean", "font/japanese" and "font/others" by path. The world
// owns both from then on.
//
// Failures: a missing folder logs the error "sprites: no font folder <folder>"; a font whose texture is
// missing or not a PNG, or whose file is rejected, logs one error naming the file and is left out; the
// rest register.
#pragma once

#include <filesystem>
#include <string_view>

namespace engine {
class World;
}

namespace sprites {

// Where the build bakes fonts inside an assets folder.
inline constexpr std::string_view kFontFolder = "font";

// Registers the folder's bitmap fonts; answers how many registered.
int registerBitmapFonts(engine::World& world, const std::filesystem::path& folder,
                        std::string_view prefix = kFontFolder);

} // namespace sprites
