/*
 * Holds an image in memory as one row-major array, with pixel (x, y) at y * width + x.
 * Single-pixel access outside the image is harmless, while block access takes the whole rectangle
 * or nothing. The array length must stay equal to width times height, since the index checks look
 * only at the two sides.
 */
#include "platform/engine/Texture2D.h"

#include <algorithm>

namespace engine {

Texture2D::Texture2D(int width, int height, std::string name)
    : EngineObject(std::move(name)), width_(std::max(width, 0)), height_(std::max(height, 0)),
      pixels_(std::size_t(width_) * std::size_t(height_), Color32{0, 0, 0, 0}) {}

Color32 Texture2D::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_)
        return {0, 0, 0, 0};
    return pixels_[std::size_t(y) * std::size_t(width_) + std::size_t(x)];
}

void Texture2D::setPixel(int x, int y, Color32 c) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_)
        return;
    pixels_[std::size_t(y) * std::size_t(width_) + std::size_t(x)] = c;
}

void Texture2D::fill(Color32 c) {
    std::fill(pixels_.begin(), pixels_.end(), c);
}

// Nothing is written unless the rectangle fits and the span has exactly w * h pixels. On a 4-wide
// texture, x = 3 with w = 2 is refused because 5 > 4.
bool Texture2D::setPixels(int x, int y, int w, int h, std::span<const Color32> pixels) {
    if (x < 0 || y < 0 || w < 0 || h < 0 || x + w > width_ || y + h > height_ ||
        pixels.size() != std::size_t(w) * std::size_t(h))
        return false;
    for (int row = 0; row < h; ++row)
        std::copy_n(pixels.begin() + std::ptrdiff_t(row) * w, w,
                    pixels_.begin() + std::ptrdiff_t(y + row) * width_ + x);
    return true;
}

// An empty result means either a rectangle that does not fit or one with no area.
std::vector<Color32> Texture2D::pixels(int x, int y, int w, int h) const {
    std::vector<Color32> out;
    if (x < 0 || y < 0 || w < 0 || h < 0 || x + w > width_ || y + h > height_)
        return out;
    out.reserve(std::size_t(w) * std::size_t(h));
    for (int row = 0; row < h; ++row) {
        auto first = pixels_.begin() + std::ptrdiff_t(y + row) * width_ + x;
        out.insert(out.end(), first, first + w);
    }
    return out;
}

// Old pixels are not carried over: everything becomes transparent black, even at an unchanged
// size.
void Texture2D::resize(int w, int h) {
    width_ = std::max(w, 0);
    height_ = std::max(h, 0);
    pixels_.assign(std::size_t(width_) * std::size_t(height_), Color32{0, 0, 0, 0});
}

} // namespace engine
