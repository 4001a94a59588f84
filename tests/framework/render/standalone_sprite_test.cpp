// Stand-alone sprites: the mesh each one owns, local-space building, uploads of only the flagged arrays,
// pending bits while hidden or disabled, the outline copies, the renderer following show and hide, region
// and atlas changes with their log lines, slot counts per type, size changes, vertex queries, destruction.
#include "framework/render/qz2DRenderer.h"
#include "framework/render/qz3DSprite.h"
#include "framework/render/qzAtlas.h"
#include "framework/render/qzTextureInfo.h"
#include "platform/engine/Log.h"
#include "platform/engine/Mesh.h"
#include "platform/engine/MeshRenderer.h"
#include "platform/engine/Object.h"
#include "platform/engine/Shader.h"
#include "platform/engine/Texture2D.h"
#include "platform/engine/testkit/Near.h"
#include "platform/engine/testkit/TestKit.h"

#include <array>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace qz2D {
namespace {

using engine::Color;
using engine::Color32;
using engine::MeshArrays;
using engine::Vec2;
using engine::Vec3;
using F = qzUpdateFlags;

// One texel is 1/256, about 0.0039, across the atlas texture and 1/128 up it, so this tolerance
// still catches a texture coordinate that is off by a single texel.
constexpr float kEps = 1e-4f;

using engine::testkit::near;

// The corners of a w × h quad anchored at its bottom left, in corner order.
std::array<Vec3, 4> quad(float w, float h, Vec2 at = {0, 0}) {
    // Bottom left, top left, top right, bottom right. Index 2 is therefore the corner that carries
    // both width and height, which is why the size checks further down read vertex 2 alone.
    return {Vec3{at.x, at.y, 0}, Vec3{at.x, at.y + h, 0}, Vec3{at.x + w, at.y + h, 0},
            Vec3{at.x + w, at.y, 0}};
}

// Each test gets a fresh world, one empty object and three regions on a shared 256 × 128 texture.
// The regions start without an atlas; a test that needs one links it itself. Tests reach the
// sprite's output through meshOf() and rendererOf(), mostly after t.step() has run a frame.
class StandaloneSpriteTest : public ::testing::Test {
protected:
    // Must stay declared before the object reference below, which is initialised from this world.
    engine::testkit::TestWorld t;
    engine::Texture2D atlasTexture{256, 128, "atlas"};
    qzTextureInfo region{"region"}; // 100 × 50 at (10, 20)
    qzTextureInfo small{"small"};   // 10 × 10 at (200, 100)
    // Same size and texture as the first region, so switching between the two changes nothing but
    // the texture coordinates.
    qzTextureInfo twin{"twin"};     // 100 × 50 at (120, 20)
    engine::Object& object = t.world().createObject("sprite");

    void SetUp() override {
        setUp(region, 10, 20, 100, 50);
        setUp(small, 200, 100, 10, 10);
        setUp(twin, 120, 20, 100, 50);
    }
    // The raw size is set equal to the packed size, so no test here sees a difference between the
    // two unless it changes one afterwards.
    void setUp(qzTextureInfo& r, int x, int y, int w, int h) {
        r.texture = &atlasTexture;
        r.x = x;
        r.y = y;
        r.width = r.rawWidth = w;
        r.height = r.rawHeight = h;
    }
    // A sprite drawing `r` anchored at its bottom left, built once.
    qz3DSprite& built(qzTextureInfo& r) {
        // The sprite goes on the fixture's own object, so rendererOf() refers to it. The
        // bottom-left anchor puts that corner at the local origin, which makes the expected
        // vertices simply quad(width, height).
        auto& s = object.addComponent<qz3DSprite>();
        s.anchor(Anchor::BotLeft);
        s.textureInfo(&r);
        t.step();
        return s;
    }
    engine::Mesh& meshOf(qz3DSprite& s) {
        engine::Mesh* m = s.mesh();
        EXPECT_NE(m, nullptr);
        return *m;
    }
    engine::MeshRenderer& rendererOf() { return *object.getComponent<engine::MeshRenderer>(); }
};

// Neither a region nor a frame is needed: the mesh, its filter and the renderer must all exist as
// soon as the component has been added.
TEST_F(StandaloneSpriteTest, CreationGivesTheSpriteItsOwnDynamicMesh) {
    auto& s = object.addComponent<qz3DSprite>();
    auto* filter = object.getComponent<engine::MeshFilter>();
    ASSERT_NE(filter, nullptr);
    ASSERT_NE(object.getComponent<engine::MeshRenderer>(), nullptr);
    engine::Mesh* m = s.mesh();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(filter->sharedMesh.get(), m);
    EXPECT_EQ(m->name(), "qz2D Mesh");
    EXPECT_EQ(m->hideFlags(), engine::HideFlags::DontSave);
    EXPECT_TRUE(m->isDynamic());
    // Two sprites never share a mesh.
    auto& other = t.world().createObject("other").addComponent<qz3DSprite>();
    EXPECT_NE(other.mesh(), m);
}

TEST_F(StandaloneSpriteTest, BuildsInLocalSpaceWhereverTheObjectIs) {
    // Position, rotation and scale are all far from neutral, so a build that baked any of them
    // into the vertices would miss the plain 100 × 50 corners expected below.
    object.transform().setPosition({30, -40, 5});
    object.transform().setLocalEulerAngles({0, 0, 30});
    object.transform().setLocalScale({2, 3, 1});
    auto& s = object.addComponent<qz3DSprite>();
    s.anchor(Anchor::BotLeft);
    s.color({1, 0, 0, 0.5f});
    s.textureInfo(&region);
    t.step();

    engine::Mesh& m = meshOf(s);
    const auto corners = quad(100, 50);
    ASSERT_EQ(m.vertexCount(), 4u);
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(near(m.vertices()[i], corners[i])) << i;
    // The two triangles share the diagonal from corner 0 to corner 2. Copying into a vector lets
    // the whole index list be compared at once.
    const std::vector<std::uint32_t> triangles(m.triangles().begin(), m.triangles().end());
    EXPECT_EQ(triangles, (std::vector<std::uint32_t>{0, 1, 2, 2, 3, 0}));
    // The region's texels of the 256 × 128 texture, corner by corner.
    const float uL = 10 / 256.0f, uR = 110 / 256.0f, vB = 20 / 128.0f, vT = 70 / 128.0f;
    // Same corner order as quad(), so index i names the same corner in both arrays. The values are
    // u from 0.039 to 0.430 and v from 0.156 to 0.547.
    const std::array<Vec2, 4> uv = {Vec2{uL, vB}, Vec2{uL, vT}, Vec2{uR, vT}, Vec2{uR, vB}};
    ASSERT_EQ(m.uv().size(), 4u);
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(m.uv()[i].x, uv[i].x, kEps) << i;
        EXPECT_NEAR(m.uv()[i].y, uv[i].y, kEps) << i;
    }
    // The alpha of 0.5 becomes 127.5 of 255 and is expected to round up to 128.
    ASSERT_EQ(m.colors().size(), 4u);
    for (const Color32& c : m.colors())
        EXPECT_EQ(c, (Color32{255, 0, 0, 128}));
    EXPECT_TRUE(rendererOf().enabled());
    EXPECT_EQ(rendererOf().sharedMaterial.get(), s.material());
}

// Each case builds a sprite once, clears the mesh's dirty mask, makes one change and runs one more
// frame. What the mask then holds is exactly what that change caused to be uploaded.
TEST_F(StandaloneSpriteTest, UploadsOnlyTheArraysAChangeNeeds) {
    struct Case {
        const char* what;
        std::function<void(qz3DSprite&)> change;
        // Compared for equality, so uploading an array too many fails a case just as leaving one
        // out does.
        MeshArrays uploaded;
    };
    const std::vector<Case> cases = {
        {"nothing", [](qz3DSprite&) {}, MeshArrays::None},
        {"moving the object",
         [](qz3DSprite& s) {
             s.transform().setPosition({5, 5, 5});
         },
         MeshArrays::None},
        {"colour",
         [](qz3DSprite& s) {
             s.color({0, 1, 0, 1});
         },
         MeshArrays::Colors},
        {"width", [](qz3DSprite& s) { s.width(64); }, MeshArrays::Positions},
        {"another region of the same size and texture", [this](qz3DSprite& s) { s.textureInfo(&twin); },
         MeshArrays::UVs},
        {"type", [](qz3DSprite& s) { s.spriteType(qzSpriteType::Sliced); }, MeshArrays::All},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::Object& o = t.world().createObject(c.what);
        auto& s = o.addComponent<qz3DSprite>();
        s.textureInfo(&region);
        t.step();
        engine::Mesh& m = meshOf(s);
        // The first build has written the arrays as well; without this reset its marks would hide
        // what the change alone uploads.
        m.clearDirty();
        c.change(s);
        t.step();
        EXPECT_EQ(m.dirty(), c.uploaded);
        // The frame must also use up the pending bits, or the same arrays would be uploaded again
        // on the next one.
        EXPECT_EQ(s.updateFlags(), F::None);
        t.world().destroyImmediate(o);
    }
}

TEST_F(StandaloneSpriteTest, AHiddenOrDisabledSpriteKeepsItsBitsUntilItShowsAgain) {
    auto& s = built(region);
    engine::Mesh& m = meshOf(s);
    // Works as a marker only because a new sprite's colour is not red; the checks for "not yet
    // uploaded" depend on that.
    const Color32 red{255, 0, 0, 255};

    s.setEnabled(false);
    s.color({1, 0, 0, 1});
    t.step();
    EXPECT_NE(m.colors()[0], red);
    // The setter records the change even while the sprite is disabled, and the frame neither
    // uploads it nor drops the bit.
    EXPECT_EQ(s.updateFlags(), F::Color);

    s.setEnabled(true);
    s.textureInfo(nullptr); // enabled but without a region: not visible
    t.step();
    EXPECT_NE(m.colors()[0], red);
    // Only the colour bit is tested here, since enabling the sprite and taking its region away may
    // leave other bits pending too.
    EXPECT_TRUE(has(s.updateFlags(), F::Color));

    // With a region the sprite is visible again, so the next frame uploads the colour that was set
    // two steps earlier.
    s.textureInfo(&region);
    t.step();
    EXPECT_EQ(m.colors()[0], red);
    EXPECT_EQ(s.updateFlags(), F::None);
}

TEST_F(StandaloneSpriteTest, QZMeshUpdateShowsAChangeAtOnce) {
    auto& s = built(region);
    s.width(20);
    // No frame runs in this test after the width change: the call itself must rebuild the mesh and
    // clear the bits. The height stays at the region's 50, hence the corner at (20, 50).
    s.QZMeshUpdate();
    EXPECT_TRUE(near(meshOf(s).vertices()[2], {20, 50, 0}));
    EXPECT_EQ(s.updateFlags(), F::None);
}

// The outline adds eight quads to the sprite's own, giving 9 × 4 = 36 vertices and 9 × 6 = 54
// indices. The sprite takes the last slot, vertices 32 to 35, so that it is drawn over the copies.
TEST_F(StandaloneSpriteTest, OutlineDrawsEightShiftedCopiesThenTheSprite) {
    auto& s = object.addComponent<qz3DSprite>();
    s.anchor(Anchor::BotLeft);
    s.textureInfo(&small);
    s.color({1, 1, 1, 1});
    s.useOutline(true);
    s.outlineWidth(2);
    s.outlineColor({0, 0, 1, 1});
    t.step();

    // Directions 0…7: up, up-right, right, down-right, down, down-left, left, up-left.
    const std::array<Vec2, 8> directions = {Vec2{0, 1}, {1, 1},   {1, 0},  {1, -1},
                                            {0, -1},    {-1, -1}, {-1, 0}, {-1, 1}};
    // Run once after the first build and again after the outline changes. An ASSERT that fails in
    // here leaves only the lambda, and the test goes on with its next step.
    auto check = [&](float width, Color32 outline) {
        engine::Mesh& m = meshOf(s);
        ASSERT_EQ(m.vertexCount(), 36u);
        ASSERT_EQ(m.indexCount(), 54u);
        ASSERT_EQ(m.colors().size(), 36u);
        const auto base = quad(10, 10);
        for (int copy = 0; copy < 9; ++copy) {
            SCOPED_TRACE(copy);
            // Diagonal copies move by the full width on both axes: with width 2, copy 1 shifts by
            // (2, 2), not by a vector of length 2. This is what fills the corners of the ring.
            const Vec2 shift = copy < 8 ? directions[copy] * width : Vec2{0, 0};
            for (int v = 0; v < 4; ++v) {
                EXPECT_TRUE(near(m.vertices()[copy * 4 + v], base[v] + Vec3(shift, 0)));
                EXPECT_EQ(m.colors()[copy * 4 + v], copy < 8 ? outline : (Color32{255, 255, 255, 255}));
                // The copies show the same texels as the sprite and differ only in position and
                // colour.
                EXPECT_EQ(m.uv()[copy * 4 + v], m.uv()[32 + v]);
            }
            // Each copy draws its own four vertices; the sprite itself comes last.
            const std::array<std::uint32_t, 6> corners = {0, 1, 2, 2, 3, 0};
            // The corner pattern is offset by four per copy, so copy 3 uses 12, 13, 14, 14, 15,
            // 12.
            for (int i = 0; i < 6; ++i)
                EXPECT_EQ(m.triangles()[copy * 6 + i], corners[i] + 4u * copy);
        }
    };
    check(2, {0, 0, 255, 255});

    s.outlineWidth(3);
    s.outlineColor({1, 0, 0, 1});
    t.step();
    check(3, {255, 0, 0, 255});

    // Turning the outline off must shrink the mesh back to one quad, not leave the copies'
    // vertices or indices behind.
    s.useOutline(false);
    t.step();
    EXPECT_EQ(meshOf(s).vertexCount(), 4u);
    EXPECT_EQ(meshOf(s).indexCount(), 6u);
}

// Apart from the one frame in the middle, the checks follow straight after the setters: the
// renderer must switch at once, not on the next build.
TEST_F(StandaloneSpriteTest, TheRendererFollowsShowingAndHiding) {
    auto& s = built(region);
    engine::MeshRenderer& r = rendererOf();
    EXPECT_TRUE(r.enabled());

    s.setEnabled(false);
    EXPECT_FALSE(r.enabled());
    s.setEnabled(true);
    EXPECT_TRUE(r.enabled());

    s.textureInfo(nullptr);
    EXPECT_FALSE(r.enabled());
    // Enabled again without a region, it must not show the picture its mesh still holds.
    s.setEnabled(false);
    s.setEnabled(true);
    // The frame makes sure that the regular update does not turn the renderer back on either.
    t.step();
    EXPECT_FALSE(r.enabled());

    s.textureInfo(&region);
    EXPECT_TRUE(r.enabled());
}

TEST_F(StandaloneSpriteTest, TextureSizeFollowsTheRegionSetter) {
    struct Case {
        const char* what;
        bool enabled;
        // Whether a region was set before the tested call; it is always given while the sprite is
        // still enabled.
        bool hadRegion;
        qzTextureInfo* value;
        Vec2 size;
        bool rendererEnabled; // afterwards
    };
    // Clearing the region depends on the state. A disabled sprite drops its size to 0 × 0, while
    // an enabled one keeps 100 × 50 and only hides its renderer. Clearing when there was no region
    // leaves the renderer as it was, still enabled.
    const std::vector<Case> cases = {
        {"region while enabled", true, false, &small, {10, 10}, true},
        {"region while disabled", false, true, &small, {10, 10}, false},
        {"none while disabled", false, true, nullptr, {0, 0}, false},
        {"none without a region", true, false, nullptr, {0, 0}, true},
        {"none over a region while enabled", true, true, nullptr, {100, 50}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::Object& o = t.world().createObject(c.what);
        auto& s = o.addComponent<qz3DSprite>();
        if (c.hadRegion)
            s.textureInfo(&region);
        // Comes after the first region and before the tested setter, so that only the second call
        // meets the disabled state.
        s.setEnabled(c.enabled);
        s.textureInfo(c.value);
        EXPECT_EQ(s.textureSize(), c.size);
        EXPECT_EQ(s.textureInfo(), c.value);
        EXPECT_EQ(o.getComponent<engine::MeshRenderer>()->enabled(), c.rendererEnabled);
    }
}

TEST_F(StandaloneSpriteTest, RegionsBringTheirAtlasAndNamesAreLookedUpInIt) {
    qzAtlas atlas{"atlas"};
    qzAtlas other{"other"};
    // Only this region points back to the atlas. The small one is listed in it but has no link of
    // its own, which the case of a region in no atlas relies on.
    region.atlas = &atlas;
    atlas.textureInfos = {&region, &small};
    auto& s = object.addComponent<qz3DSprite>();

    s.SetTextureInfoByAtlasName("region");
    EXPECT_TRUE(t.logged("atlas not found this!"));
    EXPECT_EQ(s.textureInfo(), nullptr);

    s.textureInfo(&region);
    EXPECT_EQ(s.atlas(), &atlas);
    // Passing null does not detach the sprite; the atlas it took from the region stays.
    s.atlas(nullptr);
    EXPECT_EQ(s.atlas(), &atlas);
    s.textureInfo(&small); // a region in no atlas leaves the atlas
    EXPECT_EQ(s.atlas(), &atlas);

    s.SetTextureInfoByAtlasName("region");
    EXPECT_EQ(s.textureInfo(), &region);
    s.SetTextureInfoByAtlasName("missing");
    EXPECT_TRUE(t.logged("qzTextureInfo not found this! missing/2"));
    EXPECT_EQ(s.textureInfo(), &region);

    // The other atlas holds no regions, so the lookup finds nothing and the sprite keeps the
    // region it had. A null atlas in the next call ends the same way.
    s.SetTextureInfoByAtlasName(&other, "small");
    EXPECT_EQ(s.textureInfo(), &region);
    s.SetTextureInfoByAtlasName(nullptr, "small");
    EXPECT_EQ(s.textureInfo(), &region);
    s.SetTextureInfoByAtlasName(&atlas, "small");
    EXPECT_EQ(s.textureInfo(), &small);
    // Failed lookups are reported as plain information, so no line in this test may be a warning
    // or an error.
    for (const engine::LogLine& line : t.logs())
        EXPECT_EQ(line.level, engine::LogLevel::Info) << line.text;
}

TEST_F(StandaloneSpriteTest, SlotsFollowTheTypeWithoutALayer) {
    struct Case {
        const char* what;
        std::function<void(qz3DSprite&)> set;
        std::size_t vertices;
        std::size_t indices;
    };
    // Sliced is a 4 × 4 grid of vertices with nine cells, 9 × 6 = 54 indices; border only leaves
    // out the centre cell, 48. Tiling 250 over a 100-wide region needs three tiles, the last one
    // cut: 12 vertices and 18 indices. With a spacing of 150 the second tile would start at 100 +
    // 150 = 250, the right edge, so one tile remains.
    const std::vector<Case> cases = {
        {"sliced", [](qz3DSprite& s) { s.spriteType(qzSpriteType::Sliced); }, 16, 54},
        {"sliced border only",
         [](qz3DSprite& s) {
             s.spriteType(qzSpriteType::Sliced);
             s.borderOnly(true);
         },
         16, 48},
        {"tiled 250 wide over 100",
         [](qz3DSprite& s) {
             s.spriteType(qzSpriteType::Tiled);
             s.width(250);
         },
         12, 18},
        {"tiled with spacing",
         [](qz3DSprite& s) {
             s.spriteType(qzSpriteType::Tiled);
             s.width(250);
             s.tiledSpacing({150, 0});
         },
         4, 6},
        {"back to simple",
         [](qz3DSprite& s) {
             s.spriteType(qzSpriteType::Sliced);
             s.spriteType(qzSpriteType::Simple);
         },
         4, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto& s = t.world().createObject(c.what).addComponent<qz3DSprite>();
        s.textureInfo(&region);
        t.step();
        c.set(s);
        t.step();
        // The sprite's own count and the mesh must agree, as the sprite reports the slots it
        // expects to fill.
        EXPECT_EQ(s.vertexCount(), int(c.vertices));
        EXPECT_EQ(meshOf(s).vertexCount(), c.vertices);
        EXPECT_EQ(meshOf(s).indexCount(), c.indices);
    }
}

TEST_F(StandaloneSpriteTest, DicedOverARegionWithoutDiceWarnsAndStillChangesType) {
    auto& s = built(region);
    s.spriteType(qzSpriteType::Diced);
    EXPECT_EQ(t.loggedCount("The texture info is not diced!"), 1u);
    // Unlike a failed name lookup, this message has to be logged as a problem.
    EXPECT_TRUE(t.loggedProblem("The texture info is not diced!"));
    EXPECT_EQ(s.spriteType(), qzSpriteType::Diced);
    t.step();
    // With no dice data in the region, the diced type comes out as a single quad.
    EXPECT_EQ(meshOf(s).vertexCount(), 4u);
}

TEST_F(StandaloneSpriteTest, TheMeshAlwaysShowsTheSizeTheSpriteReports) {
    struct Case {
        const char* what;
        std::function<void(qz3DSprite&)> change;
        Vec2 size;
    };
    // Setting a width leaves the other side at the region's 50. Switching custom size on uses the
    // stored size, 1 × 1 on a new sprite, and switching it off discards the width of 60 and
    // returns to 100 × 50.
    const std::vector<Case> cases = {
        {"width on a sprite without custom size keeps the height",
         [](qz3DSprite& s) { s.width(60); },
         {60, 50}},
        {"custom size on: the stored size", [](qz3DSprite& s) { s.customSize(true); }, {1, 1}},
        {"custom size off again: the region's size",
         [](qz3DSprite& s) {
             s.width(60);
             s.customSize(false);
         },
         {100, 50}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::Object& o = t.world().createObject(c.what);
        auto& s = o.addComponent<qz3DSprite>();
        s.anchor(Anchor::BotLeft);
        s.textureInfo(&region);
        t.step();
        c.change(s);
        t.step();
        EXPECT_EQ((Vec2{s.width(), s.height()}), c.size);
        // With the bottom-left anchor the top-right vertex equals the size, so this one corner
        // proves the mesh matches what the sprite reports.
        EXPECT_TRUE(near(meshOf(s).vertices()[2], {c.size.x, c.size.y, 0}));
    }
}

TEST_F(StandaloneSpriteTest, VertexQueriesUseTheObjectsCurrentPlacement) {
    auto& s = built(region);
    // Moved and scaled after the build with no frame in between, so a query that used stored world
    // positions would fail. The top-right corner (100, 50) must come out at x = 10 + 2 × 100 =
    // 210, y = 20 + 50 = 70.
    object.transform().setPosition({10, 20, 7});
    object.transform().setLocalScale({2, 1, 1});
    const auto local = quad(100, 50);

    const auto world = s.GetWorldVertices();
    ASSERT_EQ(world.size(), 4u);
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(near(world[i], object.transform().transformPoint(local[i]))) << i;

    // Built in world space the positions lie in the z = 0 plane.
    const auto flat = s.GetVertices(engine::Space::World);
    ASSERT_EQ(flat.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        const Vec3 p = object.transform().transformPoint(local[i]);
        EXPECT_TRUE(near(flat[i], {p.x, p.y, 0})) << i;
    }
    EXPECT_EQ(s.GetScaleX(engine::Space::World), 2.0f);
}

TEST_F(StandaloneSpriteTest, GetPixelsReadsTheRegionsBlock) {
    auto& s = object.addComponent<qz3DSprite>();
    EXPECT_TRUE(s.GetPixels().empty());
    small.rotated = true;
    // The size is given as displayed, 10 × 6, while a rotated region lies in the texture with its
    // sides swapped.
    small.height = 6; // stored 6 wide and 10 high
    atlasTexture.setPixel(200, 100, {1, 2, 3, 4});
    // The last texel of the stored block, at 200 + 5 and 100 + 9. Both orientations hold 60
    // pixels, so only this corner tells them apart: an unswapped block would end at (209, 105).
    atlasTexture.setPixel(205, 109, {5, 6, 7, 8});
    s.textureInfo(&small);
    const auto pixels = s.GetPixels();
    ASSERT_EQ(pixels.size(), 60u);
    EXPECT_EQ(pixels.front(), (Color32{1, 2, 3, 4}));
    EXPECT_EQ(pixels.back(), (Color32{5, 6, 7, 8}));
    EXPECT_TRUE(t.logged("6 : 10"));
}

TEST_F(StandaloneSpriteTest, TheMaterialFollowsTheShaderAndTexture) {
    auto& s = built(region);
    engine::Shader* vertexColor = engine::findShader("qz2D/Alpha Blended (Use Vertex Color)");
    ASSERT_NE(vertexColor, nullptr);
    // The pointers are compared, so the sprite must use the very material the renderer hands out
    // for this shader and texture, not an equal copy.
    EXPECT_EQ(rendererOf().sharedMaterial.get(), qz2DRenderer::GetMaterial(nullptr, &atlasTexture));
    // The new material is read without running a frame, so the setter must replace it at once,
    // keeping the texture.
    s.shader(vertexColor);
    engine::Material* m = rendererOf().sharedMaterial.get();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->shader(), vertexColor);
    EXPECT_EQ(m->mainTexture(), &atlasTexture);
}

TEST_F(StandaloneSpriteTest, ASpriteSetUpWhileItsObjectIsInactiveDrawsOnceActive) {
    // Type, region and width are all set while the object is inactive. Activating it must then
    // produce the material, the enabled renderer and the three tiles, 12 vertices, that 250 over
    // 100 needs.
    object.setActive(false);
    auto& s = object.addComponent<qz3DSprite>();
    s.spriteType(qzSpriteType::Tiled);
    s.textureInfo(&region);
    s.width(250);
    object.setActive(true);
    t.step();
    EXPECT_EQ(rendererOf().sharedMaterial.get(), qz2DRenderer::GetMaterial(nullptr, &atlasTexture));
    EXPECT_TRUE(rendererOf().enabled());
    EXPECT_EQ(meshOf(s).vertexCount(), 12u);
}

TEST_F(StandaloneSpriteTest, DestroyingTheSpriteDestroysItsMesh) {
    auto& s = built(region);
    // This reference does not keep the mesh alive: it turns false once the mesh is destroyed,
    // which lets the test look at it after the sprite has gone.
    engine::Ref<engine::Mesh> mesh = s.mesh();
    ASSERT_TRUE(mesh);
    t.world().destroyImmediate(s);
    EXPECT_FALSE(mesh);
    // The filter and renderer outlive the sprite, so both must have let go of what it gave them.
    EXPECT_EQ(object.getComponent<engine::MeshFilter>()->sharedMesh.get(), nullptr);
    EXPECT_EQ(rendererOf().sharedMaterial.get(), nullptr);
    t.step(); // the filter and renderer stay and draw nothing
}

} // namespace
} // namespace qz2D
