#include "ParticleBatch.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <glm/geometric.hpp>

namespace gfx::detail {

static_assert(sizeof(ParticleVertex) == 24 && offsetof(ParticleVertex, uv) == 12 &&
                  offsetof(ParticleVertex, color) == 20,
              "the particle vertex layout below assumes a packed ParticleVertex");

void ParticleBatch::init() {
    array_.make(3, GLsizei(sizeof(ParticleVertex)), offsetof(ParticleVertex, uv),
                offsetof(ParticleVertex, color));
}

void ParticleBatch::release() {
    array_.release();
    quadsIndexed_ = 0;
}

GLsizei ParticleBatch::build(const engine::ParticleEffect& effect, const CameraAxes& camera) {
    auto particles = effect.particles();
    if (!array_.vao || particles.empty())
        return 0;
    order_.clear();
    for (std::size_t i = 0; i < particles.size(); ++i)
        order_.emplace_back(glm::dot(particles[i].position - camera.eye, camera.forward), std::uint32_t(i));
    // Far first; equal distances keep emission order. std::sort, unlike a stable sort, needs no buffer.
    std::sort(order_.begin(), order_.end(), [](const auto& a, const auto& b) {
        return a.first != b.first ? a.first > b.first : a.second < b.second;
    });

    quads_.clear();
    const engine::Rect& uv = effect.settings().textureRect;
    // Texture coordinates of the quad's corners: bottom left, bottom right, top right, top left.
    std::array<engine::Vec2, 4> corner{engine::Vec2{uv.xMin(), uv.yMin()}, engine::Vec2{uv.xMax(), uv.yMin()},
                                       engine::Vec2{uv.xMax(), uv.yMax()},
                                       engine::Vec2{uv.xMin(), uv.yMax()}};
    if (effect.settings().textureTurned) // the picture's bottom left lies at the rectangle's bottom right
        std::rotate(corner.begin(), corner.begin() + 1, corner.end());
    for (const auto& [distance, i] : order_) {
        const engine::Particle& p = particles[i];
        engine::Vec3 r = camera.right * (p.size * 0.5f), u = camera.up * (p.size * 0.5f);
        engine::Color32 c = engine::toColor32(p.color);
        quads_.push_back({p.position - r - u, corner[0], c});
        quads_.push_back({p.position + r - u, corner[1], c});
        quads_.push_back({p.position + r + u, corner[2], c});
        quads_.push_back({p.position - r + u, corner[3], c});
    }

    GFX_GL(glBindVertexArray(array_.vao));
    std::size_t quads = particles.size();
    if (quads > quadsIndexed_) {
        // The same two triangles per quad for any effect: written once for the largest one drawn.
        indexData_.clear();
        for (std::uint32_t q = 0; q < quads; ++q)
            for (std::uint32_t k : {0u, 1u, 2u, 2u, 3u, 0u})
                indexData_.push_back(q * 4 + k);
        array_.indices.upload(GL_ELEMENT_ARRAY_BUFFER, indexData_.data(),
                              indexData_.size() * sizeof(std::uint32_t), GL_STATIC_DRAW);
        quadsIndexed_ = quads;
    }
    array_.vertices.upload(GL_ARRAY_BUFFER, quads_.data(), quads_.size() * sizeof(ParticleVertex),
                           GL_STREAM_DRAW);
    return GLsizei(quads * 6);
}

} // namespace gfx::detail
