// DesignShot.h — a screenshot of the 320 × 480 design read at design points (origin at the screen's
// centre, y up; one design unit is one pixel at this size), for the showcases' rendering tests.
#pragma once

#include "platform/engine/Png.h"
#include "platform/engine/Types.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <utility>

namespace zel::test {

struct DesignShot {
    engine::Image image;

    // The image in `file`, or none when it cannot be read.
    static std::optional<DesignShot> read(const std::filesystem::path& file) {
        std::optional<engine::Image> image = engine::readPng(file);
        if (!image)
            return std::nullopt;
        return DesignShot{std::move(*image)};
    }
    // The pixel at a design point, clamped to the image.
    engine::Color32 at(engine::Vec2 design) const {
        const int x = std::clamp(int(160 + design.x), 0, image.width - 1);
        const int y = std::clamp(int(240 - design.y), 0, image.height - 1);
        return image.pixels[std::size_t(y * image.width + x)];
    }
    // How many pixels of the design rectangle [from, to] pass `test`.
    template <class Test> int count(engine::Vec2 from, engine::Vec2 to, Test test) const {
        int n = 0;
        for (float y = from.y; y <= to.y; y += 1)
            for (float x = from.x; x <= to.x; x += 1)
                n += test(at({x, y}));
        return n;
    }
};

} // namespace zel::test
