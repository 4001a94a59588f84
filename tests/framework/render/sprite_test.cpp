// Sprites: the plane's rectangle, the update bits each setter sets (and leaves alone), sizes and borders of
// textured sprites, region changes, showing and hiding, slot counts, buffer updates as a layer calls them,
// vertex queries, the factories and the material table key.
#include "framework/render/MaterialTableKey.h"
#include "framework/render/detail/qzSpriteUtility.h"
#include "framework/render/qzPlane.h"
#include "framework/render/qzSprite.h"
#include "framework/render/qzSpriteBase.h"
#include "framework/render/qzTextureInfo.h"
#include "platform/engine/Material.h"
#include "platform/engine/Shader.h"
#include "platform/engine/Texture2D.h"
#include "platform/engine/testkit/Near.h"
#include "platform/engine/testkit/TestKit.h"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace qz2D {
namespace {

using engine::Color;
using engine::Space;
using engine::Vec2;
using engine::Vec3;
using F = qzUpdateFlags;

using engine::testkit::near;

// The smallest concrete sprite: counts the calls that the base makes of its subclass.
class PlainSprite : public qzSpriteBase {
public:
    engine::Texture2D* texture() const override { return nullptr; }
    // Answers None and touches no list, so whatever bits a test sees on this sprite come from the
    // base setters and not from a buffer pass.
    qzUpdateFlags UpdateBuffers(qzList<Vec3>&, qzList<Vec2>&, qzList<engine::Color32>*,
                                qzList<int>*) override {
        return F::None;
    }
    float GetScaleX(Space) const override { return 1; }
    float GetScaleY(Space) const override { return 1; }
    void UpdateMaterial() override { ++materialUpdates; }
    // Show and Hide only count and change no state. The base calls Show as soon as the component
    // is added, because this sprite counts as visible from the start, so shows is already 1 before
    // a test does anything.
    void Show() override { ++shows; }
    void Hide() override { ++hides; }

    int materialUpdates = 0;
    int shows = 0;
    int hides = 0;
};

// A textured sprite as a layer holds it: its slots start at (vb, ib), the layer has an alpha, and the
// layer's slot resizes are recorded. With `layered` false it is a sprite outside any layer.
class LayeredSprite : public qzSprite {
public:
    struct Call {
        std::string what;
        bool hadRegion; // the sprite still had a region when it was called
    };

    // Show and Hide record the call and do not forward to qzSprite. The region is read at the
    // moment of the call, which is how a test can tell whether Hide ran before or after the region
    // was dropped.
    void Show() override { calls.push_back({"Show", textureInfo() != nullptr}); }
    void Hide() override { calls.push_back({"Hide", textureInfo() != nullptr}); }
    // Counts first and then forwards, so the real material work still runs and the counter shows
    // how often a setter asked for it.
    void UpdateMaterial() override {
        ++materialUpdates;
        qzSprite::UpdateMaterial();
    }

    // Starts true, so a sprite made directly with addComponent counts as layered until the test
    // sets this to false.
    bool layered = true;
    float alpha = 1;
    // First vertex slot and first index slot of this sprite in the layer's shared lists. Index
    // values written by the sprite are offset by vb, and their place in the index list by ib.
    int vb = 0;
    int ib = 0;
    std::vector<std::pair<int, int>> resizes;
    std::vector<Call> calls;
    int materialUpdates = 0;

protected:
    bool inLayer() const override { return layered; }
    float layerAlpha() const override { return alpha; }
    int firstVertexSlot() const override { return vb; }
    int firstIndexSlot() const override { return ib; }
    // Records the request before forwarding it, so resizes keeps one (vertices, indices) pair per
    // request, in call order. An empty list means the counts did not change or the sprite was
    // outside a layer.
    void resizeLayerSlots(int vertexCount, int indexCount) override {
        resizes.emplace_back(vertexCount, indexCount);
        qzSprite::resizeLayerSlots(vertexCount, indexCount);
    }
};

// Shared fixture: one world, two atlases of equal size that differ only as objects, and one object
// to put components on. Tests that need a fresh sprite per case create further objects in the same
// world.
class SpriteTest : public ::testing::Test {
protected:
    engine::testkit::TestWorld t;
    engine::Texture2D atlas{256, 256, "atlas"};
    engine::Texture2D otherAtlas{256, 256, "other"};
    // Has to stay below t, because members are initialised in declaration order and this
    // initialiser already uses the world.
    engine::Object& object = t.world().createObject("sprite");

    // Fills a region whose raw size equals its size. The lower-case name keeps it apart from the
    // SetUp hook of the test library, which SpriteBuffersTest overrides and from which it calls
    // this helper.
    static void setUp(qzTextureInfo& region, engine::Texture2D* texture, int w, int h) {
        region.texture = texture;
        region.width = region.rawWidth = w;
        region.height = region.rawHeight = h;
    }
    // Adds the sprite to the fixture's shared object, so a second call in one test would put two
    // sprites on it. The layer flag is set only after the component has been added and enabled.
    LayeredSprite& newSprite(bool layered) {
        auto& s = object.addComponent<LayeredSprite>();
        s.layered = layered;
        return s;
    }
};

// ---- the plane

TEST_F(SpriteTest, PlaneRectangleSitsOppositeItsAnchor) {
    struct Case {
        Anchor anchor;
        Vec2 bottomLeft; // of the 100 × 50 rectangle, before the offset
    };
    // The anchor is the point of the rectangle that lies on the object's origin, so the rectangle
    // extends the opposite way. MidCenter starts at minus half the size, (-50, -25), which becomes
    // (-45, -18) with the offset (5, 7). On a plain plane Hotspot behaves like MidCenter.
    const std::vector<Case> cases = {
        {Anchor::TopLeft, {0, -50}},   {Anchor::TopCenter, {-50, -50}}, {Anchor::TopRight, {-100, -50}},
        {Anchor::MidLeft, {0, -25}},   {Anchor::MidCenter, {-50, -25}}, {Anchor::MidRight, {-100, -25}},
        {Anchor::BotLeft, {0, 0}},     {Anchor::BotCenter, {-50, 0}},   {Anchor::BotRight, {-100, 0}},
        {Anchor::Hotspot, {-50, -25}},
    };
    // One plane serves all anchors, so each pass also checks that a new anchor replaces the
    // previous one instead of adding to it.
    auto& plane = object.addComponent<qzPlane>();
    plane.width(100);
    plane.height(50);
    plane.offset({5, 7});
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.anchor));
        plane.anchor(c.anchor);
        // The corners come clockwise from the bottom left: bottom left, top left, top right,
        // bottom right. Other tests rely on this order when they take index 0 and index 2 as
        // opposite corners.
        const auto v = plane.GetRectVertices(Space::Self);
        const Vec3 bl{c.bottomLeft.x + 5, c.bottomLeft.y + 7, 0};
        EXPECT_TRUE(near(v[0], bl));
        EXPECT_TRUE(near(v[1], bl + Vec3(0, 50, 0)));
        EXPECT_TRUE(near(v[2], bl + Vec3(100, 50, 0)));
        EXPECT_TRUE(near(v[3], bl + Vec3(100, 0, 0)));
    }
}

TEST_F(SpriteTest, PlaneWorldVerticesFollowTheTransformNow) {
    auto& plane = object.addComponent<qzPlane>();
    plane.width(100);
    plane.height(50);
    plane.anchor(Anchor::BotLeft);
    // The transform changes after the plane is set up and no update call follows, so the queries
    // below must read the current transform.
    object.transform().setLocalPosition({10, 20, 3});
    object.transform().setLocalScale({2, 1, 1});
    const auto world = plane.GetWorldVertices();
    ASSERT_EQ(world.size(), 4u);
    EXPECT_TRUE(near(world[0], {10, 20, 3}));
    // The local top right corner (100, 50) is scaled to (200, 50) and then moved by (10, 20),
    // which gives (210, 70).
    EXPECT_TRUE(near(world[2], {210, 70, 3}));
    const engine::Rect bounds = plane.GetWorldAABoundingRect();
    // The rectangle is written as x, y, width, height. The width is 200 because of the x scale of
    // 2, while the local rectangle checked next ignores the transform altogether.
    EXPECT_EQ(bounds, (engine::Rect{10, 20, 200, 50}));
    EXPECT_EQ(plane.GetLocalAABoundingRect(), (engine::Rect{0, 0, 100, 50}));
}

TEST_F(SpriteTest, HasSpriteLooksForAnotherSpriteOnTheObject) {
    auto& plane = object.addComponent<qzPlane>();
    // A plane is not a sprite, so alone on the object it finds none. Once a sprite joins, the
    // plane finds it, but the sprite does not count itself.
    EXPECT_FALSE(plane.hasSprite());
    auto& sprite = object.addComponent<PlainSprite>();
    EXPECT_TRUE(plane.hasSprite());
    EXPECT_FALSE(sprite.hasSprite());
}

// ---- the sprite base

TEST_F(SpriteTest, BaseSettersSetOnlyTheBitsTheyAffect) {
    // One setter call and the exact bits it must leave. The optional before step brings the sprite
    // into a state such as outlined, whose own bits must not show up in the result.
    struct Case {
        const char* what;
        std::function<void(PlainSprite&)> before; // runs before the bits are cleared
        std::function<void(PlainSprite&)> set;
        qzUpdateFlags bits;
    };
    // The cases for values a sprite already has rely on the defaults: white, size 1, anchor
    // MidCenter and no shear. Most setters ignore an equal value, but customSize sets Vertex even
    // then. The outline's width and colour set bits only while the outline is on, and switching it
    // on sets them all.
    const std::vector<Case> cases = {
        {"colour to the colour it has", {}, [](PlainSprite& s) { s.color(Color::white()); }, F::None},
        {"new colour",
         {},
         [](PlainSprite& s) {
             s.color({1, 0, 0, 1});
         },
         F::Color},
        {"customSize to its value", {}, [](PlainSprite& s) { s.customSize(false); }, F::Vertex},
        {"width", {}, [](PlainSprite& s) { s.width(20); }, F::Vertex},
        {"width it has", {}, [](PlainSprite& s) { s.width(1); }, F::None},
        {"height", {}, [](PlainSprite& s) { s.height(20); }, F::Vertex},
        {"anchor", {}, [](PlainSprite& s) { s.anchor(Anchor::TopLeft); }, F::Vertex},
        {"anchor it has", {}, [](PlainSprite& s) { s.anchor(Anchor::MidCenter); }, F::None},
        {"offset",
         {},
         [](PlainSprite& s) {
             s.offset({1, 2});
         },
         F::Vertex},
        {"shear",
         {},
         [](PlainSprite& s) {
             s.shear({0.5f, 0});
         },
         F::Vertex},
        {"shear it has",
         {},
         [](PlainSprite& s) {
             s.shear({0, 0});
         },
         F::None},
        {"useOutline", {}, [](PlainSprite& s) { s.useOutline(true); }, F::All},
        {"outlineWidth without outline", {}, [](PlainSprite& s) { s.outlineWidth(3); }, F::None},
        {"outlineWidth with outline", [](PlainSprite& s) { s.useOutline(true); },
         [](PlainSprite& s) { s.outlineWidth(3); }, F::Vertex},
        {"outlineColor without outline",
         {},
         [](PlainSprite& s) {
             s.outlineColor({1, 1, 0, 1});
         },
         F::None},
        {"outlineColor with outline", [](PlainSprite& s) { s.useOutline(true); },
         [](PlainSprite& s) {
             s.outlineColor({1, 1, 0, 1});
         },
         F::Color},
        {"shader", {}, [](PlainSprite& s) { s.shader(engine::findShader("qz2D/Alpha Blended")); }, F::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh sprite for each case keeps a value set by one case from turning a later one into
        // a change to the value it already has.
        auto& sprite = t.world().createObject(c.what).addComponent<PlainSprite>();
        // A new sprite starts with every bit pending, which is why the bits are cleared below,
        // after the before step and just ahead of the setter under test.
        EXPECT_EQ(sprite.updateFlags(), F::All);
        if (c.before)
            c.before(sprite);
        sprite.updateFlags(F::None);
        c.set(sprite);
        // Compares for equality instead of testing single bits, so a setter that marks too much
        // fails just like one that marks too little.
        EXPECT_EQ(sprite.updateFlags(), c.bits);
    }
}

TEST_F(SpriteTest, BaseSizeTurnsCustomSizeOnAndShaderRefreshesTheMaterialOnce) {
    auto& sprite = object.addComponent<PlainSprite>();
    EXPECT_FALSE(sprite.customSize());
    // Assigning a side is enough to switch custom size on; no separate customSize call is needed.
    sprite.width(30);
    EXPECT_TRUE(sprite.customSize());

    engine::Shader* shader = engine::findShader("qz2D/Alpha Blended");
    // Stops here if the shader is not found, since the checks below would mean little with a null
    // shader.
    ASSERT_NE(shader, nullptr);
    sprite.shader(shader);
    // Setting the same shader again must not refresh the material, so the counter below stays at
    // 1.
    sprite.shader(shader);
    EXPECT_EQ(sprite.materialUpdates, 1);
    EXPECT_EQ(sprite.shader(), shader);
}

TEST_F(SpriteTest, EnablingShowsAVisibleSpriteAndDisablingHides) {
    auto& sprite = object.addComponent<PlainSprite>();
    EXPECT_TRUE(sprite.visible());
    // Adding the component already enabled it, so the first Show has happened without any call
    // from the test. Enabling again after the disable below brings the count to 2.
    EXPECT_EQ(sprite.shows, 1);
    sprite.setEnabled(false);
    EXPECT_FALSE(sprite.visible());
    EXPECT_EQ(sprite.hides, 1);
    sprite.setEnabled(true);
    EXPECT_EQ(sprite.shows, 2);

    // A textured sprite is visible only with a region, so enabling one without a region shows nothing.
    auto& textured = t.world().createObject("textured").addComponent<LayeredSprite>();
    EXPECT_FALSE(textured.visible());
    EXPECT_TRUE(textured.calls.empty());
}

// ---- textured sprites: sizes and borders

TEST_F(SpriteTest, SizeComesFromTheRegionUntilCustom) {
    qzTextureInfo region;
    setUp(region, &atlas, 100, 50);
    auto& sprite = newSprite(false);
    // Without a region and without custom size there is nothing to take a size from, so the width
    // is 0 and not the stored default of 1.
    EXPECT_EQ(sprite.width(), 0); // no region yet
    sprite.textureInfo(&region);
    EXPECT_EQ(sprite.width(), 100);
    EXPECT_EQ(sprite.height(), 50);

    // Custom size on shows the stored size, and sets Vertex because that differs from the region's.
    sprite.updateFlags(F::None);
    sprite.customSize(true);
    // The stored size still has its default of 1, because taking a region does not write to it.
    EXPECT_EQ(sprite.width(), 1);
    EXPECT_EQ(sprite.updateFlags(), F::Vertex);
    // Turning it off copies the region's size into the stored size…
    sprite.updateFlags(F::None);
    sprite.customSize(false);
    EXPECT_EQ(sprite.updateFlags(), F::Vertex);
    // …so turning it on again changes nothing that shows.
    sprite.updateFlags(F::None);
    sprite.customSize(true);
    EXPECT_EQ(sprite.width(), 100);
    EXPECT_EQ(sprite.height(), 50);
    EXPECT_EQ(sprite.updateFlags(), F::None);
}

TEST_F(SpriteTest, SettingOneSideOfANonCustomSpriteKeepsTheOther) {
    qzTextureInfo region;
    setUp(region, &atlas, 100, 50);
    auto& sprite = newSprite(false);
    sprite.textureInfo(&region);
    sprite.updateFlags(F::None);
    // The region's size has to be stored before the new width is applied. Otherwise switching to
    // custom size would bring up the stored default and the height would drop from 50 to 1.
    sprite.width(120);
    EXPECT_TRUE(sprite.customSize());
    EXPECT_EQ(sprite.width(), 120);
    EXPECT_EQ(sprite.height(), 50);
    EXPECT_EQ(sprite.updateFlags(), F::Vertex);

    auto& tiled = t.world().createObject("tiled").addComponent<LayeredSprite>();
    tiled.layered = false;
    tiled.textureInfo(&region);
    // Changing to Tiled forces custom size and keeps the visible size in the same way, so the
    // sprite stays 100 × 50 instead of shrinking to the default.
    tiled.spriteType(qzSpriteType::Tiled);
    EXPECT_EQ(tiled.width(), 100);
    EXPECT_EQ(tiled.height(), 50);
}

TEST_F(SpriteTest, ATiledSpriteAlwaysHasACustomSize) {
    auto& sprite = newSprite(false);
    sprite.spriteType(qzSpriteType::Tiled);
    EXPECT_TRUE(sprite.customSize());
    sprite.updateFlags(F::None);
    // Refused while the sprite is tiled: custom size stays on and no bit is set, as nothing that
    // shows has changed.
    sprite.customSize(false);
    EXPECT_TRUE(sprite.customSize());
    EXPECT_EQ(sprite.updateFlags(), F::None);
    sprite.spriteType(qzSpriteType::Simple);
    EXPECT_TRUE(sprite.customSize()); // the stored value is true now
}

TEST_F(SpriteTest, BorderSizesReadTheRegionUntilCustom) {
    qzTextureInfo region;
    setUp(region, &atlas, 100, 50);
    region.borderLeft = 7;
    region.borderRight = 8;
    region.borderTop = 9;
    region.borderBottom = 10;
    auto& sprite = newSprite(false);
    // The value is stored but not shown yet. It comes back as 3 at the end of the test, once
    // custom borders are switched on.
    sprite.leftBorderSize(3);
    EXPECT_EQ(sprite.leftBorderSize(), 0); // no region, no custom borders
    sprite.textureInfo(&region);
    EXPECT_EQ(sprite.leftBorderSize(), 7);
    EXPECT_EQ(sprite.rightBorderSize(), 8);
    EXPECT_EQ(sprite.topBorderSize(), 9);
    EXPECT_EQ(sprite.bottomBorderSize(), 10);
    sprite.customBorderSize(true);
    EXPECT_EQ(sprite.leftBorderSize(), 3);
    // Switching custom borders on does not copy the region's borders. The right border was never
    // set, so it reads 0 and not the region's 8.
    EXPECT_EQ(sprite.rightBorderSize(), 0);
}

// ---- textured sprites: setters in and outside a layer

TEST_F(SpriteTest, LayoutSettersTouchTheBuffersOnlyInALayer) {
    struct Case {
        const char* what;
        qzSpriteType type; // before the change
        std::function<void(LayeredSprite&)> set;
        qzUpdateFlags inLayer;      // bits set in a layer
        qzUpdateFlags outside;      // bits set outside any layer
        std::pair<int, int> resize; // slots the layer is asked for, (0, 0) for none
    };
    // A sliced sprite is a grid of 4 × 4 = 16 vertices with nine quads, so 9 × 6 = 54 indices.
    // Leaving out the centre quad for borderOnly keeps the vertices and gives 8 × 6 = 48 indices.
    // At width 250 a 100 wide region needs three tiles, so 12 vertices and 18 indices.
    const std::vector<Case> cases = {
        {"spriteType",
         qzSpriteType::Simple,
         [](LayeredSprite& s) { s.spriteType(qzSpriteType::Sliced); },
         F::All,
         F::None,
         {16, 54}},
        {"spriteType it has",
         qzSpriteType::Simple,
         [](LayeredSprite& s) { s.spriteType(qzSpriteType::Simple); },
         F::None,
         F::None,
         {0, 0}},
        {"tiledSpacing",
         qzSpriteType::Tiled,
         [](LayeredSprite& s) {
             // A spacing of -60 puts a tile every 100 - 60 = 40 units. Across the width of 100
             // tiles start at 0, 40 and 80, so there are three of them, with 3 × 4 = 12 vertices
             // and 3 × 6 = 18 indices.
             s.tiledSpacing({-60, 0});
         },
         F::Vertex | F::UV,
         F::None,
         {12, 18}},
        {"borderOnly on a sliced sprite",
         qzSpriteType::Sliced,
         [](LayeredSprite& s) { s.borderOnly(true); },
         F::All,
         F::None,
         {16, 48}},
        {"borderOnly on a simple sprite",
         qzSpriteType::Simple,
         [](LayeredSprite& s) { s.borderOnly(true); },
         F::None,
         F::None,
         {0, 0}},
        {"customBorderSize",
         qzSpriteType::Sliced,
         [](LayeredSprite& s) { s.customBorderSize(true); },
         F::Vertex,
         F::None,
         {0, 0}},
        {"a border size",
         qzSpriteType::Sliced,
         [](LayeredSprite& s) { s.bottomBorderSize(4); },
         F::Vertex,
         F::None,
         {0, 0}},
        {"a border size on a simple sprite",
         qzSpriteType::Simple,
         [](LayeredSprite& s) { s.topBorderSize(4); },
         F::None,
         F::None,
         {0, 0}},
        {"useTextureOffset",
         qzSpriteType::Simple,
         [](LayeredSprite& s) { s.useTextureOffset(true); },
         F::Vertex,
         F::Vertex,
         {0, 0}},
        // A tiled sprite recounts its tiles and rewrites coordinates on any width, even the one it has.
        {"width it has on a tiled sprite",
         qzSpriteType::Tiled,
         [](LayeredSprite& s) { s.width(100); },
         F::UV,
         F::None,
         {0, 0}},
        {"width on a tiled sprite",
         qzSpriteType::Tiled,
         [](LayeredSprite& s) { s.width(250); },
         F::Vertex | F::UV,
         F::Vertex,
         {12, 18}},
    };
    qzTextureInfo region;
    setUp(region, &atlas, 100, 50);
    for (bool layered : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(::testing::Message() << c.what << (layered ? " in a layer" : " outside a layer"));
            auto& sprite = t.world().createObject(c.what).addComponent<LayeredSprite>();
            sprite.layered = layered;
            // The region comes before the type, so that a tiled sprite takes over 100 × 50 as its
            // size. The expected tile counts depend on that.
            sprite.textureInfo(&region);
            sprite.spriteType(c.type);
            // Fixes the counts for the current type. Only a change made by the setter under test
            // can then differ from them and ask the layer for slots.
            sprite.OnPreAddToLayer();
            sprite.resizes.clear();
            sprite.updateFlags(F::None);
            c.set(sprite);
            EXPECT_EQ(sprite.updateFlags(), layered ? c.inLayer : c.outside);
            // The pair (0, 0) stands for no request. Otherwise the whole list is compared, so the
            // setter must ask exactly once.
            if (layered && c.resize != std::pair<int, int>(0, 0)) {
                EXPECT_EQ(sprite.resizes, (std::vector<std::pair<int, int>>{c.resize}));
            } else {
                EXPECT_TRUE(sprite.resizes.empty());
            }
        }
    }
}

TEST_F(SpriteTest, DicedOverARegionWithoutDiceUnitsWarnsAndIsSetAnyway) {
    qzTextureInfo plain, diced;
    setUp(plain, &atlas, 32, 32);
    setUp(diced, &atlas, 32, 32);
    // Gives this region dice data, while plain keeps its defaults. The loop expects the warning
    // for plain only.
    diced.diceData = {16, 16, -1, -1, -1, -1};
    for (qzTextureInfo* region : {&plain, &diced}) {
        auto& sprite = t.world().createObject("diced").addComponent<LayeredSprite>();
        sprite.layered = false;
        sprite.textureInfo(region);
        // Cleared just before the type changes, so that a message found afterwards can only come
        // from that setter.
        t.clearLogs();
        sprite.spriteType(qzSpriteType::Diced);
        EXPECT_EQ(sprite.spriteType(), qzSpriteType::Diced);
        EXPECT_EQ(t.logged("The texture info is not diced!"), region == &plain);
    }
}

// ---- textured sprites: changing the region

TEST_F(SpriteTest, ChangingTheRegionSetsTheBitsItNeeds) {
    // Each region differs from a in one respect, so a bit that appears or a material refresh can
    // be traced to that difference. For sameSize the only difference is that it is another object.
    qzTextureInfo a, sameSize, otherSize, otherTexture, noTexture;
    setUp(a, &atlas, 100, 50);
    setUp(sameSize, &atlas, 100, 50);
    setUp(otherSize, &atlas, 80, 50);
    setUp(otherTexture, &otherAtlas, 100, 50);
    setUp(noTexture, nullptr, 100, 50);
    struct Case {
        const char* what;
        qzSpriteType type;
        bool customSize;
        bool useTextureOffset;
        qzTextureInfo* from; // none: the sprite had no region
        qzTextureInfo* to;
        qzUpdateFlags bits;
        int materialUpdates;
    };
    // Any new region sets UV. Vertex joins it when the shown size changes, when the texture
    // changes, with a texture offset, and for diced sprites. A custom size hides a size change on
    // a simple sprite but not on a tiled one. Dropping the region sets nothing, and the material
    // is refreshed only when the texture differs.
    const std::vector<Case> cases = {
        {"first region", qzSpriteType::Simple, false, false, nullptr, &a, F::Vertex | F::UV, 1},
        {"same size and texture", qzSpriteType::Simple, false, false, &a, &sameSize, F::UV, 0},
        {"other size", qzSpriteType::Simple, false, false, &a, &otherSize, F::Vertex | F::UV, 0},
        {"other size, custom size", qzSpriteType::Simple, true, false, &a, &otherSize, F::UV, 0},
        {"other size, sliced", qzSpriteType::Sliced, false, false, &a, &otherSize, F::Vertex | F::UV, 0},
        {"texture offset", qzSpriteType::Simple, true, true, &a, &sameSize, F::Vertex | F::UV, 0},
        {"other texture", qzSpriteType::Simple, true, false, &a, &otherTexture, F::Vertex | F::UV, 1},
        {"tiled, same size", qzSpriteType::Tiled, true, false, &a, &sameSize, F::UV, 0},
        {"tiled, same region again", qzSpriteType::Tiled, true, false, &a, &a, F::Vertex | F::UV, 0},
        {"tiled, other size", qzSpriteType::Tiled, true, false, &a, &otherSize, F::Vertex | F::UV, 0},
        {"diced", qzSpriteType::Diced, false, false, &a, &sameSize, F::Vertex | F::UV, 0},
        {"none", qzSpriteType::Simple, false, false, &a, nullptr, F::None, 0},
        {"no texture", qzSpriteType::Simple, false, false, &a, &noTexture, F::Vertex | F::UV, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto& sprite = t.world().createObject(c.what).addComponent<LayeredSprite>();
        sprite.layered = false;
        // Type, size mode and offset are set before the starting region, so they are in force when
        // the region under test arrives.
        sprite.spriteType(c.type);
        sprite.customSize(c.customSize);
        sprite.useTextureOffset(c.useTextureOffset);
        sprite.textureInfo(c.from);
        sprite.updateFlags(F::None);
        // Taking the starting region has already refreshed the material once, so the counter goes
        // back to zero along with the bits.
        sprite.materialUpdates = 0;
        t.clearLogs();
        sprite.textureInfo(c.to);
        EXPECT_EQ(sprite.textureInfo(), c.to);
        EXPECT_EQ(sprite.updateFlags(), c.bits);
        EXPECT_EQ(sprite.materialUpdates, c.materialUpdates);
        // A region without a texture is reported but still assigned, as the check on textureInfo
        // above shows.
        EXPECT_EQ(t.logged("invalid textureInfo"), c.to == &noTexture);
    }
}

TEST_F(SpriteTest, TheSameRegionAgainRecountsATiledSprite) {
    qzTextureInfo region;
    setUp(region, &atlas, 100, 100);
    auto& sprite = newSprite(false);
    sprite.spriteType(qzSpriteType::Tiled);
    sprite.textureInfo(&region);
    EXPECT_EQ(sprite.vertexCount(), 4);
    sprite.width(250); // outside a layer the count waits
    EXPECT_EQ(sprite.vertexCount(), 4);
    // The pointer is the same, yet it must not be skipped: this call brings the count up to date
    // with the new width. A width of 250 over a 100 wide region gives three tiles, hence 12
    // vertices and 18 indices.
    sprite.textureInfo(&region);
    EXPECT_EQ(sprite.vertexCount(), 12);
    EXPECT_EQ(sprite.indexCount(), 18);
}

TEST_F(SpriteTest, TheRegionSetterShowsAndHidesAnEnabledSprite) {
    qzTextureInfo region;
    setUp(region, &atlas, 100, 50);
    auto& sprite = newSprite(true);
    sprite.textureInfo(&region);
    sprite.textureInfo(nullptr);
    sprite.textureInfo(nullptr); // no region to hide any more
    // Three setter calls but two entries: the second null finds no region and calls nothing.
    ASSERT_EQ(sprite.calls.size(), 2u);
    EXPECT_EQ(sprite.calls[0].what, "Show");
    EXPECT_EQ(sprite.calls[1].what, "Hide");
    EXPECT_TRUE(sprite.calls[1].hadRegion); // hidden before the region goes

    sprite.calls.clear();
    sprite.setEnabled(false);
    // Cleared again because disabling can record a Hide of its own, which would hide what the
    // region setter does on a disabled sprite.
    sprite.calls.clear();
    sprite.textureInfo(&region);
    sprite.textureInfo(nullptr);
    EXPECT_TRUE(sprite.calls.empty());
}

// ---- counts and buffers

TEST_F(SpriteTest, CountsAreFixedOnJoiningAndResizedOnlyWhenTheyChange) {
    auto& sprite = newSprite(true);
    // -1 marks counts that have not been worked out yet. Joining a layer replaces them with real
    // ones, here one quad with 4 vertices and 6 indices, even though the sprite has no region.
    EXPECT_EQ(sprite.vertexCount(), -1);
    EXPECT_EQ(sprite.indexCount(), -1);
    sprite.OnPreAddToLayer();
    EXPECT_EQ(sprite.vertexCount(), 4);
    EXPECT_EQ(sprite.indexCount(), 6);
    sprite.UpdateBufferSize();
    EXPECT_TRUE(sprite.resizes.empty());

    auto& outside = t.world().createObject("outside").addComponent<LayeredSprite>();
    outside.layered = false;
    outside.spriteType(qzSpriteType::Sliced);
    // Outside a layer the counts are still worked out, but there are no slots to resize, so no
    // request is made.
    outside.UpdateBufferSize();
    EXPECT_EQ(outside.vertexCount(), 16);
    EXPECT_EQ(outside.indexCount(), 54);
    EXPECT_TRUE(outside.resizes.empty());
}

// Adds a 100 × 50 sprite that already belongs to a layer, and lists with room for three quads of
// which it owns the middle one. Filler values in the neighbouring slots reveal writes that go
// outside its own range.
class SpriteBuffersTest : public SpriteTest {
protected:
    qzTextureInfo region;
    // Points at the component on the fixture's object and is not owned here. It is set in SetUp
    // and valid for the whole test.
    LayeredSprite* sprite = nullptr;
    qzList<Vec3> vertices;
    qzList<Vec2> uvs;
    qzList<engine::Color32> colors;
    qzList<int> indices;
    // Filler values that no test produces as a real result, so a slot that still holds one was not
    // written.
    const engine::Color32 kUnwrittenColor{1, 2, 3, 4};
    const Vec3 kUnwrittenVertex{999, 999, 999};

    // The sprite sits in slots 4… and 6… of lists that hold a neighbour on each side.
    void SetUp() override {
        setUp(region, &atlas, 100, 50);
        sprite = &newSprite(true);
        // Puts the local rectangle at (0, 0) to (100, 50), so world corners are simply the
        // position plus the size.
        sprite->anchor(Anchor::BotLeft);
        sprite->textureInfo(&region);
        // Fixes the counts at 4 and 6, so with the starts below the sprite owns vertex slots 4 to
        // 7 and index slots 6 to 11.
        sprite->OnPreAddToLayer();
        sprite->vb = 4;
        sprite->ib = 6;
        // Moved after joining, so a test that expects a full rebuild in world space calls
        // UpdateTransform first.
        object.transform().setLocalPosition({30, 40, 0});
        vertices.AddRange(12);
        uvs.AddRange(12);
        colors.AddRange(12);
        indices.AddRange(18);
        std::fill_n(vertices.buffer.data(), 12, kUnwrittenVertex);
        std::fill_n(colors.buffer.data(), 12, kUnwrittenColor);
        std::fill_n(indices.buffer.data(), 18, -1);
    }
    // Copies just the 18 slots in use, so a test can compare the whole list, neighbours included,
    // in one check.
    std::vector<int> indexList() const { return {indices.buffer.begin(), indices.buffer.begin() + 18}; }
};

TEST_F(SpriteBuffersTest, BuildsInWorldSpaceOnItsOwnSlotsAndClearsTheBits) {
    // Refreshes the cached matrix from the position set in SetUp. Vertices are built from that
    // cache, so this must come before UpdateBuffers.
    sprite->UpdateTransform();
    t.clearLogs();
    const qzUpdateFlags written = sprite->UpdateBuffers(vertices, uvs, &colors, &indices);
    // The answer is the set of bits that were handled, and those bits are then cleared on the
    // sprite, which makes the second call below do nothing.
    EXPECT_EQ(written, F::All);
    EXPECT_EQ(sprite->updateFlags(), F::None);
    EXPECT_TRUE(t.logged("UpdateBuffers"));
    EXPECT_TRUE(near(vertices.buffer[4], {30, 40, 0}));
    // Slot 6 is the sprite's third corner, the top right one: (30 + 100, 40 + 50) = (130, 90).
    EXPECT_TRUE(near(vertices.buffer[6], {130, 90, 0}));
    EXPECT_EQ(vertices.buffer[3], kUnwrittenVertex);
    EXPECT_EQ(vertices.buffer[8], kUnwrittenVertex);
    // The quad's own pattern 0, 1, 2, 2, 3, 0 is shifted by the first vertex slot 4 to 4, 5, 6, 6,
    // 7, 4. Without that shift the triangles would use a neighbour's vertices.
    EXPECT_EQ(indexList(),
              (std::vector<int>{-1, -1, -1, -1, -1, -1, 4, 5, 6, 6, 7, 4, -1, -1, -1, -1, -1, -1}));

    // Nothing pending: nothing is written and nothing answered.
    std::fill_n(vertices.buffer.data(), 12, kUnwrittenVertex);
    EXPECT_EQ(sprite->UpdateBuffers(vertices, uvs, &colors, &indices), F::None);
    EXPECT_EQ(vertices.buffer[4], kUnwrittenVertex);
}

TEST_F(SpriteBuffersTest, ColoursCarryTheLayersAlphaIntoTheSpritesSlotsOnly) {
    sprite->alpha = 0.5f;
    sprite->color({1, 0.5f, 0, 0.8f});
    // Assigning replaces the pending bits instead of adding to them, so of the full set left from
    // creation only Color remains.
    sprite->updateFlags(F::Color);
    EXPECT_EQ(sprite->UpdateBuffers(vertices, uvs, &colors, &indices), F::Color);
    // The layer's alpha multiplies the sprite's own, 0.8 × 0.5 = 0.4, and leaves red, green and
    // blue as they are.
    const engine::Color32 expected = engine::toColor32({1, 0.5f, 0, 0.4f});
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(colors.buffer[i], (i >= 4 && i < 8) ? expected : kUnwrittenColor) << i;
    EXPECT_EQ(vertices.buffer[4], kUnwrittenVertex); // a colour change never touches positions

    // Without the Color bit the colours stay.
    std::fill_n(colors.buffer.data(), 12, kUnwrittenColor);
    sprite->updateFlags(F::Vertex);
    sprite->UpdateBuffers(vertices, uvs, &colors, &indices);
    EXPECT_EQ(colors.buffer[4], kUnwrittenColor);
}

TEST_F(SpriteBuffersTest, WithoutARegionItsTrianglesCollapseOntoItsPosition) {
    sprite->textureInfo(nullptr);
    ASSERT_EQ(sprite->calls.back().what, "Hide");
    // The slots stay reserved when the region goes, so old triangles would still be drawn.
    // Pointing the six indices at slot 4 gives them no area. Just Vertex and Index are answered
    // although more bits were pending, and those are cleared too.
    EXPECT_EQ(sprite->UpdateBuffers(vertices, uvs, &colors, &indices), F::Vertex | F::Index);
    EXPECT_EQ(sprite->updateFlags(), F::None);
    // UpdateTransform is not called in this test, so the position must be right without it.
    EXPECT_TRUE(near(vertices.buffer[4], {30, 40, 0}));
    EXPECT_EQ(indexList(),
              (std::vector<int>{-1, -1, -1, -1, -1, -1, 4, 4, 4, 4, 4, 4, -1, -1, -1, -1, -1, -1}));

    // Without an index list every vertex slot takes the position.
    sprite->updateFlags(F::Color);
    std::fill_n(vertices.buffer.data(), 12, kUnwrittenVertex);
    // The indices cannot be redirected here, so the four vertices are moved onto one point
    // instead, which flattens the triangles whatever the indices say. A pending Color bit is
    // enough to cause this, and the answer names only Vertex.
    EXPECT_EQ(sprite->UpdateBuffers(vertices, uvs, &colors, nullptr), F::Vertex);
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(vertices.buffer[i] == Vec3(30, 40, 0), i >= 4 && i < 8) << i;

    // With no bit set nothing moves.
    std::fill_n(vertices.buffer.data(), 12, kUnwrittenVertex);
    EXPECT_EQ(sprite->UpdateBuffers(vertices, uvs, &colors, &indices), F::None);
    EXPECT_EQ(vertices.buffer[4], kUnwrittenVertex);
}

TEST_F(SpriteBuffersTest, VertexQueriesNeedARegionAndALayer) {
    sprite->spriteType(qzSpriteType::Sliced);
    const auto local = sprite->GetVertices(Space::Self);
    // The vertices run from the bottom left corner at index 0 to the top right at index 15. The
    // query returns the full sliced grid although UpdateBuffers was never called.
    ASSERT_EQ(local.size(), 16u);
    EXPECT_TRUE(near(local[0], {0, 0, 0}));
    EXPECT_TRUE(near(local[15], {100, 50, 0}));
    EXPECT_EQ(sprite->vertexCount(), 16);

    sprite->layered = false;
    EXPECT_TRUE(sprite->GetVertices(Space::Self).empty());
    // Back in the layer, so that the missing region is the only reason for the empty answer below.
    sprite->layered = true;
    sprite->textureInfo(nullptr);
    EXPECT_TRUE(sprite->GetVertices(Space::Self).empty());
}

TEST_F(SpriteTest, ScaleQueriesReadTheLocalScaleOrTheCachedMatrix) {
    auto& sprite = newSprite(true);
    object.transform().setLocalScale({2, 3, 1});
    // The local scale is read live, so no UpdateTransform is needed before these two checks.
    EXPECT_FLOAT_EQ(sprite.GetScaleX(Space::Self), 2);
    EXPECT_FLOAT_EQ(sprite.GetScaleY(Space::Self), 3);
    sprite.UpdateTransform();
    object.transform().setLocalScale({5, 5, 1}); // not looked at yet
    // The world scale comes from the matrix cached by the last UpdateTransform, so it stays at 2
    // and 3 until the next one.
    EXPECT_FLOAT_EQ(sprite.GetScaleX(Space::World), 2);
    EXPECT_FLOAT_EQ(sprite.GetScaleY(Space::World), 3);

    sprite.updateFlags(F::None);
    sprite.UpdateTransform();
    // A changed matrix marks the vertices for a rebuild, since they are stored in world space. An
    // unchanged one marks nothing, so a sprite that stands still costs no rebuild.
    EXPECT_EQ(sprite.updateFlags(), F::Vertex);
    EXPECT_FLOAT_EQ(sprite.GetScaleX(Space::World), 5);
    sprite.updateFlags(F::None);
    sprite.UpdateTransform(); // unchanged since
    EXPECT_EQ(sprite.updateFlags(), F::None);
}

// ---- factories

TEST_F(SpriteTest, FactoriesSetTheSpriteUpThroughItsSetters) {
    qzTextureInfo region;
    setUp(region, &atlas, 100, 50);
    qzSprite& simple = Detail::qzSpriteUtility::NewSimpleSprite(object, &region, 30, 20, {1, 0, 0, 1});
    EXPECT_EQ(simple.shader(), engine::findShader("qz2D/Alpha Blended"));
    EXPECT_EQ(simple.spriteType(), qzSpriteType::Simple);
    EXPECT_EQ(simple.textureInfo(), &region);
    // The size passed in, 30 × 20, differs from the region's 100 × 50, so the factory's width and
    // height must have switched custom size on.
    EXPECT_TRUE(simple.customSize());
    EXPECT_EQ(simple.width(), 30);
    EXPECT_EQ(simple.height(), 20);
    EXPECT_EQ(simple.color(), (Color{1, 0, 0, 1}));

    qzSprite& sliced =
        Detail::qzSpriteUtility::NewSlicedSprite(object, &region, 1, 2, 3, 4, 60, 40, Color::white(), true);
    // Both names refer to one component, so the sliced setup overwrites what the simple one left,
    // for instance the width of 30 with 60.
    EXPECT_EQ(&sliced, &simple); // the sprite already on the object
    EXPECT_EQ(sliced.spriteType(), qzSpriteType::Sliced);
    EXPECT_TRUE(sliced.borderOnly());
    EXPECT_TRUE(sliced.customBorderSize());
    // The four border arguments begin with the left border and end with the bottom one.
    EXPECT_EQ(sliced.leftBorderSize(), 1);
    EXPECT_EQ(sliced.bottomBorderSize(), 4);
    EXPECT_EQ(sliced.width(), 60);
}

// ---- material table key

TEST(MaterialTableKey, KeysNameTheSameObjectsOrAreDifferent) {
    engine::Shader shader("key shader");
    engine::Texture2D texture(4, 4, "key texture");
    engine::Texture2D other(4, 4, "other texture");
    engine::Material material(&shader);
    // With its main texture set, the material names the same shader and texture as the pair below,
    // so both ways of building a key must give equal keys.
    material.setMainTexture(&texture);

    const MaterialTableKey fromPair(&shader, &texture);
    const MaterialTableKey fromMaterial(material);
    // One type does both jobs a hash table needs: called with two keys it compares them, called
    // with one it returns the hash.
    const MaterialTableKey::Comparer comparer;
    EXPECT_TRUE(comparer(fromPair, fromMaterial));
    EXPECT_TRUE(comparer(fromMaterial, fromPair));
    // Equal keys must have equal hashes, or the table could search the wrong bucket and miss an
    // entry stored through the other constructor.
    EXPECT_EQ(comparer(fromPair), comparer(fromMaterial));
    EXPECT_FALSE(comparer(fromPair, MaterialTableKey(&shader, &other)));
    EXPECT_FALSE(comparer(fromPair, MaterialTableKey(&shader, nullptr)));

    // A null texture is allowed in a key and adds nothing to the hash, which is then just the
    // shader's instance id.
    EXPECT_EQ(comparer(MaterialTableKey(&shader, nullptr)), std::size_t(shader.instanceId()));

    // The comparer is passed twice, first as the hash and then as the equality test.
    std::unordered_map<MaterialTableKey, int, MaterialTableKey::Comparer, MaterialTableKey::Comparer> table;
    table[fromPair] = 7;
    table[MaterialTableKey(&shader, &other)] = 8;
    // Stored under the key made from the pair and found with the key made from the material. The
    // second entry shares the shader but has another texture, so it stays separate and the size is
    // 2.
    EXPECT_EQ(table.at(fromMaterial), 7);
    EXPECT_EQ(table.size(), 2u);
}

} // namespace
} // namespace qz2D
