// qzUILayout.cpp — documents into scene objects, reconciled by name.
#include "framework/layout/qzUILayout.h"

#include "framework/render/qzLayer.h"
#include "framework/render/qzSprite.h"
#include "framework/text/detail/qzSpriteFontUtility.h"
#include "framework/text/qzBitmapFont.h"
#include "framework/text/qzSpriteFont.h"
#include "framework/ui/qzUIControl.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Font.h"
#include "platform/engine/Object.h"
#include "platform/engine/Texture2D.h"
#include "platform/engine/World.h"

#include <string>

namespace qz2D {
namespace {

using Factory = Detail::qzSpriteFontUtility;

// Names of nodes that are made for drawing and stand for no child element. The sweep in
// SyncElements spares them; the last one must match what GetName(0) gives for the generated inline
// content.
constexpr std::string_view kBorder = "__border";
constexpr std::string_view kBackground = "__background";
constexpr std::string_view kContent = "__content";
constexpr std::string_view kInlineContent = "[0]__inline_content";

bool isDecoration(std::string_view name) {
    return name == kBorder || name == kBackground || name == kContent || name == kInlineContent;
}

// Positions are set in world space. Callers therefore add up the offsets on the way down instead
// of relying on the parent node.
void placeAt(engine::Object& node, engine::Vec3 world) {
    node.transform().setPosition(world);
}

// Takes away a component of the kind the node no longer needs (an image replaced by text, or back).
template <class T> void removeComponent(engine::Object& node) {
    // Destroyed at once, so that the rest of the same sync already sees the node without the old
    // component.
    if (T* c = node.getComponent<T>())
        node.world().destroyImmediate(*c);
}

// Joins a new sprite to the nearest enabled layer above it; one already in a layer stays.
void joinLayer(qzLayeredSprite& sprite) {
    // Called again on every sync, so a sprite that found no enabled layer gets another chance the
    // next time.
    if (sprite.layer())
        return;
    qzLayer* layer = sprite.object().getComponentInParent<qzLayer>();
    if (layer && layer->isActiveAndEnabled())
        layer->Add(sprite, false);
}

// The factories set every property, which marks a sprite for a full rebuild; a sprite that keeps its
// region (or font) is updated through its own setters instead, which mark only what changed.
qzSprite& simpleSprite(engine::Object& o, qzTextureInfo* region, float w, float h, engine::Color color) {
    qzSprite* s = o.getComponent<qzSprite>();
    // Reuse needs the same region and the same sprite type; a sliced sprite on the node goes
    // through the factory.
    if (!s || s->textureInfo() != region || s->spriteType() != qzSpriteType::Simple)
        return Factory::NewSimpleSprite(o, region, w, h, color);
    s->width(w);
    s->height(h);
    s->color(color);
    return *s;
}

qzSprite& slicedSprite(engine::Object& o, qzTextureInfo* region, const qzUIElement& el, float w, float h,
                       bool borderOnly) {
    // The computed border sizes serve as the slice sizes, so they are set again even when the
    // region is kept.
    const auto left = float(el.borderSizeLeft), right = float(el.borderSizeRight);
    const auto top = float(el.borderSizeTop), bottom = float(el.borderSizeBottom);
    qzSprite* s = o.getComponent<qzSprite>();
    if (!s || s->textureInfo() != region || s->spriteType() != qzSpriteType::Sliced)
        return Factory::NewSlicedSprite(o, region, left, right, top, bottom, w, h, el.borderColor,
                                        borderOnly);
    s->borderOnly(borderOnly);
    s->leftBorderSize(left);
    s->rightBorderSize(right);
    s->topBorderSize(top);
    s->bottomBorderSize(bottom);
    s->width(w);
    s->height(h);
    s->color(el.borderColor);
    return *s;
}

qzSpriteFont& textSprite(engine::Object& o, qzBitmapFont* bitmap, engine::Font* dynamic,
                         const qzUIElement& el) {
    qzSpriteFont* s = o.getComponent<qzSpriteFont>();
    // Compares the kind of font in use, bitmap first. Without a sprite the result is false, and
    // the factory makes one.
    const bool sameFont = s && (bitmap ? s->bitmapFont() == bitmap : s->dynamicFont() == dynamic);
    if (!sameFont)
        return bitmap ? Factory::NewSpriteFont(o, bitmap, el.contentColor, el.text)
                      : Factory::NewSpriteFont(o, dynamic, el.fontSize, el.contentColor, el.text);
    // A size is set only for dynamic fonts; the bitmap path has no size to pass.
    if (dynamic)
        s->fontSize(el.fontSize);
    s->color(el.contentColor);
    s->text(el.text);
    return *s;
}

} // namespace

// Finds a child by name or creates it, which is how nodes persist from one sync to the next. A
// child already marked for destruction is passed over, since content put on it would vanish with
// it.
engine::Object& qzUILayout::FindOrNewCihld(engine::Object& parent, std::string_view name) {
    if (engine::Transform* t = parent.transform().findChild(name); t && !t->object().isDestroying())
        return t->object();
    return parent.world().createObject(std::string(name), &parent.transform());
}

void qzUILayout::destroyChild(engine::Object& node, std::string_view name) {
    if (engine::Transform* t = node.transform().findChild(name))
        world().destroyImmediate(t->object());
}

void qzUILayout::Start() {
    Sync();
}

void qzUILayout::Update() {
    if (!fitCamera || !layoutInfo)
        return;
    // An orthographic size is half the view height: size 5 with aspect 1.5 gives a view of 15 by
    // 10.
    const float h = 2 * fitCamera->orthographicSize;
    const engine::Vec2 size{h * fitCamera->aspect(), h};
    // Only a changed view size leads to a new layout; moving the camera alone does not.
    if (size == fittedSize_)
        return;
    fittedSize_ = size;
    layoutInfo->width = int(size.x);
    layoutInfo->height = int(size.y);
    const engine::Vec3 eye = fitCamera->object().transform().position();
    // Puts the object at the top left corner of the view and keeps its z. This has to happen
    // before Sync, which takes the object's position as the origin of the document.
    object().transform().setPosition(
        {eye.x - size.x / 2, eye.y + size.y / 2, object().transform().position().z});
    Sync();
}

void qzUILayout::Sync() {
    if (!whiteTextureLoaded_) {
        whiteTexture_ = world().load<qzTextureInfo>(kWhiteTexturePath);
        // Set even when the load finds nothing, so the lookup happens once. A white texture
        // registered after the first sync is not picked up.
        whiteTextureLoaded_ = true;
    }
    if (!layoutInfo || !layoutInfo->root)
        return;
    // The layout is brought up to date first, since the walk below only reads positions and sizes.
    layoutInfo->Apply();
    const engine::Vec3 own = object().transform().position();
    SyncElements(object(), 0, *layoutInfo->root, own.x, own.y, 0);

    qzUIControl* found = object().getComponent<qzUIControl>();
    qzUIControl& control = found ? *found : object().addComponent<qzUIControl>();
    control.width(float(layoutInfo->width));
    control.height(float(layoutInfo->height));
    control.anchor(Anchor::TopLeft);
}

void qzUILayout::syncDecoration(engine::Object& node, std::string_view name, bool wanted, engine::Vec3 at,
                                const qzUIElement& el, float depth, bool border) {
    if (!wanted) {
        destroyChild(node, name);
        return;
    }
    engine::Object& deco = FindOrNewCihld(node, name);
    placeAt(deco, at);
    qzSprite* sprite = nullptr;
    if (border) {
        auto* region = dynamic_cast<qzTextureInfo*>(el.borderImage.get());
        // Without a border image only the frame is drawn and the middle stays open.
        const bool borderOnly = !el.borderImage;
        // The border covers border, padding and content, the background only padding and content:
        // width 100 with padding 5 and border 2 on each side gives 114 and 110.
        const float w =
            float(el.borderSizeLeft + el.paddingLeft + el.width + el.paddingRight + el.borderSizeRight);
        const float h =
            float(el.borderSizeTop + el.paddingTop + el.height + el.paddingBottom + el.borderSizeBottom);
        sprite = &slicedSprite(deco, region ? region : whiteTexture_.get(), el, w, h, borderOnly);
    } else {
        auto* region = dynamic_cast<qzTextureInfo*>(el.backgroundImage.get());
        sprite = &simpleSprite(deco, region ? region : whiteTexture_.get(),
                               float(el.paddingLeft + el.width + el.paddingRight),
                               float(el.paddingTop + el.height + el.paddingBottom), el.backgroundColor);
    }
    sprite->anchor(Anchor::TopLeft);
    sprite->depth(depth);
    joinLayer(*sprite);
}

// Fills the content node of one generated line. The node carries either an image sprite or a text
// sprite, so the other kind is removed before the wanted one is set up.
void qzUILayout::syncContent(engine::Object& node, engine::Vec3 at, const qzUIElement& el, float depth) {
    engine::Object& content = FindOrNewCihld(node, kContent);
    placeAt(content, at);
    if (el.contentType == qzUIElement::ContentType::TextureInfo) {
        removeComponent<qzSpriteFont>(content);
        auto* region = dynamic_cast<qzTextureInfo*>(el.image.get());
        // No usable region: the node stays, but without a sprite, so an earlier image does not
        // linger.
        if (!region) {
            removeComponent<qzSprite>(content);
            return;
        }
        qzSprite& sprite = simpleSprite(content, region, float(el.width), float(el.height), el.contentColor);
        sprite.anchor(Anchor::TopLeft);
        sprite.depth(depth);
        joinLayer(sprite);
        return;
    }
    removeComponent<qzSprite>(content);
    auto* bitmap = dynamic_cast<qzBitmapFont*>(el.font.get());
    auto* dynamic = dynamic_cast<engine::Font*>(el.font.get());
    if (el.contentType != qzUIElement::ContentType::Text || (!bitmap && !dynamic)) {
        removeComponent<qzSpriteFont>(content);
        return;
    }
    qzSpriteFont& text = textSprite(content, bitmap, dynamic, el);
    // The layout has broken the lines already; the sprite draws one line as measured.
    text.wrapWord(false);
    text.letterSpacing(el.letterSpacing);
    text.wordSpacing(el.wordSpacing);
    text.width(float(el.width));
    text.anchor(Anchor::TopLeft);
    text.depth(depth);
    joinLayer(text);
}

// Mirrors one element into a node under parentNode and descends through its flow. x and y are the
// world position of the parent's content box. It returns the node only for an inline element, so
// that the caller can hang the element's lines under it.
engine::Object* qzUILayout::SyncElements(engine::Object& parentNode, int idx, const qzUIElement& el, float x,
                                         float y, float depth) {
    engine::Object& node = FindOrNewCihld(parentNode, el.GetName(idx));
    // Steps back from the content box to the border box: el.x 17 with padding 5 and border 2 gives
    // 10. World y points up while layout y points down, so y is subtracted.
    const float bx = x + float(el.x - el.paddingLeft - el.borderSizeLeft);
    const float by = y - float(el.y - el.paddingTop - el.borderSizeTop);
    placeAt(node, {bx, by, parentNode.transform().position().z});

    const bool isInline = el.display == qzCSS_display::Inline;
    // An inline element draws nothing itself. Its lines come next in the parent's flow and carry
    // the copied border, background and content.
    if (isInline && !el.isContent())
        return &node;

    const bool anyBorder =
        el.borderSizeLeft > 0 || el.borderSizeRight > 0 || el.borderSizeTop > 0 || el.borderSizeBottom > 0;
    syncDecoration(node, kBorder, el.borderColor.a > 0 && anyBorder, {bx, by, 0}, el, depth, true);
    const engine::Vec3 inner{bx + float(el.borderSizeLeft), by - float(el.borderSizeTop), 0};
    // Border, background and content use depth, depth + 0.1 and depth + 0.2, and children start at
    // depth + 1, so the parts of one element stay together in front of the next level's range.
    syncDecoration(node, kBackground, el.backgroundColor.a > 0, inner, el, depth + 0.1f, false);

    if (el.isContent()) {
        syncContent(node, inner, el, depth + 0.2f);
        return nullptr;
    }

    // An element's own text hangs under its generated inline content, so a content node directly
    // below it is a leftover.
    destroyChild(node, kContent);
    int i = 0;
    engine::Object* lastInline = nullptr;
    for (const qzUIElement* f : el.normalFlows()) {
        const bool fInline = f->display == qzCSS_display::Inline;
        if (fInline && f->IsEmptyContent())
            continue;
        // Lines follow their inline element in the flow, so the last inline node is their owner.
        // Their coordinates are still relative to this element, hence the same x and y are passed
        // for both.
        engine::Object& parent = f->isContent() && lastInline ? *lastInline : node;
        engine::Object* child = SyncElements(parent, i, *f, x + float(el.x), y - float(el.y), depth + 1);
        if (fInline && !f->isContent() && child) {
            lastInline = child;
            // Text that now breaks into fewer lines leaves surplus nodes: with five nodes and two
            // lines, the last three go. Counting down keeps the remaining indices valid.
            const std::size_t keep = f->normalFlows().size();
            for (std::size_t c = child->transform().childCount(); c > keep; --c)
                world().destroyImmediate(child->transform().child(c - 1).object());
        }
        // Lines are named by their own number, so only elements advance the index.
        if (!f->isContent())
            ++i;
    }

    // Stale nodes: children that no longer name an element, walked from the last.
    const auto elements = el.children();
    // Content of its own takes index 0 in the flow and moves the children up by one: the first
    // child is then named with [1] instead of [0].
    const int s = el.IsEmptyContent() ? 0 : 1;
    int k = int(elements.size()) - 1;
    // Walked backward because destroying a child shifts those behind it.
    for (std::size_t c = node.transform().childCount(); c > 0; --c) {
        engine::Object& child = node.transform().child(c - 1).object();
        if (isDecoration(child.name()))
            continue;
        bool found = false;
        for (int j = k; j >= 0 && !found; --j)
            found = elements[std::size_t(j)]->GetName(j + s) == child.name();
        if (found)
            --k;
        else
            world().destroyImmediate(child);
    }
    return nullptr;
}

void registerWhiteTexture(engine::World& world) {
    const std::string path(qzUILayout::kWhiteTexturePath);
    // Does nothing when the region already exists, so repeated calls for one world are harmless.
    if (world.load<qzTextureInfo>(path))
        return;
    auto texture = std::make_unique<engine::Texture2D>(2, 2, path + "/texture");
    texture->fill(engine::Color32{255, 255, 255, 255});
    texture->apply();
    // The world takes the texture before the region is made, because the region is created from a
    // pointer to it and the texture must outlive this function.
    auto& owned = static_cast<engine::Texture2D&>(world.addResource(path + "/texture", std::move(texture)));
    std::unique_ptr<qzTextureInfo> region = qzTextureInfo::Create(&owned);
    region->setName("WhiteTexture_2x2");
    world.addResource(path, std::move(region));
}

// Makes the component and its two settable members known by name. The strings are separate from
// the members, so renaming a member leaves its key as it is.
void registerLayoutComponents(engine::ComponentRegistry& registry) {
    registry.add<qzUILayout>("qzUILayout")
        .resource("layoutInfo", &qzUILayout::layoutInfo)
        .reference("fitCamera", &qzUILayout::fitCamera);
}

} // namespace qz2D
