// Png.h — images as PNG files (8-bit RGBA, via libpng): screenshots, baked font textures.
//
// The renderer reads pixels with the bottom row first; PNG stores the top row first. writePng takes rows
// bottom up, as read back from GL, and flips them; readPng gives rows top down, as the file holds them.
#pragma once

#include "platform/engine/Types.h"

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace engine {

struct Image {
    int width = 0;               // pixels
    int height = 0;              // pixels
    std::vector<Color32> pixels; // width × height, top row first
};

// Writes `bottomUpRows` (width × height pixels, bottom row first) as a PNG. On failure (a wrong pixel count,
// a file that cannot be written) no file is left behind and `error` says why.
bool writePng(const std::filesystem::path& file, int width, int height, std::span<const Color32> bottomUpRows,
              std::string& error);

// Reads any PNG as 8-bit RGBA; none when the file is missing or not a PNG.
std::optional<Image> readPng(const std::filesystem::path& file);

} // namespace engine
