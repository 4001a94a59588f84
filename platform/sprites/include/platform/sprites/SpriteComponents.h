// SpriteComponents.h — the package's components as screen documents set them (ComponentRegistry.h):
//   Sprite, BorderedSprite  "atlas" (resource "atlas/<atlas>"), "frame" (a frame name of that atlas),
//                           "region" (resource "atlas/<atlas>/<frame>"), "size", "color", "anchor", "depth"
//   TextSprite              "text", "font" (resource "font/<name>"), "fontSize", "scale", "alignment",
//                           "anchor", "wrap", "wrapWidth", "kerning", "letterSpacing", "color", "depth"
//   SpriteAnimation         "clips" (resources: every clip it can play), "clip" (resource; the default
//                           clip, listed among the clips), "speed", "playing" (plays the clip on creation)
//   ClippingPlane           "size", "anchor"
// Settings made by a document reach the components before they are created; each keeps them until then.
#pragma once

namespace engine {
class ComponentRegistry;
}

namespace sprites {

void registerComponents(engine::ComponentRegistry& registry);

} // namespace sprites
