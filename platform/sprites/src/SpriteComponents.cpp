// SpriteComponents.cpp — one declaration per package component.
#include "platform/sprites/SpriteComponents.h"

#include "framework/text/qzBitmapFont.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/sprites/BorderedSprite.h"
#include "platform/sprites/ClippingPlane.h"
#include "platform/sprites/Sprite.h"
#include "platform/sprites/SpriteAnimation.h"
#include "platform/sprites/TextSprite.h"

#include <initializer_list>
#include <string_view>
#include <utility>

namespace sprites {

namespace {

using qz2D::Anchor;

// Shared by the sprite, text and clipping plane registrations so that the anchor names stay the
// same in all of them. The array behind a namespace-scope initializer_list lives as long as the
// list itself, so passing it around later is valid.
const std::initializer_list<std::pair<const char*, Anchor>> kAnchors = {
    {"TopLeft", Anchor::TopLeft}, {"TopCenter", Anchor::TopCenter}, {"TopRight", Anchor::TopRight},
    {"MidLeft", Anchor::MidLeft}, {"MidCenter", Anchor::MidCenter}, {"MidRight", Anchor::MidRight},
    {"BotLeft", Anchor::BotLeft}, {"BotCenter", Anchor::BotCenter}, {"BotRight", Anchor::BotRight},
    {"Hotspot", Anchor::Hotspot}};

// Sprite and BorderedSprite share every field.
template <class T> void addSprite(engine::ComponentRegistry& registry, std::string name) {
    // The casts pick the setter where a name is overloaded. They name Sprite's members even when T
    // is BorderedSprite, which works because a pointer to a base member converts to one of the
    // derived class. Going through setters lets "frame" arrive before "atlas": the name waits
    // until the atlas is set. "region" drops a frame name set before it.
    registry.add<T>(std::move(name))
        .resource("atlas", static_cast<void (Sprite::*)(qz2D::qzAtlas*)>(&Sprite::atlas))
        .field("frame", static_cast<void (Sprite::*)(std::string_view)>(&Sprite::frame))
        .resource("region", static_cast<void (Sprite::*)(qz2D::qzTextureInfo*)>(&Sprite::region))
        .field("size", &Sprite::size)
        .field("color", static_cast<void (Sprite::*)(engine::Color)>(&Sprite::color))
        .enumField("anchor", static_cast<void (Sprite::*)(Anchor)>(&Sprite::anchor), kAnchors)
        .field("depth", static_cast<void (Sprite::*)(float)>(&Sprite::depth));
}

} // namespace

// Ties each component's field names to its setters or members, so the strings here are what stored
// data must match; renaming one breaks data that uses it.
void registerComponents(engine::ComponentRegistry& registry) {
    addSprite<Sprite>(registry, "Sprite");
    addSprite<BorderedSprite>(registry, "BorderedSprite");
    // "font" sets the bitmap font only; a dynamic font has no field here. "fontSize" is stored
    // either way but takes effect only without a bitmap font, and "scale" writes the object's
    // transform instead of a member of the text sprite.
    registry.add<TextSprite>("TextSprite")
        .field("text", static_cast<void (TextSprite::*)(std::string_view)>(&TextSprite::text))
        .resource("font", static_cast<void (TextSprite::*)(qz2D::qzBitmapFont*)>(&TextSprite::bitmapFont))
        .field("fontSize", static_cast<void (TextSprite::*)(int)>(&TextSprite::fontSize))
        .field("scale", static_cast<void (TextSprite::*)(engine::Vec2)>(&TextSprite::scale))
        .enumField("alignment",
                   static_cast<void (TextSprite::*)(qz2D::TextAlignment)>(&TextSprite::alignment),
                   {{"Left", qz2D::TextAlignment::Left},
                    {"Center", qz2D::TextAlignment::Center},
                    {"Right", qz2D::TextAlignment::Right}})
        .enumField("anchor", static_cast<void (TextSprite::*)(Anchor)>(&TextSprite::anchor), kAnchors)
        .field("wrap", static_cast<void (TextSprite::*)(bool)>(&TextSprite::wrap))
        .field("wrapWidth", static_cast<void (TextSprite::*)(float)>(&TextSprite::wrapWidth))
        .field("kerning", static_cast<void (TextSprite::*)(bool)>(&TextSprite::kerning))
        .field("letterSpacing", static_cast<void (TextSprite::*)(int)>(&TextSprite::letterSpacing))
        .field("color", static_cast<void (TextSprite::*)(engine::Color)>(&TextSprite::color))
        .field("depth", static_cast<void (TextSprite::*)(float)>(&TextSprite::depth));
    // "clips" and "playing" are written straight to members that addPlayer reads when the player
    // is made, so they matter before creation. "clip" goes through its setter, which also appends
    // the clip to the list when it is missing, and "speed" reaches a running state at once.
    registry.add<SpriteAnimation>("SpriteAnimation")
        .resources("clips", &SpriteAnimation::clips)
        .resource("clip", &SpriteAnimation::clip)
        .field("speed", static_cast<void (SpriteAnimation::*)(float)>(&SpriteAnimation::speed))
        .field("playing", &SpriteAnimation::playAutomatically);
    // The size and anchor go through ClippingPlane's setters, with the same anchor names as the
    // sprites.
    registry.add<ClippingPlane>("ClippingPlane")
        .field("size", static_cast<void (ClippingPlane::*)(engine::Vec2)>(&ClippingPlane::size))
        .enumField("anchor", static_cast<void (ClippingPlane::*)(Anchor)>(&ClippingPlane::anchor), kAnchors);
}

} // namespace sprites
