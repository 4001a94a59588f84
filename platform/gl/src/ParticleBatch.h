// ParticleBatch.h — particle effects as quads facing a camera, in one stream vertex array.
//
// build() writes the effect's living particles as squares of their size spanned by the camera's right and
// up axes, back to front along its forward axis, uploads them and leaves the batch's vertex array bound.
// The CPU arrays and GL buffers grow to the largest effect drawn and are reused after that, so a warm
// frame allocates nothing. Needs a current context from init() to release().
#pragma once

#include "GpuResources.h"
#include "platform/engine/Particles.h"
#include "platform/engine/Types.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace gfx::detail {

struct ParticleVertex {
    engine::Vec3 position; // world units
    engine::Vec2 uv;
    engine::Color32 color;
};

// Where the quads face and what "back" is.
struct CameraAxes {
    engine::Vec3 eye{0};
    engine::Vec3 forward{0, 0, 1};
    engine::Vec3 right{1, 0, 0};
    engine::Vec3 up{0, 1, 0};
};

class ParticleBatch {
public:
    void init();
    void release();

    // The index count to draw with the batch's vertex array bound; 0 when there is nothing to draw.
    GLsizei build(const engine::ParticleEffect& effect, const CameraAxes& camera);

private:
    StreamArray array_;
    std::size_t quadsIndexed_ = 0; // quads the index buffer covers

    std::vector<ParticleVertex> quads_;
    std::vector<std::uint32_t> indexData_;
    std::vector<std::pair<float, std::uint32_t>> order_; // distance along forward, particle index
};

} // namespace gfx::detail
