// RenderComponents.h — the 2D framework's components a screen document may hold:
//   qz2DRenderer  "customizeLayerZ"
//   qzLayer       "renderer" (the renderer object the layer joins), "ordered", "layerType", "alpha", "show"
//   qzSpriteColorController (no settings: its sprites are registered by code)
// Added to the registry documents are read with (ComponentRegistry.h).
#pragma once

namespace engine {
class ComponentRegistry;
}

namespace qz2D {

void registerRenderComponents(engine::ComponentRegistry& registry);

} // namespace qz2D
