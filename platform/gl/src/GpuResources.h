// GpuResources.h — GL copies of engine meshes and textures, cached by instance id. Each entry holds a Ref
// to its asset, so a destroyed asset is found and freed by sweep().
#pragma once

#include "GlCheck.h"
#include "platform/engine/Mesh.h"
#include "platform/engine/Texture2D.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <unordered_map>

namespace gfx::detail {

// Vertex attribute locations, as the shaders declare them.
enum Attribute : GLuint { kPosition = 0, kUv = 1, kColor = 2, kNormal = 3, kAttributeCount = 4 };

// A buffer that grows with glBufferData and is refilled in place with glBufferSubData.
struct GpuBuffer {
    GLuint name = 0;
    std::size_t capacity = 0; // bytes allocated on the GPU

    // The whole contents: new storage when it grows; a refill of every byte gets fresh storage too
    // (orphaning), so it never waits for a draw still reading the old bytes.
    void upload(GLenum target, const void* data, std::size_t bytes, GLenum usage);
    // Bytes [offset, offset + bytes) in place; they must lie inside the storage.
    void write(GLenum target, std::size_t offset, const void* data, std::size_t bytes);
};

// What the uploads of one render() moved to the GPU, for tests and diagnostics.
struct UploadStats {
    std::size_t bytes = 0;  // vertex and index bytes handed to GL
    std::size_t writes = 0; // buffer writes (whole or partial)
};

// A vertex array over one interleaved vertex buffer (position, uv, colour as normalised bytes) and an index
// buffer, for geometry rebuilt on the CPU: the GUI and particles.
struct StreamArray {
    GLuint vao = 0;
    GpuBuffer vertices, indices;

    void make(GLint positionComponents, GLsizei stride, std::size_t uvOffset, std::size_t colorOffset);
    void release();
};

// A mesh on the GPU. What is one value over the whole mesh is not fetched per vertex: a mesh whose
// colours are all one (or that has none) leaves the colour attribute off and gives `color` for a uniform;
// a mesh whose positions share one z reads only x and y (z reads 0) and gives `z` to add to the model.
struct GpuMesh {
    engine::Ref<engine::Mesh> mesh;
    GLuint vao = 0;
    std::array<GpuBuffer, kAttributeCount> vertices; // one per attribute
    GpuBuffer indices;
    std::array<bool, kAttributeCount> current{};      // the buffer holds the mesh's array as it is now
    std::array<std::size_t, kAttributeCount> count{}; // elements the buffer holds
    std::array<bool, kAttributeCount> enabled{};      // the attribute reads its buffer (not the constant)
    bool indicesCurrent = false;
    GLsizei indexCount = 0;
    GLint positionComponents = 0;              // as the attribute pointer reads them: 3, or 2 with a shared z
    float z = 0;                               // the shared z when positionComponents is 2
    engine::Color32 color{255, 255, 255, 255}; // every vertex's colour while the colour attribute is off

    bool perVertexColor() const { return enabled[kColor]; }
};

struct GpuTexture {
    engine::Ref<const engine::Texture2D> texture;
    GLuint name = 0;
    std::uint64_t version = 0; // of the pixels uploaded; 0 before the first upload
    int width = 0, height = 0; // of the GL image, in texels
    bool paramsSet = false;
    engine::FilterMode filter = engine::FilterMode::Bilinear;
    engine::TextureWrap wrap = engine::TextureWrap::Clamp;
};

class GpuResources {
public:
    GpuResources() = default;
    GpuResources(const GpuResources&) = delete;
    GpuResources& operator=(const GpuResources&) = delete;

    // The mesh's GL copy with every changed array uploaded (only the dirty span of an array whose length
    // stayed); clears the mesh's dirty bits.
    const GpuMesh& mesh(engine::Mesh& mesh);
    // The texture's GL name, uploaded if its version moved; 0 for an empty texture.
    GLuint texture(const engine::Texture2D& texture);

    // Frees the copies of destroyed assets.
    void sweep();
    void clear();

    std::size_t meshCount() const { return meshes_.size(); }
    std::size_t textureCount() const { return textures_.size(); }
    GLuint vertexArrayOf(engine::InstanceId id) const;
    GLuint textureNameOf(engine::InstanceId id) const;
    // Counted since the last resetStats().
    const UploadStats& stats() const { return stats_; }
    void resetStats() { stats_ = {}; }

private:
    static void free(GpuMesh& m);
    static void free(GpuTexture& t);

    std::unordered_map<engine::InstanceId, GpuMesh> meshes_;
    std::unordered_map<engine::InstanceId, GpuTexture> textures_;
    UploadStats stats_;
};

} // namespace gfx::detail
