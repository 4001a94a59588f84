// Element.cpp — the placement choice.
#include "platform/sprites/Element.h"

#include "framework/render/qzLayer.h"

namespace sprites {

// Searches from an object upward for a layer and turns the result into a placement, which
// choosePlacement fixes once per element, guarded by created_.
qz2D::qzLayer* layerAbove(const engine::Object& object) {
    return object.getComponentInParent<qz2D::qzLayer>();
}

Placement placementFor(const engine::Object& object) {
    return layerAbove(object) ? Placement::Layered : Placement::StandAlone;
}

void Element::choosePlacement() {
    if (created_)
        return;
    placement_ = placementFor(object());
    created_ = true;
}

} // namespace sprites
