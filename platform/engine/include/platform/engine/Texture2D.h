// Texture2D.h — an RGBA8 image the renderer uploads; pixel rows run from the bottom row up.
#pragma once

#include "platform/engine/EngineObject.h"
#include "platform/engine/Types.h"

#include <cstdint>
#include <span>
#include <vector>

namespace engine {

enum class FilterMode { Point, Bilinear };
enum class TextureWrap { Clamp, Repeat };

class Texture2D : public EngineObject {
public:
    // A texture of the given size filled with transparent black.
    Texture2D(int width, int height, std::string name = {});

    int width() const { return width_; }
    int height() const { return height_; }
    Vec2 texelSize() const { return {1.0f / float(width_), 1.0f / float(height_)}; }

    Color32 pixel(int x, int y) const;
    void setPixel(int x, int y, Color32 c);
    void fill(Color32 c);
    // Replaces the block at (x, y) of size w × h with `pixels` (row by row from the bottom row); a block
    // that does not fit, or a wrong pixel count, leaves the texture unchanged and returns false.
    bool setPixels(int x, int y, int w, int h, std::span<const Color32> pixels);
    // The block at (x, y) of size w × h, row by row from the bottom row; empty when it does not fit.
    std::vector<Color32> pixels(int x, int y, int w, int h) const;
    std::span<const Color32> data() const { return pixels_; }
    // Resizes to w × h; the contents become transparent black.
    void resize(int w, int h);

    // Marks the pixels changed: the renderer uploads the texture again before it next draws with it.
    void apply() { ++version_; }
    std::uint64_t version() const { return version_; } // grows on every apply()

    FilterMode filterMode = FilterMode::Bilinear;
    TextureWrap wrap = TextureWrap::Clamp;

private:
    int width_;
    int height_;
    std::vector<Color32> pixels_;
    std::uint64_t version_ = 1;
};

} // namespace engine
