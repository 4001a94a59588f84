// SvgRaster.h — an SVG file rendered by librsvg into an RGBA image at a whole-number scale of its size.
//
// The SVG's width and height (in px, or any absolute unit librsvg converts to px) give its size in design
// pixels; the image is that size times `scale`, rounded to whole texels. Pixels come out with straight
// (not premultiplied) alpha, rows from the bottom row up, as engine::Texture2D holds them. Fully
// transparent pixels are transparent black.
//
// Failures (a file that is missing or not an SVG librsvg reads, no usable width and height, an image
// larger than `maxSide` texels along an edge) give none and an error that names the file.
#pragma once

#include "platform/engine/Texture2D.h"

#include <filesystem>
#include <memory>
#include <string>

namespace tools {

struct SvgRasterOptions {
    int scale = 2;      // texels per design pixel
    int maxSide = 8192; // texels; a larger image is refused before it is rendered
};

// The rendered image, named after the file's stem. None on failure, with `error`.
std::unique_ptr<engine::Texture2D> rasteriseSvg(const std::filesystem::path& file,
                                                const SvgRasterOptions& options, std::string& error);

} // namespace tools
