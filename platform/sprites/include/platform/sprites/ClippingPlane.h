// ClippingPlane.h — a rectangle of the package that clips the sprites given to it: only what lies inside
// it is drawn.
//
// At creation the component adds a qz2D::qzClipping to its object, which clips every sprite already below
// it (qzClipping.h). add() clips an object and everything below it (an object outside the plane's object
// is moved under it, keeping its world placement); clear() unclips everything the plane clips (the
// objects below it and those added). The size is the rectangle's, in world units, centred on the object
// unless anchored otherwise. Layered sprites can only be clipped by a plane inside their own layer (the
// framework refuses others with an error). Before creation add() is remembered for creation.
#pragma once

#include "framework/render/Anchor.h"
#include "platform/engine/CopyMap.h"
#include "platform/engine/EngineObject.h"
#include "platform/engine/Object.h"
#include "platform/engine/Types.h"
#include "platform/sprites/Element.h"

#include <vector>

namespace qz2D {
class qzClipping;
}

namespace sprites {

class ClippingPlane : public engine::Copyable<ClippingPlane, Element> {
public:
    // Clips the package object's object and everything below it.
    void add(Element& element) { add(element.object()); }
    void add(engine::Object& object);
    // Unclips everything this plane clips.
    void clear();

    engine::Vec2 size() const { return size_; }
    void size(engine::Vec2 value);
    float width() const { return size_.x; }
    void width(float value) { size({value, size_.y}); }
    float height() const { return size_.y; }
    void height(float value) { size({size_.x, value}); }
    qz2D::Anchor anchor() const { return anchor_; }
    void anchor(qz2D::Anchor value);

    // The framework rectangle, none before creation.
    qz2D::qzClipping* clipping() const;

protected:
    void OnCreate() override;
    // A copy clips the copies of the objects added that were copied with it, and no others.
    void remapReferences(const engine::CopyMap& map) override;

private:
    engine::Vec2 size_{0, 0};
    qz2D::Anchor anchor_ = qz2D::Anchor::MidCenter;
    std::vector<engine::Ref<engine::Object>> added_; // objects given to add()
    NotCopied<engine::Ref<qz2D::qzClipping>> clip_;
};

} // namespace sprites
