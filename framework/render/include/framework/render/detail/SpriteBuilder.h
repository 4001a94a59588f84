// SpriteBuilder.h — turns a textured sprite and its region into vertex positions, texture coordinates and
// triangle indices, written into the callers' lists at the slots they choose.
//
// The same code serves sprites batched into a layer's mesh (world space), sprites that own a mesh (local
// space) and vertex queries. Positions are in world space (through the sprite's cached world matrix, then
// z = 0) or in the sprite's own frame (z = 0).
//
// Contracts:
// - The caller has sized the lists: the builder writes by position and never grows or shrinks them. A call
//   whose slots would fall outside a list logs an error and writes nothing.
// - The *UpdateBuffers forms write positions only under the sprite's Vertex bit, indices only when an index
//   list is given and Index is set, texture coordinates only under UV. They never clear the bits.
// - The vertex-only forms (*UpdateVertexBuffer, *To*) write unconditionally; the To* forms expand a simple
//   quad that is already at `startIndex`.
// - Every quad has its corners in the order bottom-left, top-left, top-right, bottom-right (in the
//   sprite's own axes) and the indices 0, 1, 2, 2, 3, 0 from its first vertex.
// - A diced sprite writes at most its own vertexCount() slots; slots it has no cell for collapse onto one
//   point, so they draw nothing.
// Nothing here allocates.
#pragma once

#include "framework/render/qzISprite.h"
#include "framework/render/qzTextureInfo.h"
#include "framework/util/qzList.h"
#include "platform/engine/Transform.h"
#include "platform/engine/Types.h"

namespace qz2D::Detail {

class SpriteBuilder {
public:
    using Vertices = qzList<engine::Vec3>;
    using UVs = qzList<engine::Vec2>;
    using Indices = qzList<int>;

    // One quad: 4 vertices from vbIndex, 6 indices from ibIndex.
    static void SimpleUpdateBuffers(const qzISprite& sprite, const qzTextureInfo& textureInfo,
                                    bool useTextureOffset, engine::Space space, Vertices& vertices, UVs& uvs,
                                    Indices* indices, int vbIndex, int ibIndex);
    // The four corners of the simple quad.
    static void SimpleUpdateVertexBuffer(const qzISprite& sprite, const qzTextureInfo& textureInfo,
                                         bool useTextureOffset, engine::Space space, Vertices& vertices,
                                         int startIndex);

    // Nine-slice: a 4 × 4 vertex grid (rows from the bottom), 54 indices or 48 with borderOnly.
    static void SlicedUpdateBuffers(const qzISprite& sprite, const qzTextureInfo& textureInfo,
                                    bool useTextureOffset, engine::Space space, Vertices& vertices, UVs& uvs,
                                    Indices* indices, int vbIndex, int ibIndex);
    static void SimpleVertexBufferToSliced(const qzISprite& sprite, const qzTextureInfo& textureInfo,
                                           Vertices& vertices, int startIndex);

    // The picture repeated over the sprite's size with `tiledSpacing` texels between tiles; the last
    // column and row are cut at the sprite's edge.
    static void TiledUpdateBuffers(const qzISprite& sprite, const qzTextureInfo& textureInfo,
                                   bool useTextureOffset, engine::Vec2 tiledSpacing, engine::Space space,
                                   Vertices& vertices, UVs& uvs, Indices* indices, int vbIndex, int ibIndex);
    static void TiledUpdateVertexBuffer(const qzISprite& sprite, const qzTextureInfo& textureInfo,
                                        bool useTextureOffset, engine::Vec2 tiledSpacing, engine::Space space,
                                        Vertices& vertices, int startIndex);

    // One quad per non-empty dice cell; a region that is not diced builds as Simple.
    static void DicedUpdateBuffers(const qzISprite& sprite, const qzTextureInfo& textureInfo,
                                   bool useTextureOffset, engine::Space space, Vertices& vertices, UVs& uvs,
                                   Indices* indices, int vbIndex, int ibIndex);
    static void SimpleVertexBufferToDiced(const qzISprite& sprite, const qzTextureInfo& textureInfo,
                                          Vertices& vertices, int startIndex);

    // The *UpdateBuffers form for the sprite's type, with its own texture offset and spacing.
    static void UpdateBuffers(const qzISprite& sprite, const qzTextureInfo& textureInfo, engine::Space space,
                              Vertices& vertices, UVs& uvs, Indices* indices, int vbIndex, int ibIndex);
    // Every vertex position of the sprite's type from `startIndex` (the quad, then the grid or the cells).
    static void UpdateVertexBuffer(const qzISprite& sprite, const qzTextureInfo& textureInfo,
                                   engine::Space space, Vertices& vertices, int startIndex);
};

} // namespace qz2D::Detail
