// AtlasBuilder.h — turns one folder of SVG frames (assets/art/<atlas>/<frame>.svg, with an optional
// atlas.json, see AtlasSettings.h) into an atlas: one texture page and one region per frame, stored in
// the framework's atlas file format (framework/render/AssetFile.h) so the game's loader reads it as is.
//
// Every SVG is rendered at `scale` times its size (SvgRaster.h) and trimmed of its transparent margin
// (alpha below 1): a region's rawWidth × rawHeight is the whole rendered image and trim_x, trim_y place
// the kept picture inside it; the atlas's scale_ is `scale`, so a frame's design size is its raw size
// divided by it. A wholly transparent SVG keeps one transparent texel. The pictures are packed by
// MaxRectsPacker.h (turned a quarter where that fits better) into the smallest power-of-two page up to
// maxPageSize, each with `bleed` texels of its own edge pixels copied outward around it, so bilinear
// filtering never reads a neighbour; fully transparent texels inside a picture take the colour of an
// opaque neighbour. Alpha is straight, as the "qz2D/Alpha Blended" shaders blend it.
//
// Borders: the design-pixel borders of atlas.json, times `scale`, measured from the edges of the trimmed
// picture. Dice: a diced frame larger than one cell (diceUnit texels) is cut into cells from the trimmed
// picture's bottom-left; each cell that is not empty is trimmed and packed on its own, and the region's
// diceData lists them (DiceEnumerator.h); its x and y are 0. A diced frame within one cell is stored whole.
//
// Names: the atlas is "atlas/<folder name>", its texture "atlas/<folder name>/texture", each region its
// frame's file stem (so the game finds a frame as "atlas/<folder>/<frame>"). Frames come in name order.
// The same files give the same atlas, texel for texel.
//
// Failures give none and one error naming the file at fault: an SVG that cannot be rendered, a bad
// atlas.json or one that names a frame the folder lacks, a border wider than its frame, a frame larger
// than the page, frames that together do not fit one page, a folder without SVG files, a frame named
// "texture" (the texture's own path).
#pragma once

#include "framework/render/AssetFile.h"
#include "platform/engine/Texture2D.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tools {

struct BuildOptions {
    int scale = 2;          // texels per design pixel
    int maxPageSize = 2048; // texels, a power of two
    int bleed = 2;          // texels of extruded edge around every packed picture
    int diceUnit = 32;      // texels, the cell size of diced frames
    bool allowRotation = true;
};

struct BuiltAtlas {
    std::string stem;                           // the files are <stem>.json and <stem>.png
    std::unique_ptr<engine::Texture2D> texture; // the page
    qz2D::LoadedAtlas atlas;                    // its regions refer to `texture` and to the atlas
    std::vector<std::string> notes;             // what the artist may want to know (blank frames)
};

std::optional<BuiltAtlas> buildAtlas(const std::filesystem::path& folder, const BuildOptions& options,
                                     std::string& error);

// Writes <stem>.png (the page, RGBA) and <stem>.json (the atlas) into `folder`, made when missing. False
// (with `error`) when a file cannot be written.
bool writeAtlas(const BuiltAtlas& built, const std::filesystem::path& folder, std::string& error);

// Reads a written atlas back through the framework's loader, with its texture from the PNG of the same
// stem beside it. None (with `error`) when either file is missing or malformed.
std::optional<BuiltAtlas> loadBuiltAtlas(const std::filesystem::path& jsonFile, std::string& error);

} // namespace tools
