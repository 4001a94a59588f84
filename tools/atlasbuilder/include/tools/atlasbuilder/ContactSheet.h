// ContactSheet.h — one picture of every frame of some atlases with its name under it, for reviewing art
// at a glance. Each atlas starts a new band under a heading with its name, page size and frame count;
// its frames follow in atlas order, left to right in rows. A frame shows as its whole untrimmed image
// over a checkerboard (so transparency and trimmed margins show), shrunk by a whole factor when it is
// larger than maxBox texels; labels are drawn with the engine's FreeType font.
//
// Deterministic: the same atlases and font give the same image. Failures (a font that does not load, a
// frame whose pixels cannot be read) give none and an error naming what failed.
#pragma once

#include "framework/render/qzAtlas.h"
#include "platform/engine/Texture2D.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace tools {

struct ContactSheetOptions {
    std::filesystem::path fontFile; // a TrueType/OpenType file for the labels
    int labelSize = 14;             // pixels
    int headingSize = 20;           // pixels
    int maxBox = 256;               // texels; larger frames are shrunk to fit
    int width = 1024;               // texels; wider when one cell needs it
};

// Where one frame went.
struct SheetCell {
    std::string atlas, frame;  // the atlas's and the region's names
    int x = 0, y = 0;          // bottom-left corner of the frame's box in the sheet, texels
    int width = 0, height = 0; // the box: the untrimmed image divided by `shrink`, rounded up
    int shrink = 1;            // the frame shows at 1 / shrink of its texel size
};

struct ContactSheet {
    std::unique_ptr<engine::Texture2D> image; // rows from the bottom up, as every texture
    std::vector<SheetCell> cells;             // one per frame, in drawing order
};

std::optional<ContactSheet> drawContactSheet(std::span<const qz2D::qzAtlas* const> atlases,
                                             const ContactSheetOptions& options, std::string& error);

} // namespace tools
