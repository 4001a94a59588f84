// qzClipping.cpp — the clip rectangle: which sprites it clips, its materials and their "_ClipRect".
#include "framework/render/qzClipping.h"

#include "framework/render/qzSpriteBase.h"
#include "framework/util/qzGeometryUtility.h"
#include "framework/util/qzSetter.h"
#include "platform/engine/Log.h"
#include "platform/engine/Transform.h"

#include <string>

namespace qz2D {
namespace {

// Clips sprites to a rectangle by handing out clip-shader materials whose "_ClipRect" follows that
// rectangle. Changes to the rectangle, moves, joins and leaves only set dirty; AfterUpdate then
// calls CheckDirty, which writes the vector into every material of materialTable once, however
// many changes there were. Sprites belong through their clip pointer, set over a whole subtree at
// a time. The tracked list lets OnDestroy also release sprites that are not below this object.
constexpr const char* kDefaultClipShader = "qz2D/Alpha Blended (Clipping)";
constexpr const char* kClipRect = "_ClipRect";

} // namespace

// ---- rectangle

void qzClipping::width(float value) {
    if (setIfChanged(width_, value))
        dirty = true;
}

void qzClipping::height(float value) {
    if (setIfChanged(height_, value))
        dirty = true;
}

void qzClipping::anchor(Anchor value) {
    if (setIfChanged(anchor_, value))
        dirty = true;
}

void qzClipping::offset(engine::Vec2 value) {
    if (setIfChanged(offset_, value))
        dirty = true;
}

engine::Vec4 qzClipping::clipVector() const {
    // The corners as GetWorldVertices gives them, without the vector: a moving clip runs this every frame.
    const auto corners = GetRectVertices(engine::Space::World);
    const engine::Rect r = qzGeometryUtility::GetAABoundingRect(corners);
    const engine::Vec2 c = r.center();
    // Centre first, then full width and height: corners from (10, 20) to (110, 60) give (60, 40,
    // 100, 40). A rotated clip uses the upright box around its corners.
    return {c.x, c.y, r.width, r.height};
}

// ---- sprites

void qzClipping::setClipBelow(engine::Object& object, qzClipping* clip) {
    for (qzSpriteBase* sprite : object.getComponentsInChildren<qzSpriteBase>(true))
        sprite->clip(clip);
}

void qzClipping::Add(qzSpriteBase& sprite) {
    qzClipping* current = sprite.clip();
    if (current == this)
        return;
    // A sprite has one clip pointer, so it leaves its old clip first. Both calls act on the
    // sprite's object and everything below it, not on this sprite alone.
    if (current)
        current->Remove(sprite);
    Add(sprite.object());
}

void qzClipping::Add(engine::Object& object) {
    setClipBelow(object, this);
    engine::Transform& t = object.transform();
    // An object already somewhere below keeps its place in the hierarchy.
    if (!t.isChildOf(transform()))
        t.setParent(&transform());
    dirty = true;
}

void qzClipping::Remove(qzSpriteBase& sprite) {
    Remove(sprite.object());
}

// Only the clip pointers are cleared; the object keeps its parent.
void qzClipping::Remove(engine::Object& object) {
    setClipBelow(object, nullptr);
    dirty = true;
}

// ---- materials

engine::Material* qzClipping::GetClippedMaterial(engine::Shader* shader, engine::Texture2D* texture) {
    engine::Shader* clipShader = nullptr;
    if (!shader) {
        clipShader = engine::findShader(kDefaultClipShader);
    } else {
        const std::string name = shader->name() + shaderPostfix;
        clipShader = engine::findShader(name);
        // Without a clip variant the caller gets null, not an unclipped material.
        if (!clipShader)
            engine::log::error("Failed to find clip shader named " + name, this);
    }
    if (!clipShader)
        return nullptr;

    bool made = false;
    engine::Material* material = findOrMakeMaterial(materialTable, *clipShader, texture, &made);
    // A new material gets the rectangle at once, because nothing may be dirty and the next update
    // would then not write it. Existing ones are refreshed through CheckDirty.
    if (made)
        material->setVector(kClipRect, clipVector());
    return material;
}

void qzClipping::CheckDirty() {
    if (!dirty)
        return;
    UpdateClipMaterials();
    dirty = false;
}

void qzClipping::UpdateClipMaterials() {
    const engine::Vec4 v = clipVector();
    for (auto& entry : materialTable)
        entry.second->setVector(kClipRect, v);
}

// ---- lifecycle

void qzClipping::OnCreate() {
    // Takes in the sprites that were below the object before the clip existed.
    setClipBelow(object(), this);
    const engine::Vec3 p = transform().position();
    currentPos = {p.x, p.y};
    dirty = false;
    UpdateClipMaterials();
}

void qzClipping::AfterUpdate() {
    // The changed report is left for others to read (a sprite on this object reads the same flag); the
    // stored position tells whether this clip has seen the move.
    if (transform().hasChanged()) {
        const engine::Vec3 p = transform().position();
        // Only x and y count, since the clip vector carries no z.
        if (p.x != currentPos.x || p.y != currentPos.y) {
            currentPos = {p.x, p.y};
            dirty = true;
        }
    }
    CheckDirty();
}

void qzClipping::Track(qzSpriteBase& sprite) {
    // Sweeping only at a threshold keeps joining cheap. If 100 entries survive and the minimum is
    // not higher, the next sweep comes at 200.
    if (tracked.size() >= compactTrackedAt) {
        std::erase_if(tracked, [this](const engine::Ref<engine::Component>& c) {
            return !c || static_cast<const qzSpriteBase*>(c.get())->clip() != this;
        });
        compactTrackedAt = std::max(kMinTrackedCompaction, 2 * tracked.size());
    }
    tracked.emplace_back(static_cast<engine::Component*>(&sprite));
}

void qzClipping::OnDestroy() {
    Remove(object());
    // The first pass covers only sprites below this object. The clip test leaves alone those that
    // have since joined another clip, and makes a repeated entry harmless.
    for (const engine::Ref<engine::Component>& c : tracked)
        if (auto* sprite = static_cast<qzSpriteBase*>(c.get()); sprite && sprite->clip() == this)
            sprite->clip(nullptr);
    tracked.clear();
}

} // namespace qz2D
