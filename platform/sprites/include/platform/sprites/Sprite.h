// Sprite.h — a textured sprite of the package: an atlas frame (or a region given directly), drawn at the
// frame's size or at a custom size, tinted by a colour.
//
// At creation the component adds the framework sprite to its object, chosen by placement (Element.h):
// qz2D::qzSprite joined to the layer above, or qz2D::qz3DSprite. Settings made before creation are kept
// and handed over then; after creation each setter hands its value over at once. The framework sprite is
// owned by the object like any component and is reachable through sprite() for what the package does not
// cover.
//
// Sizes are design units: an atlas packed at scale s (texels per design unit; 2 for the game's art) draws
// its frames, and their nine-slice borders, at their texel size ÷ s. A region set directly counts 1:1.
//
// Frame and atlas may be set in either order: a frame named without an atlas is looked up when the atlas
// is set. Failures: a frame name the atlas lacks logs the warning "sprites: no frame <name> in atlas
// <atlas>" and the sprite keeps the region it had.
#pragma once

#include "framework/render/Anchor.h"
#include "framework/render/qzAtlas.h"
#include "framework/render/qzSpriteType.h"
#include "framework/render/qzTextureInfo.h"
#include "platform/engine/EngineObject.h"
#include "platform/engine/Types.h"
#include "platform/sprites/Element.h"

#include <string>
#include <string_view>

namespace qz2D {
class qzISprite;
class qzSpriteBase;
} // namespace qz2D

namespace sprites {

class Sprite : public engine::Copyable<Sprite, Element> {
public:
    // ---- the frame
    qz2D::qzAtlas* atlas() const { return atlas_.get(); }
    // Stores the atlas; a frame named before is looked up in it.
    void atlas(qz2D::qzAtlas* value);
    const std::string& frame() const { return frame_; }
    // The atlas's region of that name becomes the one drawn.
    void frame(std::string_view name);
    // The region drawn (none draws nothing); setting one directly forgets the frame name.
    qz2D::qzTextureInfo* region() const { return region_.get(); }
    void region(qz2D::qzTextureInfo* value);

    // ---- size and look
    // Off: the region's design size; on: width and height below.
    bool customSize() const { return customSize_; }
    void customSize(bool value);
    // The size drawn: the custom one with customSize, else the region's (0 without a region).
    float width() const;
    float height() const;
    // Store the size and turn customSize on.
    void width(float value);
    void height(float value);
    void size(engine::Vec2 value);
    engine::Color color() const { return color_; }
    void color(engine::Color value);
    qz2D::Anchor anchor() const { return anchor_; }
    void anchor(qz2D::Anchor value);
    // Draw order within the layer (greater is drawn later); stand-alone sprites ignore it.
    float depth() const { return depth_; }
    void depth(float value);

    // The framework sprite, none before creation.
    qz2D::qzSpriteBase* sprite() const;
    qz2D::qzISprite* texturedSprite() const;

    // Creates the framework sprite now if the component could be created but was not yet (for a package
    // component on the same object that needs it first). Nothing once created.
    void createNow();
    // Takes the region the framework sprite shows as its own (a frame animation changes it there) and sizes
    // it as its own; nothing when it is the same.
    void followShownRegion();

protected:
    void OnCreate() override { createNow(); }
    // The layout the sprite type gives its frame (Simple for sprites, Sliced for bordered ones).
    virtual qz2D::qzSpriteType spriteType() const { return qz2D::qzSpriteType::Simple; }

private:
    // Texels per design unit of the region's atlas.
    float texelsPerUnit() const;
    void applyRegion();
    void applySize();
    void joinLayer();

    engine::Ref<qz2D::qzAtlas> atlas_;
    std::string frame_;
    engine::Ref<qz2D::qzTextureInfo> region_;
    bool customSize_ = false;
    float width_ = 0;
    float height_ = 0;
    engine::Color color_ = engine::Color::white();
    qz2D::Anchor anchor_ = qz2D::Anchor::MidCenter;
    float depth_ = 0;
    NotCopied<engine::Ref<qz2D::qzSpriteBase>> sprite_;
};

} // namespace sprites
