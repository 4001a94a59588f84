// ClippingPlane.cpp — the framework rectangle and the objects handed to it.
#include "platform/sprites/ClippingPlane.h"

#include "framework/render/qzClipping.h"
#include "platform/engine/Transform.h"
#include "platform/sprites/Sprite.h"
#include "platform/sprites/TextSprite.h"

#include <algorithm>
#include <utility>

namespace sprites {

namespace {

// The package sprites below `object` make their framework sprites now, so the clip finds them.
void createSpritesBelow(engine::Object& object) {
    for (Sprite* s : object.getComponentsInChildren<Sprite>(true))
        s->createNow();
    for (TextSprite* s : object.getComponentsInChildren<TextSprite>(true))
        s->createNow();
}

} // namespace

void ClippingPlane::OnCreate() {
    choosePlacement();
    // Comes before the clip is added, because sprites whose components are not created yet would
    // have no framework sprite for it to find.
    createSpritesBelow(object());
    auto& clip = object().addComponent<qz2D::qzClipping>();
    clip.width(size_.x);
    clip.height(size_.y);
    clip.anchor(anchor_);
    clip_.value = &clip;
    // add() returns early while clipping() is null, so clip_ must be set before this loop. Each
    // object is already in added_, so add() appends nothing and the iteration stays valid.
    for (const auto& o : added_)
        if (o)
            add(*o.get());
}

void ClippingPlane::remapReferences(const engine::CopyMap& map) {
    std::vector<engine::Ref<engine::Object>> copied;
    // Objects without a copy in the map are dropped, as are references that are already empty, so
    // the copy never reaches back to the original's objects.
    for (const auto& o : added_)
        if (o)
            if (auto* copy = map.copyOf(*o.get()))
                copied.emplace_back(copy);
    added_ = std::move(copied);
}

void ClippingPlane::add(engine::Object& target) {
    // Listing a target once keeps repeated calls from growing the list; the clip below is still
    // given the target each time.
    if (std::none_of(added_.begin(), added_.end(), [&](const auto& o) { return o.get() == &target; }))
        added_.emplace_back(&target);
    qz2D::qzClipping* clip = clipping();
    if (!clip)
        return;
    createSpritesBelow(target);
    clip->Add(target);
}

void ClippingPlane::clear() {
    if (qz2D::qzClipping* clip = clipping()) {
        for (const auto& o : added_)
            if (o)
                clip->Remove(*o.get());
        // The plane's own object is not in added_ unless someone passed it to add(), so what lies
        // below it is released separately.
        clip->Remove(object());
    }
    added_.clear();
}

void ClippingPlane::size(engine::Vec2 value) {
    size_ = value;
    if (qz2D::qzClipping* clip = clipping()) {
        clip->width(value.x);
        clip->height(value.y);
    }
}

void ClippingPlane::anchor(qz2D::Anchor value) {
    anchor_ = value;
    if (qz2D::qzClipping* clip = clipping())
        clip->anchor(value);
}

qz2D::qzClipping* ClippingPlane::clipping() const {
    return clip_.value.get();
}

} // namespace sprites
