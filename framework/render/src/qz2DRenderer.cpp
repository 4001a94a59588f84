// qz2DRenderer.cpp — the layer list, the per-frame layer update, depths from the camera and the shared
// material table.
#include "framework/render/qz2DRenderer.h"

#include "framework/render/MaterialTableKey.h"
#include "framework/render/qzLayer.h"
#include "framework/util/qzSetter.h"
#include "platform/engine/Object.h"
#include "platform/engine/World.h"

#include <algorithm>
#include <memory>
#include <unordered_map>

namespace qz2D {

namespace {

// The shared materials of one world (World::local).
struct SharedMaterials {
    // Held per world, so the same shader and texture requested in two worlds give two materials.
    MaterialTable table;
};

// The table's material for (shader, texture), made on first request.
engine::Material* sharedMaterial(MaterialTable& table, engine::Shader* shader, engine::Texture2D* texture) {
    // With no shader given the default one is used; the result is null only when that one is not
    // found either.
    if (!shader)
        shader = engine::findShader("qz2D/Alpha Blended");
    return shader ? findOrMakeMaterial(table, *shader, texture) : nullptr;
}

} // namespace

// Asks only the registry and never searches the world, unlike the overload below.
qz2DRenderer* qz2DRenderer::instance() {
    const engine::World* world = engine::World::current();
    return world ? world->singletons().get<qz2DRenderer>() : nullptr;
}

qz2DRenderer* qz2DRenderer::instance(const engine::World& world) {
    // A registered renderer that is being destroyed is passed over, and the search may then find
    // one that is not registered.
    if (qz2DRenderer* registered = world.singletons().get<qz2DRenderer>();
        registered && !registered->isDestroying())
        return registered;
    return world.findObjectOfType<qz2DRenderer>();
}

engine::Camera* qz2DRenderer::cachedCamera() {
    // An empty result is not remembered as final: while there is no camera, each call looks again
    // on this object.
    if (!cachedCamera_)
        cachedCamera_ = object().getComponent<engine::Camera>();
    return cachedCamera_.get();
}

void qz2DRenderer::customizeLayerZ(bool value) {
    if (setIfChanged(customizeLayerZ_, value))
        ResortLayerDepth();
}

// ---- layers

qzLayer& qz2DRenderer::CreateLayer() {
    qzLayer& layer = world().createObject("New Layer").addComponent<qzLayer>();
    // qzLayer::OnCreate inserts the layer only if its renderer is set and does not list it yet, so
    // the layer is listed once whether that callback runs before or after these lines.
    layer.renderer = this;
    layerList.emplace_back(layer);
    ResortLayerDepth();
    return layer;
}

void qz2DRenderer::DestroyLayer(int index) {
    if (index < 0 || index >= int(layerList.size()))
        return;
    // Read before the erase, which removes the reference. A dead entry is just dropped from the
    // list.
    qzLayer* layer = layerList[std::size_t(index)].get();
    layerList.erase(layerList.begin() + index);
    if (layer)
        world().destroy(layer->object());
}

void qz2DRenderer::DestroyLayer(qzLayer& layer) {
    const auto it = std::find(layerList.begin(), layerList.end(), engine::Ref<qzLayer>(layer));
    // A layer that is not in the list is still destroyed.
    if (it != layerList.end())
        layerList.erase(it);
    world().destroy(layer.object());
}

void qz2DRenderer::InsertLayer(int index, qzLayer& layer) {
    // A layer listed twice would be updated and placed twice; inserting it again moves it.
    std::erase(layerList, engine::Ref<qzLayer>(layer));
    // Clamped after the erase, which may have shortened the list. Moving the first of three layers
    // to index 3 leaves two entries, so the index becomes 2 and the layer goes last.
    index = std::clamp(index, 0, int(layerList.size()));
    layerList.emplace(layerList.begin() + index, layer);
    // Set before the meshes are made, because each new mesh makes the layer ask its renderer to
    // sort the depths again.
    layer.renderer = this;
    layer.GenerateMeshes();
    ResortLayerDepth();
}

// Dead entries are skipped, and the first layer in list order wins when names repeat.
qzLayer* qz2DRenderer::GetLayer(std::string_view name) const {
    for (const engine::Ref<qzLayer>& ref : layerList)
        if (qzLayer* layer = ref.get(); layer && layer->object().name() == name)
            return layer;
    return nullptr;
}

// ---- frame work

void qz2DRenderer::ResortLayerDepth() {
    engine::Camera* camera = cachedCamera();
    if (!camera)
        return; // no camera to measure distances from
    const float cz = camera->transform().position().z;
    const float n = camera->nearClipPlane;
    const float f = camera->farClipPlane;
    // One more gap than layers keeps the last layer short of the far plane and avoids dividing by
    // zero on an empty list. With the camera at z -10, near 0, far 100 and three layers, the step
    // is 25 and the depths are 15, 40 and 65. Dead entries still count in the size but take no
    // depth.
    const float step = (f - n) / float(layerList.size() + 1);
    float depth = cz + n + step;
    for (const engine::Ref<qzLayer>& ref : layerList) {
        qzLayer* layer = ref.get();
        if (!layer)
            continue;
        if (customizeLayerZ_) {
            // Each layer uses its own z here, so list order has no say in the depth.
            layer->SetWorldBoundsMinZ(layer->customZ());
        } else {
            layer->SetWorldBoundsMinZ(depth);
            depth += step;
        }
    }
}

void qz2DRenderer::ForceRenderScene() {
    for (const engine::Ref<qzLayer>& ref : layerList)
        if (qzLayer* layer = ref.get()) {
            // Destroying comes first because GenerateMeshes skips sprites that already belong to
            // the layer and would rebuild nothing.
            layer->DestroyMeshes();
            layer->GenerateMeshes();
        }
    ResortLayerDepth();
    UpdateLayers();
}

void qz2DRenderer::ResetCamera(bool /*exclusiveCamera*/) {
    engine::Camera* camera = cachedCamera();
    if (!camera)
        return;
    camera->orthographic = true;
    // The orthographic size is half the visible height, so a screen 1080 high gives 540 and one
    // world unit covers one pixel.
    camera->orthographicSize = world().screenSize().y / 2.0f;
    engine::Transform& t = camera->transform();
    t.setRotation(engine::kIdentityRotation);
    // World scale 1: the local scale undoes the parents' scale.
    const engine::Vec3 parentScale = t.parent() ? t.parent()->lossyScale() : engine::Vec3(1);
    // A parent scale of 2 gives a local scale of 0.5, so the product is 1. A zero scale cannot be
    // undone and yields 1 instead of a division by zero.
    auto inverse = [](float s) { return s != 0 ? 1.0f / s : 1.0f; };
    t.setLocalScale({inverse(parentScale.x), inverse(parentScale.y), inverse(parentScale.z)});
}

void qz2DRenderer::UpdateLayers() {
    // By index: a layer's update may not add layers, but a Ref copy per layer is all this costs.
    for (std::size_t i = 0; i < layerList.size(); ++i)
        if (qzLayer* layer = layerList[i].get())
            layer->UpdateSprites();
}

// ---- materials

engine::Material* qz2DRenderer::GetMaterial(engine::Shader* shader, engine::Texture2D* texture) {
    // Equal requests share one material, which matters for batching: qzLayer puts sprites in the
    // same mesh only when their material pointers match.
    return sharedMaterial(engine::World::currentLocal<SharedMaterials>().table, shader, texture);
}

engine::Material* qz2DRenderer::GetMaterial(engine::World& world, engine::Shader* shader,
                                            engine::Texture2D* texture) {
    return sharedMaterial(world.local<SharedMaterials>().table, shader, texture);
}

// ---- lifecycle

void qz2DRenderer::OnEnable() {
    engine::Singletons& registry = world().singletons();
    // The first renderer enabled stays registered; a later one works without taking its place.
    if (!registry.get<qz2DRenderer>())
        registry.set(this);
    for (std::size_t i = 0; i < layerList.size(); ++i)
        if (qzLayer* layer = layerList[i].get())
            layer->GenerateMeshes();
    ResortLayerDepth();
}

void qz2DRenderer::OnDisable() {
    world().singletons().clear(this);
}

void qz2DRenderer::OnDestroy() {
    cachedCamera_.reset();
}

void qz2DRenderer::AfterUpdate() {
    // Runs backwards so that an erase does not shift entries still to be visited.
    for (std::size_t i = layerList.size(); i-- > 0;)
        if (!layerList[i])
            layerList.erase(layerList.begin() + std::ptrdiff_t(i));
    UpdateLayers();
}

} // namespace qz2D
