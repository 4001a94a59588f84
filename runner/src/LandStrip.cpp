// LandStrip.cpp — the ground strip's mesh.
#include "runner/LandStrip.h"

#include "framework/render/qzTextureInfo.h"
#include "platform/engine/Log.h"
#include "platform/engine/Material.h"
#include "platform/engine/Mesh.h"
#include "platform/engine/MeshRenderer.h"
#include "platform/engine/Object.h"
#include "platform/engine/Shader.h"
#include "platform/engine/World.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace {

// The texture coordinates of the region's corners, in the order (0, 0), (1, 0), (0, 1), (1, 1) of the
// picture, inset half a texel so neighbours in the atlas never bleed in.
std::array<engine::Vec2, 4> cornerUvs(const qz2D::qzTextureInfo& r) {
    const engine::Texture2D* tex = r.texture.get();
    const float tw = tex ? float(tex->width()) : 1, th = tex ? float(tex->height()) : 1;
    std::array<engine::Vec2, 4> uv;
    const std::array<engine::Vec2, 4> picture{{{0, 0}, {1, 0}, {0, 1}, {1, 1}}};
    for (std::size_t i = 0; i < 4; ++i) {
        const float s = picture[i].x, t = picture[i].y;
        engine::Vec2 texel;
        if (r.rotated) // picture +x runs along texture +y, picture +y along texture −x
            texel = {float(r.x) + (1 - t) * float(r.height), float(r.y) + s * float(r.width)};
        else
            texel = {float(r.x) + s * float(r.width), float(r.y) + t * float(r.height)};
        texel.x += s < 0.5f ? 0.5f : -0.5f;
        texel.y += t < 0.5f ? 0.5f : -0.5f;
        uv[i] = {texel.x / tw, texel.y / th};
    }
    return uv;
}

} // namespace

void LandStrip::OnCreate() {
    engine::World& w = world();
    const int tiles = std::max(1, int(std::ceil((farZ - nearZ) / std::max(1.0f, tileDepth))));
    std::array<engine::Vec2, 4> uv{{{0, 0}, {1, 0}, {0, 1}, {1, 1}}};
    if (const qz2D::qzTextureInfo* r = region.get())
        uv = cornerUvs(*r);
    else
        engine::log::warning("LandStrip: no region on " + object().name());

    std::vector<engine::Vec3> positions;
    std::vector<engine::Vec2> uvs;
    std::vector<engine::Color32> colors;
    std::vector<engine::Vec3> normals;
    std::vector<std::uint32_t> indices;
    const float half = width / 2;
    for (int i = 0; i < tiles; ++i) {
        const float z0 = nearZ + float(i) * tileDepth, z1 = z0 + tileDepth;
        const std::uint32_t base = std::uint32_t(positions.size());
        positions.insert(positions.end(), {{-half, 0, z0}, {half, 0, z0}, {-half, 0, z1}, {half, 0, z1}});
        uvs.insert(uvs.end(), uv.begin(), uv.end());
        colors.insert(colors.end(), 4, engine::Color32{255, 255, 255, 255});
        normals.insert(normals.end(), 4, engine::Vec3{0, 1, 0});
        indices.insert(indices.end(), {base, base + 2, base + 1, base + 1, base + 2, base + 3});
    }
    engine::Mesh& mesh = w.createAsset<engine::Mesh>("land strip");
    mesh.setVertices(positions);
    mesh.setUVs(uvs);
    mesh.setColors(colors);
    mesh.setNormals(normals);
    mesh.setTriangles(indices);
    mesh.recalculateBounds();

    engine::Material& material =
        w.createAsset<engine::Material>(engine::findShader("Lit/Spot"), "land strip");
    if (const qz2D::qzTextureInfo* r = region.get())
        material.setMainTexture(r->texture.get());

    engine::MeshFilter* filter = object().getComponent<engine::MeshFilter>();
    if (!filter)
        filter = &object().addComponent<engine::MeshFilter>();
    engine::MeshRenderer* renderer = object().getComponent<engine::MeshRenderer>();
    if (!renderer)
        renderer = &object().addComponent<engine::MeshRenderer>();
    filter->sharedMesh = &mesh;
    renderer->sharedMaterial = &material;
}
