// Mesh.h — vertex and index data for the renderer: positions, texture coordinates, 8-bit colours, normals,
// a triangle index list and local bounds. No GPU state lives here; the backend uploads what dirty() names.
//
// Contracts:
// - Every setter copies exactly the elements of the span it is given (pass .first(n) for a prefix of a
//   larger buffer); the mesh owns its copies.
// - The triangle list never holds a stale index: setTriangles refuses (logs an error, changes nothing) a
//   list whose length is not a multiple of 3 or that names a vertex the mesh does not have, and setVertices
//   with fewer vertices than the triangles reference clears the triangles.
// - UVs, colours and normals are kept at whatever length they are given, so callers may set them in any
//   order; the backend uses an attribute only when its length equals the vertex count (otherwise uv 0,
//   colour white, normal -z).
// - bounds() is always fitted to the positions, because culling must never use stale bounds: setVertices
//   leaves the fit to the next bounds() call; setBounds overrides them until the next setVertices or
//   recalculateBounds.
// - Each successful change raises the dirty bit of the array it touched, widens that array's dirty span and
//   grows version(); the backend calls clearDirty() after it uploaded. A setter marks its whole array, a
//   write* call only the elements it rewrote, so the backend can upload just those.
// - write* rewrites elements in place and never changes a length: a run that does not lie inside the array
//   is refused (an error log, nothing changes). writeVertices keeps the bounds fitted as setVertices does;
//   the refit waits for the next bounds() when a rewritten point lay on the box.
// - uniformColor() and uniformZ() say when every colour, or every position's z, is one value, so the
//   backend can pass it once instead of per vertex. They are kept as the arrays are written, at the cost of
//   the elements written, by counting the elements equal to the first element of the last whole array
//   set: writes that bring every element to some other one value read as mixed until the next setter.
#pragma once

#include "platform/engine/EngineObject.h"
#include "platform/engine/Flags.h"
#include "platform/engine/Types.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace engine {

// Which arrays changed since the backend last uploaded.
enum class MeshArrays : std::uint8_t {
    None = 0,
    Positions = 1,
    UVs = 2,
    Colors = 4,
    Normals = 8,
    Triangles = 16,
    All = 31,
};
template <> struct EnableFlags<MeshArrays> : std::true_type {};

// The elements [first, end) of one array; empty when end <= first.
struct MeshSpan {
    std::size_t first = 0;
    std::size_t end = 0;

    bool empty() const { return end <= first; }
    std::size_t size() const { return empty() ? 0 : end - first; }
    // The smallest span holding both; inline, as slot writers call it once per rewritten sprite.
    void add(MeshSpan other) {
        if (other.empty())
            return;
        if (empty()) {
            *this = other;
            return;
        }
        first = first < other.first ? first : other.first;
        end = end > other.end ? end : other.end;
    }
    bool operator==(const MeshSpan&) const = default;
};

// How many elements of an array equal one reference value: all of them means the array is uniform.
template <class T> struct ValueCount {
    T value{};
    std::size_t matching = 0;

    // Counts a whole new array; its first element becomes the reference.
    template <class E, class Key> void reset(std::span<const E> all, Key key) {
        value = all.empty() ? T{} : key(all.front());
        matching = 0;
        for (const E& e : all)
            matching += key(e) == value;
    }
    // Elements `old` (still in place) are about to become `now`.
    template <class E, class Key> void replace(std::span<const E> old, std::span<const E> now, Key key) {
        for (std::size_t i = 0; i < now.size(); ++i)
            matching += std::size_t(key(now[i]) == value) - std::size_t(key(old[i]) == value);
    }
    std::optional<T> uniform(std::size_t size) const {
        return size > 0 && matching == size ? std::optional<T>(value) : std::nullopt;
    }
};

class Mesh : public EngineObject {
public:
    explicit Mesh(std::string name = {});

    std::span<const Vec3> vertices() const { return positions_; }
    std::span<const Vec2> uv() const { return uv_; }
    std::span<const Color32> colors() const { return colors_; }
    std::span<const Vec3> normals() const { return normals_; }
    // Three indices per triangle, in draw order.
    std::span<const std::uint32_t> triangles() const { return triangles_; }
    std::size_t vertexCount() const { return positions_.size(); }
    std::size_t indexCount() const { return triangles_.size(); }
    // The one colour every vertex colour holds; none when there are no colours or they differ.
    std::optional<Color32> uniformColor() const { return colorCount_.uniform(colors_.size()); }
    // The one z every position holds; none when there are no positions or their z differ.
    std::optional<float> uniformZ() const { return zCount_.uniform(positions_.size()); }

    // Clears the triangles (and marks them dirty) when they reference a vertex beyond the new count.
    void setVertices(std::span<const Vec3> positions);
    void setUVs(std::span<const Vec2> uv);
    void setColors(std::span<const Color32> colors);
    void setNormals(std::span<const Vec3> normals);
    // Returns false, logs an error and keeps the current triangles when `indices` is not a whole number of
    // triangles or names a vertex at or beyond vertexCount().
    bool setTriangles(std::span<const std::uint32_t> indices);
    void clearTriangles();
    // Rewrite the elements from `first` on with `values`; false (an error log, nothing changed) when they
    // do not lie inside the array. Only the rewritten run is marked dirty.
    bool writeVertices(std::size_t first, std::span<const Vec3> values);
    bool writeUVs(std::size_t first, std::span<const Vec2> values);
    bool writeColors(std::size_t first, std::span<const Color32> values);
    // Empties every array and resets the bounds; the dynamic hint stays.
    void clear();

    // Local-space box around the positions; an empty mesh has a zero box at the origin.
    const Bounds& bounds() const;
    void setBounds(const Bounds& bounds);
    void recalculateBounds();

    // A hint for the backend: this mesh changes often, so its buffers are made for frequent updates.
    void markDynamic();
    bool isDynamic() const { return dynamic_; }

    MeshArrays dirty() const { return dirty_; }
    // The elements of one array (Positions, UVs, Colors, Normals or Triangles) changed since clearDirty();
    // empty when its dirty bit is clear.
    MeshSpan dirtySpan(MeshArrays array) const;
    void clearDirty();
    // Grows on every change of data, bounds or hint; starts at 1 so 0 can mean "never seen".
    std::uint64_t version() const { return version_; }

private:
    static constexpr std::size_t kSpanCount = 5; // one per array bit
    void changed(MeshArrays arrays);
    // Marks elements [first, end) of one array dirty.
    void changed(MeshArrays array, std::size_t first, std::size_t end);
    template <class T>
    bool write(std::vector<T>& array, MeshArrays bit, std::size_t first, std::span<const T> values,
               const char* what);

    std::vector<Vec3> positions_;
    std::vector<Vec2> uv_;
    std::vector<Color32> colors_;
    std::vector<Vec3> normals_;
    std::vector<std::uint32_t> triangles_;
    std::size_t referenced_ = 0; // highest triangle index + 1; 0 without triangles
    ValueCount<Color32> colorCount_;
    ValueCount<float> zCount_;
    mutable Bounds bounds_;
    mutable bool boundsStale_ = false; // refit on the next bounds()
    std::array<MeshSpan, kSpanCount> spans_{};
    MeshArrays dirty_ = MeshArrays::None;
    std::uint64_t version_ = 1;
    bool dynamic_ = false;
};

} // namespace engine
