// qzSpriteType.h — how a textured sprite lays its region out: one quad, a nine-slice grid, repeated tiles,
// or one quad per non-empty dice cell.
#pragma once

#include <cstdint>

namespace qz2D {

enum class qzSpriteType : std::int32_t {
    Simple = 0,
    Sliced = 1,
    Tiled = 2,
    Diced = 3,
};

} // namespace qz2D
