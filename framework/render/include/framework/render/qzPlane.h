// qzPlane.h — a component that gives its object a rectangle: width, height, the anchor that says which
// point of the rectangle sits at the object's origin, and an offset.
//
// Sprites, clipping rectangles and UI controls derive from it; sprites override the size and anchor
// properties (a textured sprite's size can come from its region). Vertex queries answer new arrays and are
// meant for occasional use, not for per-frame paths.
#pragma once

#include "framework/render/Anchor.h"
#include "platform/engine/Component.h"
#include "platform/engine/Transform.h"
#include "platform/engine/Types.h"

#include <array>
#include <vector>

namespace qz2D {

class qzPlane : public engine::Component {
public:
    virtual float width() const { return width_; }
    virtual void width(float value) { width_ = value; }
    virtual float height() const { return height_; }
    virtual void height(float value) { height_ = value; }
    virtual Anchor anchor() const { return anchor_; }
    virtual void anchor(Anchor value) { anchor_ = value; }
    virtual engine::Vec2 offset() const { return offset_; }
    virtual void offset(engine::Vec2 value) { offset_ = value; }

    // True when the object also carries a sprite (a qzSpriteBase) other than this component.
    bool hasSprite() const;

    // The rectangle's corners from width_, height_, anchor_ and offset_, in the order bottom-left,
    // top-left, top-right, bottom-right, z = 0; in world space through the object's current local-to-world
    // matrix. Hotspot places the rectangle's centre at the origin, as any unknown anchor.
    std::array<engine::Vec3, 4> GetRectVertices(engine::Space space) const;

    // The outline of what this component covers; the rectangle here, the sprite's geometry in sprites.
    virtual std::vector<engine::Vec3> GetVertices(engine::Space space);
    virtual std::vector<engine::Vec3> GetLocalVertices();
    virtual std::vector<engine::Vec3> GetWorldVertices();

    // The axis-aligned bounding rectangle of the world / local vertices (x and y only).
    engine::Rect GetWorldAABoundingRect();
    engine::Rect GetLocalAABoundingRect();

protected:
    float width_ = 1;                   // world units
    float height_ = 1;                  // world units
    Anchor anchor_ = Anchor::MidCenter; // the point of the rectangle at the object's origin
    engine::Vec2 offset_{0, 0};         // added to every corner, local units
};

} // namespace qz2D
