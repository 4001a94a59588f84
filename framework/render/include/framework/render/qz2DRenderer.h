// qz2DRenderer.h — the component on the camera object that drives the layers: it owns the ordered list of
// layers, updates every layer once per frame after all other per-frame work, gives every layer and mesh its
// distance from the camera (which orders the batches on screen), keeps its world's table of shared
// materials, and can set the camera up so that one world unit is one screen pixel. The first renderer
// enabled in a world is that world's registered one (World::singletons) until it is disabled.
//
// Frame: its AfterUpdate runs in the engine's after-update services slot AfterUpdateOrder::Renderer, after
// every ordinary AfterUpdate, sprite animation and clipping; there destroyed layers are dropped from the
// list and every layer's UpdateSprites runs, in list order.
//
// Depth: with the camera's z position cz, near plane n, far plane f and N layers, the step is
// (f − n) / (N + 1) and the first layer sits at cz + n + step, each next one a step further (unless
// customizeLayerZ lets every layer keep its own customZ). Within a layer the last mesh is nearest, each
// earlier one 0.01 further back. So the first layer of the list is drawn over the others.
//
// Materials: GetMaterial answers one material per (shader, texture), made on first request with the shader
// and the texture as main texture and never removed; the current world's table owns them for the life of
// that world. Main thread of the world only.
#pragma once

#include "platform/engine/Camera.h"
#include "platform/engine/Component.h"
#include "platform/engine/EngineObject.h"
#include "platform/engine/Material.h"
#include "platform/engine/Shader.h"
#include "platform/engine/Texture2D.h"

#include <string_view>
#include <vector>

namespace engine {
class World;
}

namespace qz2D {

class qzLayer;

class qz2DRenderer : public engine::Component {
public:
    // The registered renderer of the current world (World::current()); none when none is enabled there.
    static qz2DRenderer* instance();
    // The registered renderer when it belongs to `world`, else the first renderer found in that world.
    static qz2DRenderer* instance(const engine::World& world);

    // The camera on the same object, found on first use; none without one.
    engine::Camera* cachedCamera();

    // Layers keep their own customZ instead of being spread between the near and far planes.
    bool customizeLayerZ() const { return customizeLayerZ_; }
    void customizeLayerZ(bool value); // when changed: stores, ResortLayerDepth()

    // ---- layers
    // A new object named "New Layer" with a qzLayer (its renderer this one), appended to the list, depths
    // re-sorted.
    qzLayer& CreateLayer();
    // Removes the layer from the list and destroys its object (at the end of the frame).
    void DestroyLayer(int index);
    void DestroyLayer(qzLayer& layer);
    // Inserts at `index` clamped to 0…count, makes this the layer's renderer, generates the layer's meshes,
    // re-sorts depths.
    void InsertLayer(int index, qzLayer& layer);
    // The first live layer whose object is named `name`; none when there is none.
    qzLayer* GetLayer(std::string_view name) const;

    // ---- frame work
    // Places every live layer and its meshes at their distances from the camera (see the banner).
    void ResortLayerDepth();
    // Every live layer destroys and regenerates its meshes; then ResortLayerDepth() and UpdateLayers().
    void ForceRenderScene();
    // Orthographic camera, size half the screen height in pixels, identity rotation, world scale 1.
    void ResetCamera(bool exclusiveCamera);
    // UpdateSprites() on every live layer, in list order.
    void UpdateLayers();

    // The shared material for (shader, texture). Without a shader "qz2D/Alpha Blended" is used; without that
    // shader the answer is none. The material lives as long as the current world; hide flags DontSave.
    static engine::Material* GetMaterial(engine::Shader* shader, engine::Texture2D* texture);
    // The same from the table of `world`, whichever world is current.
    static engine::Material* GetMaterial(engine::World& world, engine::Shader* shader,
                                         engine::Texture2D* texture);

    engine::AfterUpdateOrder afterUpdateOrder() const override { return engine::AfterUpdateOrder::Renderer; }

    std::vector<engine::Ref<qzLayer>> layerList; // front layer (nearest the camera) first

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void AfterUpdate() override;

private:
    bool customizeLayerZ_ = false;
    engine::Ref<engine::Camera> cachedCamera_;
};

} // namespace qz2D
