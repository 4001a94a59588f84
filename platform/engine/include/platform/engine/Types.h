// Types.h — value types of the engine layer: vectors, quaternions, matrices, colours, rectangles, rays.
//
// Conventions: left-handed world, y up, +z away from a camera at identity rotation; angles in degrees at
// every interface; screen points in pixels with (0, 0) at the bottom left; GUI rectangles with (0, 0) at
// the top left.
#pragma once

#include <cstdint>

#define GLM_FORCE_XYZW_ONLY
#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace engine {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat; // glm stores (x, y, z, w); construct with Quat(w, x, y, z) or from helpers
using Mat4 = glm::mat4; // column major: m[column][row]

// Directions in the engine's left-handed frame.
inline constexpr Vec3 kRight{1, 0, 0};
inline constexpr Vec3 kUp{0, 1, 0};
inline constexpr Vec3 kForward{0, 0, 1};
inline constexpr Vec3 kBack{0, 0, -1};

inline const Quat kIdentityRotation{1, 0, 0, 0};

// A colour with float channels, usually 0…1 (values outside are kept until converted to Color32).
struct Color {
    float r = 0, g = 0, b = 0, a = 1;

    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color clear() { return {0, 0, 0, 0}; }
    friend bool operator==(const Color&, const Color&) = default;
};

// A colour with 8-bit channels, as stored in vertex data.
struct Color32 {
    std::uint8_t r = 0, g = 0, b = 0, a = 255;

    friend bool operator==(const Color32&, const Color32&) = default;
};

// Float → 8-bit: each channel is clamped to 0…1, then rounded to the nearest of 0…255
// (0.5 → 128). Out-of-range channels such as 255 therefore read as fully saturated.
Color32 toColor32(const Color& c);
Color toColor(const Color32& c);

// An axis-aligned rectangle: x, y is the minimum corner. Setting xMin or yMin keeps xMax or yMax
// (the width or height changes); setting xMax or yMax keeps the minimum corner.
struct Rect {
    float x = 0, y = 0, width = 0, height = 0; // position and size in the rectangle's own units

    float xMin() const { return x; }
    float yMin() const { return y; }
    float xMax() const { return x + width; }
    float yMax() const { return y + height; }
    Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    void setXMin(float v) {
        width += x - v;
        x = v;
    }
    void setYMin(float v) {
        height += y - v;
        y = v;
    }
    void setXMax(float v) { width = v - x; }
    void setYMax(float v) { height = v - y; }
    // Inclusive of the minimum edges, exclusive of the maximum edges.
    bool contains(Vec2 p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
    friend bool operator==(const Rect&, const Rect&) = default;
};

// A half line: origin and a unit direction.
struct Ray {
    Vec3 origin{0};
    Vec3 direction{0, 0, 1};

    Vec3 pointAt(float distance) const { return origin + direction * distance; }
};

// World-space axis-aligned box given by its centre and half size.
struct Bounds {
    Vec3 center{0};
    Vec3 extents{0}; // half size per axis

    Vec3 min() const { return center - extents; }
    Vec3 max() const { return center + extents; }
    Vec3 size() const { return extents * 2.0f; }
    static Bounds fromMinMax(Vec3 lo, Vec3 hi) { return {(lo + hi) * 0.5f, (hi - lo) * 0.5f}; }
    void encapsulate(Vec3 p);
};

} // namespace engine
