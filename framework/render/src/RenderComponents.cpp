// RenderComponents.cpp — the renderer and the layer as documents set them.
#include "framework/render/RenderComponents.h"

#include "framework/render/qz2DRenderer.h"
#include "framework/render/qzLayer.h"
#include "framework/render/qzSpriteColorController.h"
#include "platform/engine/ComponentRegistry.h"

namespace qz2D {

// Registers the renderer, the layer and the sprite color controller with the component registry,
// tying the names used in documents to the members they set; a changed string no longer matches
// documents that use the old one.
void registerRenderComponents(engine::ComponentRegistry& registry) {
    registry.add<qz2DRenderer>("qz2DRenderer").field("customizeLayerZ", &qz2DRenderer::customizeLayerZ);
    registry.add<qzLayer>("qzLayer")
        .reference("renderer", &qzLayer::renderer)
        .field("ordered", &qzLayer::ordered)
        .enumField("layerType", &qzLayer::layerType,
                   {{"Static", qzLayerType::Static}, {"Dynamic", qzLayerType::Dynamic}})
        .field("alpha", &qzLayer::alpha)
        .field("show", &qzLayer::show);
    // Registered by name alone, with no fields for a document to set.
    registry.add<qzSpriteColorController>("qzSpriteColorController");
}

} // namespace qz2D
