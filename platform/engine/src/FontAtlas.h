// FontAtlas.h — packs glyph rectangles into a texture area: a bottom-left skyline, so tall and short
// glyphs share rows without a fixed shelf height.
#pragma once

#include <optional>
#include <vector>

namespace engine {

class FontAtlas {
public:
    struct Position {
        int x = 0;
        int y = 0;
    };

    FontAtlas() = default;
    FontAtlas(int width, int height) { reset(width, height); }

    // Forgets every placed rectangle and starts over on an empty area of this size.
    void reset(int width, int height);
    // A free spot for a w × h rectangle (x, y is its lowest corner), chosen to keep the skyline low;
    // none when it does not fit anywhere. Empty rectangles always fit at the origin.
    std::optional<Position> insert(int w, int h);

    int width() const { return width_; }
    int height() const { return height_; }

private:
    // The top edge of everything placed so far, as segments from left to right covering the whole width.
    struct Segment {
        int x = 0;
        int y = 0;
        int width = 0;
    };

    // The lowest y at which a w × h rectangle starting at segment i fits; none when it sticks out.
    std::optional<int> fitAt(std::size_t i, int w, int h) const;
    void place(std::size_t i, int x, int y, int w, int h);

    int width_ = 0;
    int height_ = 0;
    std::vector<Segment> skyline_;
};

} // namespace engine
