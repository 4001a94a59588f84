// qzUILayout.h — the component that turns a laid-out document into scene objects under its own object and
// keeps them in sync.
//
// Sync lays the document out and reconciles the hierarchy by name: one node per element ("[i]name", a
// content line "[n]__line", an element's own content "[0]__inline_content"), with a sliced sprite
// "__border", a simple sprite "__background" and a sprite or text sprite "__content" under it, placed in
// world space (layout y grows downward, world y upward) and stacked by depth: border d, background d + 0.1,
// content d + 0.2, children d + 1. Existing nodes and sprites are reused and set through their setters, so
// a changed property marks only the sprites that depend on it; nodes no longer matching an element are
// destroyed at once. Sprites are layered: the object must sit under a qzLayer.
//
// The own object carries a UI control (qzUIControl, added when missing) the size of the document,
// anchored TopLeft, so the page takes part in the UI's picking and events.
//
// With fitCamera set, the document takes the camera's visible size whenever it changes, the own object
// moves to the view's top-left corner, and the document is synced again: a resized window re-lays it.
//
// Failures: without a document Sync does nothing; a missing "TextureInfos/WhiteTexture_2x2" leaves
// borders and backgrounds without a region; a missing image or font leaves "__content" without a sprite.
#pragma once

#include "framework/layout/qzUILayoutInfo.h"
#include "framework/render/qzTextureInfo.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Component.h"
#include "platform/engine/Types.h"

#include <string_view>

namespace engine {
class ComponentRegistry;
class Object;
class World;
} // namespace engine

namespace qz2D {

class qzUILayout : public engine::Copyable<qzUILayout> {
public:
    static constexpr std::string_view kWhiteTexturePath = "TextureInfos/WhiteTexture_2x2";

    void Sync();
    // Syncs element el at flow index idx under parentNode; (x, y) is the world position of the containing
    // content box's top-left corner. Answers the node of an inline element that is not a content line
    // (its lines go under it), none for every other element.
    engine::Object* SyncElements(engine::Object& parentNode, int idx, const qzUIElement& el, float x, float y,
                                 float depth);
    // The direct child of parent named name, or a new child of that name.
    static engine::Object& FindOrNewCihld(engine::Object& parent, std::string_view name);

    engine::Ref<qzTextureInfo> whiteTexture() const { return whiteTexture_; }

    engine::Ref<qzUILayoutInfo> layoutInfo;
    engine::Ref<engine::Camera> fitCamera;

protected:
    void Start() override;
    void Update() override;

private:
    void syncDecoration(engine::Object& node, std::string_view name, bool wanted, engine::Vec3 at,
                        const qzUIElement& el, float depth, bool border);
    void syncContent(engine::Object& node, engine::Vec3 at, const qzUIElement& el, float depth);
    void destroyChild(engine::Object& node, std::string_view name);

    engine::Ref<qzTextureInfo> whiteTexture_;
    bool whiteTextureLoaded_ = false;
    engine::Vec2 fittedSize_{-1, -1};
};

// A 2 × 2 white texture and its region as kWhiteTexturePath, for borders and backgrounds without an
// image; nothing when the region is there already.
void registerWhiteTexture(engine::World& world);

// qzUILayout "layoutInfo" (a document by path), "fitCamera" (a camera object of the same document).
void registerLayoutComponents(engine::ComponentRegistry& registry);

} // namespace qz2D
