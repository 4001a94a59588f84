/*
 * Copies engine meshes and textures to GL and keeps the copies up to date. mesh() finds or creates
 * an entry, marks the arrays named by the mesh's dirty bits as stale, uploads the stale ones in
 * use and then clears the bits; texture() compares version numbers instead. Both leave their
 * object bound for the draw that follows. sweep() frees entries whose asset is gone, and clear()
 * frees everything. StreamArray is separate, for geometry whose owner fills its buffers. Each call
 * that touches GL needs the context current.
 */
#include "GpuResources.h"

#include <iterator>
#include <optional>

namespace gfx::detail {

using engine::MeshArrays;

namespace {

struct AttributeData {
    const void* data;
    std::size_t count;       // elements in the mesh's array
    std::size_t elementSize; // bytes
};

// The default case serves kNormal, the one attribute not named above it.
AttributeData attributeData(const engine::Mesh& m, int a) {
    switch (a) {
    case kPosition:
        return {m.vertices().data(), m.vertices().size(), sizeof(engine::Vec3)};
    case kUv:
        return {m.uv().data(), m.uv().size(), sizeof(engine::Vec2)};
    case kColor:
        return {m.colors().data(), m.colors().size(), sizeof(engine::Color32)};
    default:
        return {m.normals().data(), m.normals().size(), sizeof(engine::Vec3)};
    }
}

// Indexed by Attribute, as kFormat is, so the order must follow that enum.
constexpr std::array<MeshArrays, kAttributeCount> kDirtyBit{MeshArrays::Positions, MeshArrays::UVs,
                                                            MeshArrays::Colors, MeshArrays::Normals};

// Components, type and normalisation of each attribute as the mesh stores it.
struct AttributeFormat {
    GLint components;
    GLenum type;
    GLboolean normalized;
};
constexpr std::array<AttributeFormat, kAttributeCount> kFormat{{
    {3, GL_FLOAT, GL_FALSE},
    {2, GL_FLOAT, GL_FALSE},
    {4, GL_UNSIGNED_BYTE, GL_TRUE},
    {3, GL_FLOAT, GL_FALSE},
}};

// With one z for every position only x and y are fetched: the attribute's missing z reads 0 and the shared
// z moves into the model matrix.
void setPositionFormat(GpuMesh& g, std::optional<float> z) {
    const GLint components = z ? 2 : 3;
    g.z = z.value_or(0.0f);
    // positionComponents is 0 in a new entry, so the first call sets the pointer whichever format
    // is needed.
    if (components == g.positionComponents)
        return;
    // The pointer call takes whatever buffer is bound to GL_ARRAY_BUFFER, so the position buffer
    // is bound first. The stride is given in full because 0 would mean tightly packed, wrong when
    // z is skipped.
    GFX_GL(glBindBuffer(GL_ARRAY_BUFFER, g.vertices[kPosition].name));
    GFX_GL(glVertexAttribPointer(kPosition, components, GL_FLOAT, GL_FALSE, GLsizei(sizeof(engine::Vec3)),
                                 nullptr));
    g.positionComponents = components;
}

} // namespace

// With a capacity of 1000, 1200 bytes get new storage, 1000 get new storage of the same size, and
// 600 overwrite the front while the capacity stays 1000. Zero bytes just bind the buffer. For an
// index buffer that bind also attaches it to the bound vertex array.
void GpuBuffer::upload(GLenum target, const void* data, std::size_t bytes, GLenum usage) {
    GFX_GL(glBindBuffer(target, name));
    if (bytes > capacity || (bytes == capacity && bytes > 0)) {
        GFX_GL(glBufferData(target, GLsizeiptr(bytes), data, usage));
        capacity = bytes;
    } else if (bytes > 0) {
        GFX_GL(glBufferSubData(target, 0, GLsizeiptr(bytes), data));
    }
}

// Does not check the range against capacity; the caller must have uploaded enough storage before.
void GpuBuffer::write(GLenum target, std::size_t offset, const void* data, std::size_t bytes) {
    GFX_GL(glBindBuffer(target, name));
    GFX_GL(glBufferSubData(target, GLintptr(offset), GLsizeiptr(bytes), data));
}

void StreamArray::make(GLint positionComponents, GLsizei stride, std::size_t uvOffset,
                       std::size_t colorOffset) {
    // A second call changes nothing, so a new layout needs release() first.
    if (vao)
        return;
    GFX_GL(glGenVertexArrays(1, &vao));
    GFX_GL(glBindVertexArray(vao));
    GFX_GL(glGenBuffers(1, &vertices.name));
    GFX_GL(glGenBuffers(1, &indices.name));
    GFX_GL(glBindBuffer(GL_ARRAY_BUFFER, vertices.name));
    // The vertex array remembers this binding, so it must be bound by now.
    GFX_GL(glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indices.name));
    GFX_GL(glEnableVertexAttribArray(kPosition));
    GFX_GL(glVertexAttribPointer(kPosition, positionComponents, GL_FLOAT, GL_FALSE, stride, nullptr));
    GFX_GL(glEnableVertexAttribArray(kUv));
    GFX_GL(
        glVertexAttribPointer(kUv, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(uvOffset)));
    GFX_GL(glEnableVertexAttribArray(kColor));
    GFX_GL(glVertexAttribPointer(kColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                                 reinterpret_cast<const void*>(colorOffset)));
    // Unbound so that a later index buffer bind cannot change this array by accident.
    GFX_GL(glBindVertexArray(0));
}

void StreamArray::release() {
    if (vao)
        GFX_GL(glDeleteVertexArrays(1, &vao));
    // Resetting the names to 0 afterwards lets make() start anew and turns a second release() into
    // a no-op.
    for (GpuBuffer* b : {&vertices, &indices})
        if (b->name)
            GFX_GL(glDeleteBuffers(1, &b->name));
    *this = {};
}

// Leaves the mesh's vertex array bound. The returned reference survives the adding of other
// meshes, but not sweep() or clear() removing this entry.
const GpuMesh& GpuResources::mesh(engine::Mesh& mesh) {
    auto [it, fresh] = meshes_.try_emplace(mesh.instanceId());
    GpuMesh& g = it->second;
    if (fresh) {
        g.mesh = &mesh;
        GFX_GL(glGenVertexArrays(1, &g.vao));
        GFX_GL(glBindVertexArray(g.vao));
        for (GLuint a = 0; a < kAttributeCount; ++a) {
            GFX_GL(glGenBuffers(1, &g.vertices[a].name));
            GFX_GL(glBindBuffer(GL_ARRAY_BUFFER, g.vertices[a].name));
            // The buffer object stays the same when its storage grows, so the pointer is set once.
            GFX_GL(glVertexAttribPointer(a, kFormat[a].components, kFormat[a].type, kFormat[a].normalized, 0,
                                         nullptr));
        }
        // Not bound here: indicesCurrent starts false, so the upload below runs for a new entry
        // and attaches the buffer to the vertex array.
        GFX_GL(glGenBuffers(1, &g.indices.name));
    } else {
        GFX_GL(glBindVertexArray(g.vao));
    }

    MeshArrays dirty = mesh.dirty();
    // A new entry goes on even with clean dirty bits, since its buffers are still empty.
    if (!fresh && !any(dirty))
        return g;
    // A buffer that held the array before this change, at the same length, takes only the dirty span.
    std::array<engine::MeshSpan, kAttributeCount> spans{};
    for (std::size_t a = 0; a < kAttributeCount; ++a)
        if (any(dirty & kDirtyBit[a])) {
            // The span covers changes since the last clearDirty(). A buffer that was already stale
            // missed earlier ones too, so its span stays empty and the whole array is uploaded.
            if (g.current[a])
                spans[a] = mesh.dirtySpan(kDirtyBit[a]);
            g.current[a] = false;
        }
    if (any(dirty & MeshArrays::Triangles))
        g.indicesCurrent = false;

    const std::size_t n = mesh.vertexCount();
    const GLenum usage = mesh.isDynamic() ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW;
    // One colour for all: none is uploaded, the renderer passes it once.
    const std::optional<engine::Color32> oneColor = mesh.uniformColor();
    for (GLuint a = 0; a < kAttributeCount; ++a) {
        AttributeData d = attributeData(mesh, int(a));
        // An array of another length than the positions is not used; the attribute's constant stands in.
        bool use = n > 0 && d.count == n && !(a == kColor && oneColor);
        // An array that is not in use stays stale, and is uploaded when it comes into use.
        if (use && !g.current[a]) {
            const engine::MeshSpan span = spans[a];
            // With 1000 positions of 12 bytes and a dirty span from 200 to 260, 720 bytes go to
            // offset 2400. A span over the whole array takes the other branch, where upload() can
            // give it fresh storage.
            if (g.count[a] == n && !span.empty() && span.end <= n && span.size() < n) {
                const std::size_t offset = span.first * d.elementSize, bytes = span.size() * d.elementSize;
                g.vertices[a].write(GL_ARRAY_BUFFER, offset, static_cast<const char*>(d.data) + offset,
                                    bytes);
                stats_.bytes += bytes;
            } else {
                g.vertices[a].upload(GL_ARRAY_BUFFER, d.data, n * d.elementSize, usage);
                stats_.bytes += n * d.elementSize;
            }
            ++stats_.writes;
            g.count[a] = n;
            g.current[a] = true;
        }
        // The enabled state belongs to the vertex array, so GL is called only when it changes.
        if (use != g.enabled[a]) {
            if (use)
                GFX_GL(glEnableVertexAttribArray(a));
            else
                GFX_GL(glDisableVertexAttribArray(a));
            g.enabled[a] = use;
        }
    }
    // White when the mesh has no usable colours, so multiplying by it changes nothing.
    g.color =
        oneColor && n > 0 && mesh.colors().size() == n ? *oneColor : engine::Color32{255, 255, 255, 255};
    setPositionFormat(g, mesh.uniformZ());
    // Triangles are replaced whole, without spans. An empty list sets indexCount to 0 and leaves
    // the old storage alone.
    if (!g.indicesCurrent) {
        auto indices = mesh.triangles();
        g.indices.upload(GL_ELEMENT_ARRAY_BUFFER, indices.data(), indices.size_bytes(), usage);
        stats_.bytes += indices.size_bytes();
        ++stats_.writes;
        g.indexCount = GLsizei(indices.size());
        g.indicesCurrent = true;
    }
    // Comes last, because the early return above takes clean bits to mean that the buffers have
    // been brought up to date.
    mesh.clearDirty();
    return g;
}

// Leaves the texture bound on the active unit, except for an empty one, which returns before the
// cache or the binding is touched.
GLuint GpuResources::texture(const engine::Texture2D& texture) {
    if (texture.width() <= 0 || texture.height() <= 0)
        return 0;
    auto [it, fresh] = textures_.try_emplace(texture.instanceId());
    GpuTexture& g = it->second;
    if (fresh) {
        g.texture = &texture;
        GFX_GL(glGenTextures(1, &g.name));
    }
    GFX_GL(glBindTexture(GL_TEXTURE_2D, g.name));
    // A new entry has version 0, so the first upload relies on the texture's own version being
    // different.
    if (g.version != texture.version()) {
        GFX_GL(glPixelStorei(GL_UNPACK_ALIGNMENT, 4)); // RGBA8 rows are whole words
        const void* pixels = texture.data().data();
        // A new entry is 0 by 0, so its first upload takes this branch and allocates the image;
        // later ones of the same size reuse the storage.
        if (g.width != texture.width() || g.height != texture.height()) {
            GFX_GL(glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture.width(), texture.height(), 0, GL_RGBA,
                                GL_UNSIGNED_BYTE, pixels));
            g.width = texture.width();
            g.height = texture.height();
        } else {
            GFX_GL(glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, g.width, g.height, GL_RGBA, GL_UNSIGNED_BYTE,
                                   pixels));
        }
        g.version = texture.version();
    }
    // paramsSet forces the first setting: the defaults in a new entry can equal the texture's
    // values while GL's own defaults differ.
    if (!g.paramsSet || g.filter != texture.filterMode || g.wrap != texture.wrap) {
        GLint filter = texture.filterMode == engine::FilterMode::Point ? GL_NEAREST : GL_LINEAR;
        GLint wrap = texture.wrap == engine::TextureWrap::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
        GFX_GL(glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter));
        GFX_GL(glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter));
        GFX_GL(glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap));
        GFX_GL(glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap));
        // One level only: without mipmaps the texture must say so to be complete.
        GFX_GL(glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0));
        g.filter = texture.filterMode;
        g.wrap = texture.wrap;
        g.paramsSet = true;
    }
    return g.name;
}

// Needs calling from time to time, as a destroyed asset does not free its copy itself. erase()
// returns the next entry, so the iterator is not advanced after it.
void GpuResources::sweep() {
    for (auto it = meshes_.begin(); it != meshes_.end();) {
        if (it->second.mesh.alive()) {
            ++it;
            continue;
        }
        free(it->second);
        it = meshes_.erase(it);
    }
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->second.texture.alive()) {
            ++it;
            continue;
        }
        free(it->second);
        it = textures_.erase(it);
    }
}

void GpuResources::clear() {
    for (auto& [id, m] : meshes_)
        free(m);
    for (auto& [id, t] : textures_)
        free(t);
    meshes_.clear();
    textures_.clear();
}

// A plain lookup that creates and binds nothing; an unknown id gives 0.
GLuint GpuResources::vertexArrayOf(engine::InstanceId id) const {
    auto it = meshes_.find(id);
    return it == meshes_.end() ? 0 : it->second.vao;
}

GLuint GpuResources::textureNameOf(engine::InstanceId id) const {
    auto it = textures_.find(id);
    return it == textures_.end() ? 0 : it->second.name;
}

// Resets the entry to its initial state, so no deleted name stays behind. Removing it from the map
// is left to the caller.
void GpuResources::free(GpuMesh& m) {
    GFX_GL(glDeleteVertexArrays(1, &m.vao));
    for (GpuBuffer& b : m.vertices)
        GFX_GL(glDeleteBuffers(1, &b.name));
    GFX_GL(glDeleteBuffers(1, &m.indices.name));
    m = GpuMesh{};
}

void GpuResources::free(GpuTexture& t) {
    GFX_GL(glDeleteTextures(1, &t.name));
    t = GpuTexture{};
}

} // namespace gfx::detail
