// qzTextureUtility.h — the pixel operations of the packing step that builds an atlas: the trimmed
// rectangle of an image, copying an image into the atlas (optionally turned), and bleeding colours into
// transparent pixels so that filtering at the edges of packed elements picks up no foreign colour.
//
// Pixel arrays are 32-bit RGBA colours row by row from the bottom row: index = x + y × texture width.
// Rectangles are in texels; fractional coordinates are truncated. Nothing at run time calls these.
// Failures are quiet: an area that does not fit its arrays logs an error and writes nothing.
#pragma once

#include "platform/engine/Texture2D.h"
#include "platform/engine/Types.h"

#include <array>
#include <span>
#include <string_view>

namespace qz2D {

class qzTextureUtility {
public:
    // The eight neighbours, read in pairs, from the bottom-left row by row.
    static constexpr std::array<int, 8> bleedXOffsets{-1, 0, 1, -1, 1, -1, 0, 1};
    static constexpr std::array<int, 8> bleedYOffsets{-1, -1, -1, 0, 0, 1, 1, 1};

    // The smallest rectangle within `rect` (cut to the texture) that holds every pixel whose alpha is at
    // least trimThreshold. Without any such pixel, width and height come out not positive
    // (x = texture width, y = texture height).
    static engine::Rect GetTrimTextureRect(const engine::Texture2D& texture, int trimThreshold,
                                           const engine::Rect& rect);

    // Copies the block (srcX, srcY, srcWidth × srcHeight) of `src` to (destX, destY) of destPixels, a
    // texture `destWidth` wide; `rotated` stores it a quarter turn counter-clockwise (srcHeight wide and
    // srcWidth high). `name` names the element in the error line when a block does not fit; then nothing is
    // written and the answer is false.
    static bool Fill(std::span<engine::Color32> destPixels, int destWidth, const engine::Texture2D& src,
                     std::string_view name, int destX, int destY, int srcX, int srcY, int srcWidth,
                     int srcHeight, bool rotated);

    // Every fully transparent pixel inside `rect` takes the red, green and blue of its first non-transparent
    // neighbour inside `rect` (in table order), keeping alpha 0. Reads srcPixels and writes only result, so
    // the bleed spreads one pixel.
    static void ApplyContourBleed(std::span<engine::Color32> result,
                                  std::span<const engine::Color32> srcPixels, int textureWidth,
                                  const engine::Rect& rect);

    // The ring of pixels just outside `rect` (where inside the texture) copies its nearest edge pixel of
    // `rect` from srcPixels into result.
    static void ApplyPaddingBleed(std::span<engine::Color32> result,
                                  std::span<const engine::Color32> srcPixels, int textureWidth,
                                  int textureHeight, const engine::Rect& rect);
};

} // namespace qz2D
