// qzUpdateFlags.h — which parts of a sprite's geometry must be rewritten.
//
// Every setter that changes how a sprite looks sets only the bits of the buffers it affects; the owner of
// the buffers (a layer or a stand-alone sprite) asks the sprite to rewrite exactly those parts once per
// frame, and the mesh uploads exactly those arrays. The builder reads the bits and never clears them; the
// sprite clears them after its update.
#pragma once

#include "platform/engine/Flags.h"

#include <cstdint>
#include <type_traits>

namespace qz2D {

enum class qzUpdateFlags : std::int32_t {
    None = 0,
    Index = 1,
    Vertex = 2,
    UV = 4,
    Color = 8,
    Normal = 16,      // the mesh writes normals
    Text = 32,        // a text sprite lays its text out again
    Transparent = 64, // the shown/hidden state changed
    VertexAndIndex = 3,
    AllExcludeIndex = 126,
    All = 127,
};

} // namespace qz2D

template <> struct engine::EnableFlags<qz2D::qzUpdateFlags> : std::true_type {};

namespace qz2D {

using engine::any;
using engine::operator|;
using engine::operator&;
using engine::operator|=;
using engine::operator&=;

// True when `flags` holds any of `bits`.
constexpr bool has(qzUpdateFlags flags, qzUpdateFlags bits) {
    return any(flags & bits);
}
// `flags` without `bits`.
constexpr qzUpdateFlags without(qzUpdateFlags flags, qzUpdateFlags bits) {
    return qzUpdateFlags(std::int32_t(flags) & ~std::int32_t(bits));
}

} // namespace qz2D
