// Sprite.cpp — settings kept until creation, then handed to the framework sprite of the placement.
#include "platform/sprites/Sprite.h"

#include "framework/render/qz3DSprite.h"
#include "framework/render/qzLayer.h"
#include "framework/render/qzSprite.h"
#include "platform/engine/Log.h"

namespace sprites {

// Keeps a sprite's look in members and mirrors it to a framework component that may not exist yet.
// Setters store first and forward only if sprite() or texturedSprite() finds one, and createNow
// builds the component and replays what was stored. A region change runs applyRegion, which sets
// the texture, then the size, then joins a layer. The region comes either from a frame name looked
// up in the atlas or directly, and an emptied frame_ marks the direct case.
void Sprite::atlas(qz2D::qzAtlas* value) {
    atlas_ = value;
    // The copy is needed because frame() overwrites frame_ and then still reads its argument for
    // the lookup.
    if (!frame_.empty())
        frame(std::string(frame_));
}

// The name is kept even when the lookup fails, so a later atlas() call tries it again; until then
// the previous region stays.
void Sprite::frame(std::string_view name) {
    frame_ = std::string(name);
    if (!atlas_)
        return; // looked up once the atlas is set
    qz2D::qzTextureInfo* found = atlas_->GetTextureInfoByName(name);
    if (!found) {
        engine::log::warning("sprites: no frame " + frame_ + " in atlas " + atlas_->name());
        return;
    }
    region_ = found;
    applyRegion();
}

void Sprite::region(qz2D::qzTextureInfo* value) {
    // Without a name, a later atlas() call cannot replace this region, and texelsPerUnit falls
    // back to 1.
    frame_.clear();
    region_ = value;
    applyRegion();
}

void Sprite::customSize(bool value) {
    customSize_ = value;
    applySize();
}

// The atlas scale counts only for a region found by frame name. With scale 2, a frame 100 texels
// wide measures 50 units; a zero or negative scale counts as 1, which also keeps the divisions
// valid.
float Sprite::texelsPerUnit() const {
    const float scale = atlas_ && region_ && !frame_.empty() ? atlas_->scale() : 1.0f;
    return scale > 0 ? scale : 1.0f;
}

float Sprite::width() const {
    if (customSize_)
        return width_;
    return region_ ? float(region_->width) / texelsPerUnit() : 0.0f;
}

float Sprite::height() const {
    if (customSize_)
        return height_;
    return region_ ? float(region_->height) / texelsPerUnit() : 0.0f;
}

// The other side is frozen at its current value before customSize_ flips, because height() then
// stops deriving it. A 100 × 40 frame at scale 2 is 50 × 20, so width(80) gives 80 × 20.
void Sprite::width(float value) {
    if (!customSize_)
        height_ = height();
    width_ = value;
    customSize_ = true;
    applySize();
}

void Sprite::height(float value) {
    if (!customSize_)
        width_ = width();
    height_ = value;
    customSize_ = true;
    applySize();
}

void Sprite::size(engine::Vec2 value) {
    width_ = value.x;
    height_ = value.y;
    customSize_ = true;
    applySize();
}

void Sprite::color(engine::Color value) {
    color_ = value;
    if (qz2D::qzSpriteBase* s = sprite())
        s->color(value);
}

void Sprite::anchor(qz2D::Anchor value) {
    anchor_ = value;
    if (qz2D::qzSpriteBase* s = sprite())
        s->anchor(value);
}

// Only a layered sprite takes a depth; for a stand-alone one the value is merely stored.
void Sprite::depth(float value) {
    depth_ = value;
    if (auto* s = dynamic_cast<qz2D::qzLayeredSprite*>(sprite()))
        s->depth(value);
}

qz2D::qzSpriteBase* Sprite::sprite() const {
    return sprite_.value.get();
}

qz2D::qzISprite* Sprite::texturedSprite() const {
    return dynamic_cast<qz2D::qzISprite*>(sprite_.value.get());
}

void Sprite::createNow() {
    if (created_ || isDestroying() || !object().activeInHierarchy())
        return;
    choosePlacement();
    qz2D::qzSpriteBase* made = nullptr;
    if (placement_ == Placement::Layered) {
        auto& s = object().addComponent<qz2D::qzSprite>();
        s.depth(depth_);
        made = &s;
    } else {
        made = &object().addComponent<qz2D::qz3DSprite>();
    }
    // Must be set before the calls below, since texturedSprite(), applySize() and applyRegion()
    // reach the component through it.
    sprite_.value = made;
    made->color(color_);
    made->anchor(anchor_);
    texturedSprite()->spriteType(spriteType());
    applySize();
    applyRegion();
}

// Takes over a region that was changed on the framework sprite itself, as an animation does.
// frame_ stays, so the atlas scale still applies to the new region, and a custom size still wins
// over its texels.
void Sprite::followShownRegion() {
    const qz2D::qzISprite* s = texturedSprite();
    if (!s || s->textureInfo() == region_.get())
        return;
    region_ = s->textureInfo();
    applySize();
}

void Sprite::applyRegion() {
    qz2D::qzISprite* s = texturedSprite();
    if (!s)
        return;
    s->textureInfo(region_.get());
    applySize();
    joinLayer();
}

void Sprite::applySize() {
    qz2D::qzISprite* s = texturedSprite();
    if (!s)
        return;
    // The framework draws texels as units; the design size goes to it as a custom size, so texels per unit
    // scale the whole quad (a trimmed frame's offsets included) and every frame of an animation alike.
    if (!region_ && !customSize_) {
        s->customSize(false);
        return;
    }
    s->width(width());
    s->height(height());
    s->customSize(true);
    const float tpu = texelsPerUnit();
    // Borders shrink with the quad: 12 texels at 2 texels per unit become 6 units. At 1 texel per
    // unit no override is needed.
    if (region_ && tpu != 1.0f) {
        s->leftBorderSize(float(region_->borderLeft) / tpu);
        s->rightBorderSize(float(region_->borderRight) / tpu);
        s->topBorderSize(float(region_->borderTop) / tpu);
        s->bottomBorderSize(float(region_->borderBottom) / tpu);
        s->customBorderSize(true);
    } else {
        s->customBorderSize(false);
    }
}

// Does nothing for a stand-alone sprite, one already in a layer, or one without a region, so
// repeated calls from applyRegion do not add it twice.
void Sprite::joinLayer() {
    auto* s = dynamic_cast<qz2D::qzLayeredSprite*>(sprite());
    if (!s || s->layer() || !region_)
        return;
    qz2D::qzLayer* layer = layerAbove(object());
    if (layer && layer->isActiveAndEnabled())
        layer->Add(*s, false);
}

} // namespace sprites
