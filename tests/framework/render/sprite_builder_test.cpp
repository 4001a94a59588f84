// Sprite geometry: the simple quad (anchors, texture offset, custom size, offset, shear, world space),
// texture coordinates of unturned and turned regions, the update bits that gate each array, nine-slice
// grids, tiles with partial last tiles and the size cut, dice cells, slot counts and the trim offset.
#include "framework/render/detail/SpriteBuilder.h"
#include "framework/render/detail/qzISpriteExtends.h"
#include "framework/render/detail/qzSpriteUtility.h"
#include "framework/render/qzSprite.h"
#include "framework/render/qzTextureInfo.h"
#include "platform/engine/Texture2D.h"
#include "platform/engine/testkit/Near.h"
#include "platform/engine/testkit/TestKit.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace qz2D {
namespace {

using Detail::qzISpriteExtends;
using Detail::qzSpriteUtility;
using Detail::SpriteBuilder;
using engine::Space;
using engine::Vec2;
using engine::Vec3;

// Tests the geometry builders directly, without a layer or renderer. A test describes a region of
// a 100 × 100 texture, sets up the sprite, takes slot counts from it and lets a builder fill lists
// whose slots start with marker values. Slots that still hold the marker were not written, which
// is how the tests see skipped arrays and untouched neighbours. Corners are in the order
// bottom-left, top-left, top-right, bottom-right throughout, and each quad takes four vertices and
// six indices.
const Vec3 kUnwrittenVertex{999, 999, 999};
// The texture coordinates expected here lie between 0 and 1, so this marker cannot be mistaken for
// a result.
const Vec2 kUnwrittenUV{-7, -7};
// Vertex indices start at 0, so −1 marks a free slot without clashing with a real one.
constexpr int kUnwrittenIndex = -1;

using engine::testkit::near;

// Mesh lists with every slot marked unwritten, as a layer would hand them over.
struct Buffers {
    qzList<Vec3> vertices;
    qzList<Vec2> uvs;
    qzList<int> indices;

    // AddRange comes first because the fills write straight through the buffers' data and need the
    // slots to exist.
    Buffers(int vertexCount, int indexCount) {
        vertices.AddRange(vertexCount);
        uvs.AddRange(vertexCount);
        indices.AddRange(indexCount);
        std::fill_n(vertices.buffer.data(), vertexCount, kUnwrittenVertex);
        std::fill_n(uvs.buffer.data(), vertexCount, kUnwrittenUV);
        std::fill_n(indices.buffer.data(), indexCount, kUnwrittenIndex);
    }
    // Copies just Count entries, so spare room at the end of the buffer stays out of comparisons.
    std::vector<int> indexList() const {
        return {indices.buffer.begin(), indices.buffer.begin() + indices.Count};
    }
};

class SpriteBuilderTest : public ::testing::Test {
protected:
    // The order of these members matters: the object comes from the world and the sprite from the
    // object, and they are initialised from top to bottom.
    engine::testkit::TestWorld t;
    // With 100 texels a side, a texture coordinate is simply the pixel position divided by 100.
    engine::Texture2D texture{100, 100, "atlas"};
    qzTextureInfo region{"region"};
    engine::Object& object = t.world().createObject("sprite");
    qzSprite& sprite = object.addComponent<qzSprite>();

    // A w × h picture at (x, y) of the 100 × 100 texture, untrimmed.
    void setRegion(int w, int h, int x = 0, int y = 0) {
        // Sets the texture again on each call, so a test may null it in one case and go on.
        // Borders, trim, rotation and dice data are left as they were.
        region.texture = &texture;
        region.width = region.rawWidth = w;
        region.height = region.rawHeight = h;
        region.x = x;
        region.y = y;
        sprite.textureInfo(&region);
    }

    // The sprite's slots, the counts taken as a layer would.
    Buffers buffersForSprite() {
        // The counts depend on type, size, borders and dice data, so lists made here fit until one
        // of those changes.
        sprite.UpdateBufferSize();
        return Buffers(sprite.vertexCount(), sprite.indexCount());
    }

    void build(Buffers& b, Space space = Space::Self, int vb = 0, int ib = 0) {
        // The builders write an array only if its bit is set, so all bits go on first. Tests about
        // single bits therefore call the builders themselves instead of this helper.
        sprite.updateFlags(qzUpdateFlags::All);
        switch (sprite.spriteType()) {
        case qzSpriteType::Sliced:
            SpriteBuilder::SlicedUpdateBuffers(sprite, region, sprite.useTextureOffset(), space, b.vertices,
                                               b.uvs, &b.indices, vb, ib);
            break;
        case qzSpriteType::Tiled:
            SpriteBuilder::TiledUpdateBuffers(sprite, region, sprite.useTextureOffset(),
                                              sprite.tiledSpacing(), space, b.vertices, b.uvs, &b.indices, vb,
                                              ib);
            break;
        case qzSpriteType::Diced:
            SpriteBuilder::DicedUpdateBuffers(sprite, region, sprite.useTextureOffset(), space, b.vertices,
                                              b.uvs, &b.indices, vb, ib);
            break;
        // Simple sprites and unknown types both end up here and become one quad.
        default:
            SpriteBuilder::SimpleUpdateBuffers(sprite, region, sprite.useTextureOffset(), space, b.vertices,
                                               b.uvs, &b.indices, vb, ib);
        }
    }

    // The simple quad's corners in the sprite's own frame.
    std::vector<Vec3> simpleCorners(Space space = Space::Self) {
        // Goes straight to the vertex step, which leaves texture coordinates and indices out of
        // the test.
        Buffers b(4, 6);
        SpriteBuilder::SimpleUpdateVertexBuffer(sprite, region, sprite.useTextureOffset(), space, b.vertices,
                                                0);
        return {b.vertices.buffer.begin(), b.vertices.buffer.begin() + 4};
    }
};

void expectCorners(const std::vector<Vec3>& actual, const std::vector<Vec2>& expected) {
    // Stops before the loop if the lengths differ, as the loop indexes both lists by the expected
    // one.
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_TRUE(near(actual[i], Vec3(expected[i], 0))) << "corner " << i;
}

std::vector<Vec3> slotsOf(const qzList<Vec3>& list, int start, int count) {
    return {list.buffer.begin() + start, list.buffer.begin() + start + count};
}

// ---- the simple quad

TEST_F(SpriteBuilderTest, AnchorPutsItsPointOfTheRegionAtTheOrigin) {
    struct Case {
        Anchor anchor;
        std::vector<Vec2> corners; // bottom-left, top-left, top-right, bottom-right
    };
    const std::vector<Case> cases = {
        {Anchor::BotLeft, {{0, 0}, {0, 50}, {100, 50}, {100, 0}}},
        {Anchor::TopRight, {{-100, -50}, {-100, 0}, {0, 0}, {0, -50}}},
        {Anchor::TopLeft, {{0, -50}, {0, 0}, {100, 0}, {100, -50}}},
        {Anchor::MidCenter, {{-50, -25}, {-50, 25}, {50, 25}, {50, -25}}},
        {Anchor::BotCenter, {{-50, 0}, {-50, 50}, {50, 50}, {50, 0}}},
        {Anchor::MidRight, {{-100, -25}, {-100, 25}, {0, 25}, {0, -25}}},
        // The pivot (30, 10) is measured from the left edge and down from the top edge.
        {Anchor::Hotspot, {{-30, -40}, {-30, 10}, {70, 10}, {70, -40}}},
        {Anchor(42), {{-50, -25}, {-50, 25}, {50, 25}, {50, -25}}},
    };
    setRegion(100, 50);
    // For the hotspot the left edge is at −30 and the right at 100 − 30 = 70; the top is 10 above
    // the origin and the bottom at 10 − 50 = −40. The unknown anchor 42 is treated as the centre.
    region.center = {30, 10};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.anchor));
        sprite.anchor(c.anchor);
        expectCorners(simpleCorners(), c.corners);
    }
}

TEST_F(SpriteBuilderTest, TextureOffsetKeepsTheTrimmedPictureInItsPlace) {
    struct Case {
        Anchor anchor;
        std::vector<Vec2> corners;
    };
    // A 60 × 40 picture trimmed out of a 100 × 80 image at (10, 5).
    const std::vector<Case> cases = {
        {Anchor::MidCenter, {{-40, -35}, {-40, 5}, {20, 5}, {20, -35}}},
        {Anchor::BotLeft, {{10, 5}, {10, 45}, {70, 45}, {70, 5}}},
        // Pivot (50, 30) of the untrimmed image: L = 10 − 50, B = 5 − 80 + 30.
        {Anchor::Hotspot, {{-40, -45}, {-40, -5}, {20, -5}, {20, -45}}},
    };
    // The anchor applies to the untrimmed 100 × 80 image. Centred, that image starts at (−50,
    // −40), so the picture trimmed at (10, 5) starts at (−40, −35) and ends 60 × 40 further on at
    // (20, 5).
    setRegion(60, 40);
    region.rawWidth = 100;
    region.rawHeight = 80;
    region.trim = true;
    region.trim_x = 10;
    region.trim_y = 5;
    region.center = {50, 30};
    // Without this switch the quad would be anchored by its own 60 × 40 size.
    sprite.useTextureOffset(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.anchor));
        sprite.anchor(c.anchor);
        expectCorners(simpleCorners(), c.corners);
    }
}

TEST_F(SpriteBuilderTest, CustomSizeScalesTheQuadAndTheOffsetIsAddedAfter) {
    setRegion(100, 50);
    sprite.anchor(Anchor::MidCenter);
    sprite.customSize(true);
    sprite.width(200);
    sprite.height(100);
    sprite.offset({5, -3});
    // Centred, 200 × 100 spans −100 to 100 and −50 to 50. The offset is then added unscaled: −100
    // + 5 = −95 and −50 − 3 = −53. Scaled along with the quad, it would have moved by (10, −6).
    expectCorners(simpleCorners(), {{-95, -53}, {-95, 47}, {105, 47}, {105, -53}});
}

TEST_F(SpriteBuilderTest, ShearLeansFromTheUnscaledEdges) {
    struct Case {
        const char* what;
        Anchor anchor;
        Vec2 shear;
        Vec2 customSize; // (0, 0): the region's size
        float scaleY;    // the object's local y scale
        std::vector<Vec2> corners;
    };
    // The lean is shear × unscaled distance × object scale: 0.5 × 50 = 25 to the right at the top
    // edge, and 50 with a y scale of 2. About the centre, the edges at ±25 move by ±12.5, so −50
    // becomes −62.5 below and −37.5 above. A custom height of 100 still gives 25, since the
    // region's own height counts.
    const std::vector<Case> cases = {
        {"x shear moves the top right",
         Anchor::BotLeft,
         {0.5f, 0},
         {0, 0},
         1,
         {{0, 0}, {25, 50}, {125, 50}, {100, 0}}},
        {"y shear lifts the right side",
         Anchor::BotLeft,
         {0, 0.2f},
         {0, 0},
         1,
         {{0, 0}, {0, 50}, {100, 70}, {100, 20}}},
        {"about the centre",
         Anchor::MidCenter,
         {0.5f, 0},
         {0, 0},
         1,
         {{-62.5f, -25}, {-37.5f, 25}, {62.5f, 25}, {37.5f, -25}}},
        {"times the y scale", Anchor::BotLeft, {0.5f, 0}, {0, 0}, 2, {{0, 0}, {50, 50}, {150, 50}, {100, 0}}},
        {"custom size does not scale the lean",
         Anchor::BotLeft,
         {0.5f, 0},
         {200, 100},
         1,
         {{0, 0}, {25, 100}, {225, 100}, {200, 0}}},
    };
    setRegion(100, 50);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sprite.anchor(c.anchor);
        sprite.shear(c.shear);
        // Each round sets the switch again, so the custom size of one case does not reach the
        // next.
        sprite.customSize(c.customSize != Vec2(0, 0));
        if (sprite.customSize()) {
            sprite.width(c.customSize.x);
            sprite.height(c.customSize.y);
        }
        object.transform().setLocalScale({1, c.scaleY, 1});
        expectCorners(simpleCorners(), c.corners);
    }
}

TEST_F(SpriteBuilderTest, WorldSpaceGoesThroughTheCachedMatrixAndFlattensZ) {
    setRegion(100, 50);
    sprite.anchor(Anchor::BotLeft);
    object.transform().setLocalPosition({10, 20, 5});
    object.transform().setLocalScale({2, 2, 1});
    // Stores the matrix that world-space building uses; the position and scale set above have no
    // effect on it before this call.
    sprite.UpdateTransform();
    // The corner (100, 50) becomes (100 × 2 + 10, 50 × 2 + 20) = (210, 120). The object's z of 5
    // is dropped, as expectCorners compares with z 0.
    expectCorners(simpleCorners(Space::World), {{10, 20}, {10, 120}, {210, 120}, {210, 20}});

    // The world scale enters the shear: 0.5 × 2 per unit of height, 50 units up.
    sprite.shear({0.5f, 0});
    // The lean is 0.5 × 2 × 50 = 50 in the sprite's frame, and the matrix doubles it to 100, so
    // the top-left corner goes from x 10 to 110.
    expectCorners(simpleCorners(Space::World), {{10, 20}, {110, 120}, {310, 120}, {210, 20}});

    // Until the owner looks at the transform again, the sprite keeps the matrix it last saw.
    object.transform().setLocalPosition({0, 0, 0});
    sprite.shear({0, 0});
    expectCorners(simpleCorners(Space::World), {{10, 20}, {10, 120}, {210, 120}, {210, 20}});
}

TEST_F(SpriteBuilderTest, TexCoordsCoverTheStoredBlockInCornerOrder) {
    struct Case {
        const char* what;
        int w, h, x, y;
        bool rotated;
        bool withTexture;
        std::vector<Vec2> uvs;
    };
    // Texture 100 × 100; without a texture the texel is 1 / the untrimmed size.
    const std::vector<Case> cases = {
        {"unturned", 40, 20, 10, 30, false, true, {{0.1f, 0.3f}, {0.1f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.3f}}},
        // Stored 20 wide and 40 high; the picture's bottom-left lies at the block's bottom-right.
        {"turned", 40, 20, 10, 30, true, true, {{0.3f, 0.3f}, {0.1f, 0.3f}, {0.1f, 0.7f}, {0.3f, 0.7f}}},
        {"no texture", 40, 20, 0, 0, false, false, {{0, 0}, {0, 1}, {1, 1}, {1, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        setRegion(c.w, c.h, c.x, c.y);
        region.rotated = c.rotated;
        // The texture goes after setRegion, which puts it back at the start of every round.
        if (!c.withTexture)
            region.texture = nullptr;
        Buffers b = buffersForSprite();
        build(b);
        for (int i = 0; i < 4; ++i)
            EXPECT_TRUE(near(b.uvs.buffer[i], c.uvs[std::size_t(i)])) << "corner " << i;
    }
}

TEST_F(SpriteBuilderTest, EachArrayIsWrittenOnlyUnderItsBitAndTheBitsStay) {
    struct Case {
        qzUpdateFlags bits;
        bool vertices, indices, uvs;
    };
    // Colours and transparency are no business of these builders, so those bits must leave all
    // three arrays alone.
    const std::vector<Case> cases = {
        {qzUpdateFlags::None, false, false, false},
        {qzUpdateFlags::Vertex, true, false, false},
        {qzUpdateFlags::Index, false, true, false},
        {qzUpdateFlags::UV, false, false, true},
        {qzUpdateFlags::Color | qzUpdateFlags::Transparent, false, false, false},
        {qzUpdateFlags::All, true, true, true},
    };
    setRegion(100, 50);
    for (qzSpriteType type : {qzSpriteType::Simple, qzSpriteType::Sliced, qzSpriteType::Tiled}) {
        sprite.spriteType(type);
        for (const Case& c : cases) {
            SCOPED_TRACE(::testing::Message() << "type " << int(type) << ", bits " << int(c.bits));
            Buffers b = buffersForSprite();
            // Set after the lists are sized, so the builder sees exactly the bits of this case.
            sprite.updateFlags(c.bits);
            const bool off = false;
            if (type == qzSpriteType::Simple)
                SpriteBuilder::SimpleUpdateBuffers(sprite, region, off, Space::Self, b.vertices, b.uvs,
                                                   &b.indices, 0, 0);
            else if (type == qzSpriteType::Sliced)
                SpriteBuilder::SlicedUpdateBuffers(sprite, region, off, Space::Self, b.vertices, b.uvs,
                                                   &b.indices, 0, 0);
            else
                SpriteBuilder::TiledUpdateBuffers(sprite, region, off, {0, 0}, Space::Self, b.vertices, b.uvs,
                                                  &b.indices, 0, 0);
            // Slot 1 stands for the whole array here: a written value differs from the marker, an
            // untouched one equals it.
            EXPECT_EQ(b.vertices.buffer[1] != kUnwrittenVertex, c.vertices);
            EXPECT_EQ(b.indices.buffer[1] != kUnwrittenIndex, c.indices);
            EXPECT_EQ(b.uvs.buffer[1] != kUnwrittenUV, c.uvs);
            // The builder reads the bits but does not clear them; whoever owns the lists has to do
            // that after building.
            EXPECT_EQ(sprite.updateFlags(), c.bits);
        }
    }
}

TEST_F(SpriteBuilderTest, SlotsStartWhereTheCallerSaysAndNoIndexListIsFine) {
    setRegion(100, 50);
    sprite.anchor(Anchor::BotLeft);
    // Room for three quads, of which the sprite gets the middle one: vertices 4 to 7 and indices 6
    // to 11.
    Buffers b(12, 18);
    build(b, Space::Self, 4, 6);
    // The indices are shifted by the vertex start: 0, 1, 2, 2, 3, 0 becomes 4, 5, 6, 6, 7, 4.
    // Without that shift the sprite would draw its neighbour's corners.
    EXPECT_EQ(b.indexList(),
              (std::vector<int>{-1, -1, -1, -1, -1, -1, 4, 5, 6, 6, 7, 4, -1, -1, -1, -1, -1, -1}));
    // The slots just before and just after the sprite's own must keep their markers.
    EXPECT_EQ(b.vertices.buffer[3], kUnwrittenVertex);
    EXPECT_EQ(b.vertices.buffer[8], kUnwrittenVertex);
    expectCorners(slotsOf(b.vertices, 4, 4), {{0, 0}, {0, 50}, {100, 50}, {100, 0}});

    Buffers noIndices(4, 0);
    // The Index bit is on as well, yet a null index list is accepted and the vertices are still
    // written.
    sprite.updateFlags(qzUpdateFlags::All);
    SpriteBuilder::SimpleUpdateBuffers(sprite, region, false, Space::Self, noIndices.vertices, noIndices.uvs,
                                       nullptr, 0, 0);
    expectCorners(slotsOf(noIndices.vertices, 0, 4), {{0, 0}, {0, 50}, {100, 50}, {100, 0}});
}

TEST_F(SpriteBuilderTest, SlotsOutsideTheListsAreRefusedAndLogged) {
    setRegion(100, 50);
    sprite.spriteType(qzSpriteType::Sliced);
    // The 54 index slots are enough, so the missing vertex slots alone cause the refusal.
    Buffers b(8, 54); // a sliced sprite needs 16 vertex slots
    build(b);
    // Even a slot inside the list stays unwritten: the build is refused as a whole and not cut
    // short at the end.
    EXPECT_EQ(b.vertices.buffer[7], kUnwrittenVertex);
    EXPECT_TRUE(t.loggedProblem("do not fit"));
}

// ---- nine-slice

class SlicedTest : public SpriteBuilderTest {
protected:
    void SetUp() override {
        setRegion(100, 100);
        // Four different borders, so that mixing up two sides changes an expected number.
        region.borderLeft = 10;
        region.borderRight = 20;
        region.borderTop = 30;
        region.borderBottom = 40;
        sprite.spriteType(qzSpriteType::Sliced);
        sprite.anchor(Anchor::BotLeft);
        // The sprite is larger than its picture, so the borders keep their size while the middle
        // is stretched.
        sprite.customSize(true);
        sprite.width(200);
        sprite.height(300);
    }
    // Grid vertex (row, column) must sit at (xs[column], ys[row]); texture coordinates likewise.
    static void expectGrid(const qzList<Vec3>& v, const float (&xs)[4], const float (&ys)[4]) {
        // Vertices go row by row from the bottom, four to a row.
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c)
                EXPECT_TRUE(near(v.buffer[r * 4 + c], Vec3(xs[c], ys[r], 0)))
                    << "row " << r << " column " << c;
    }
};

TEST_F(SlicedTest, GridLinesFollowTheBordersAndTheSprite) {
    Buffers b = buffersForSprite();
    build(b);
    // The right border starts at 200 − 20 = 180 and the top border at 300 − 30 = 270.
    expectGrid(b.vertices, {0, 10, 180, 200}, {0, 40, 270, 300});
    // Texture lines follow the picture and not the stretched sprite: (100 − 20) / 100 = 0.8 for
    // the right border and (100 − 30) / 100 = 0.7 for the top one.
    const float us[4] = {0, 0.1f, 0.8f, 1};
    const float vs[4] = {0, 0.4f, 0.7f, 1};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_TRUE(near(b.uvs.buffer[r * 4 + c], Vec2(us[c], vs[r]))) << "row " << r << " column " << c;
}

TEST_F(SlicedTest, CustomBordersMoveTheGridButNotTheTexCoords) {
    sprite.customBorderSize(true);
    sprite.leftBorderSize(5);
    sprite.rightBorderSize(5);
    sprite.topBorderSize(50);
    sprite.bottomBorderSize(50);
    Buffers b = buffersForSprite();
    build(b);
    // The sprite's own borders replace the region's: 200 − 5 = 195 and 300 − 50 = 250.
    expectGrid(b.vertices, {0, 5, 195, 200}, {0, 50, 250, 300});
    // Vertices 5 and 10 are the inner corners, row 1 column 1 and row 2 column 2; they still read
    // the texture at the region's borders.
    EXPECT_TRUE(near(b.uvs.buffer[5], Vec2(0.1f, 0.4f)));
    EXPECT_TRUE(near(b.uvs.buffer[10], Vec2(0.8f, 0.7f)));
}

TEST_F(SlicedTest, TurnedRegionReadsItsBordersAcrossTheOtherAxis) {
    region.rotated = true;
    Buffers b = buffersForSprite();
    build(b);
    // Turned: the picture's rows run from the block's right edge (u 1) to its left, its columns up v.
    const float us[4] = {1, 0.6f, 0.3f, 0};
    const float vs[4] = {0, 0.1f, 0.8f, 1};
    // The row picks u and the column picks v, the reverse of an unturned region. The bottom border
    // of 40 gives u = 1 − 0.4 = 0.6 in row 1.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_TRUE(near(b.uvs.buffer[r * 4 + c], Vec2(us[r], vs[c]))) << "row " << r << " column " << c;
}

TEST_F(SlicedTest, BorderOnlyLeavesTheCentreCellOut) {
    // The cell whose bottom-left vertex is k: the vertex above it is k + 4, and the one to its
    // right is k + 1.
    auto cell = [](int k) { return std::vector<int>{k, k + 4, k + 5, k + 5, k + 1, k}; };
    for (bool borderOnly : {false, true}) {
        SCOPED_TRACE(borderOnly);
        sprite.borderOnly(borderOnly);
        Buffers b = buffersForSprite();
        build(b);
        std::vector<int> expected;
        // Vertices 3 and 7 are skipped because they end their rows and have no cell to their
        // right. Cell 5 is the centre, which takes six indices with it: 54 − 6 = 48.
        for (int k : {0, 1, 2, 4, 5, 6, 8, 9, 10}) {
            if (borderOnly && k == 5)
                continue;
            const auto six = cell(k);
            expected.insert(expected.end(), six.begin(), six.end());
        }
        EXPECT_EQ(b.indexList(), expected);
        EXPECT_EQ(b.indices.Count, borderOnly ? 48 : 54);
    }
}

TEST_F(SlicedTest, AZeroSizeGridStaysFinite) {
    // The two side borders need 30 units but have none, so they must shrink to nothing without a
    // division by zero reaching the vertices.
    sprite.width(0);
    Buffers b = buffersForSprite();
    build(b);
    for (int i = 0; i < 16; ++i) {
        EXPECT_TRUE(std::isfinite(b.vertices.buffer[i].x) && std::isfinite(b.vertices.buffer[i].y)) << i;
        EXPECT_FLOAT_EQ(b.vertices.buffer[i].x, 0);
    }
}

// ---- tiles

class TiledTest : public SpriteBuilderTest {
protected:
    void SetUp() override {
        setRegion(100, 100);
        sprite.spriteType(qzSpriteType::Tiled);
        sprite.anchor(Anchor::BotLeft);
    }
    // Tiled sprites take width and height as the area to fill, so the custom size switch is not
    // needed here.
    void size(float w, float h) {
        sprite.width(w);
        sprite.height(h);
    }
    // Tile t's x range and y range from its corners.
    static void expectTile(const Buffers& b, int t, Vec2 xRange, Vec2 yRange) {
        // Tiles are stored one after another with four vertices each, the bottom row first and
        // from left to right.
        const Vec3* q = b.vertices.buffer.data() + 4 * t;
        EXPECT_TRUE(near(q[0], {xRange.x, yRange.x, 0})) << "tile " << t;
        EXPECT_TRUE(near(q[1], {xRange.x, yRange.y, 0})) << "tile " << t;
        EXPECT_TRUE(near(q[2], {xRange.y, yRange.y, 0})) << "tile " << t;
        EXPECT_TRUE(near(q[3], {xRange.y, yRange.x, 0})) << "tile " << t;
    }
    static void expectTileUVs(const Buffers& b, int t, Vec2 uRange, Vec2 vRange) {
        const Vec2* q = b.uvs.buffer.data() + 4 * t;
        EXPECT_TRUE(near(q[0], {uRange.x, vRange.x})) << "tile " << t;
        EXPECT_TRUE(near(q[1], {uRange.x, vRange.y})) << "tile " << t;
        EXPECT_TRUE(near(q[2], {uRange.y, vRange.y})) << "tile " << t;
        EXPECT_TRUE(near(q[3], {uRange.y, vRange.x})) << "tile " << t;
    }
};

TEST_F(TiledTest, ThePartialLastColumnShowsPartOfThePicture) {
    size(250, 100);
    int cols = 0, rows = 0;
    qzSpriteUtility::GetTilingCount(sprite, cols, rows);
    // 250 / 100 is 2.5, rounded up to 3 columns; the third is 50 wide and reads u up to 0.5, so
    // the picture is cut and not squeezed.
    EXPECT_EQ(cols, 3);
    EXPECT_EQ(rows, 1);
    Buffers b = buffersForSprite();
    ASSERT_EQ(b.vertices.Count, 12);
    build(b);
    expectTile(b, 0, {0, 100}, {0, 100});
    expectTile(b, 1, {100, 200}, {0, 100});
    expectTile(b, 2, {200, 250}, {0, 100});
    expectTileUVs(b, 0, {0, 1}, {0, 1});
    expectTileUVs(b, 2, {0, 0.5f}, {0, 1});
    EXPECT_EQ(b.indexList(), (std::vector<int>{0, 1, 2, 2, 3, 0, 4, 5, 6, 6, 7, 4, 8, 9, 10, 10, 11, 8}));
}

TEST_F(TiledTest, SpacingSeparatesTilesAndTheLastRowEndsAtTheTop) {
    sprite.tiledSpacing({10, 0});
    size(250, 150);
    Buffers b = buffersForSprite();
    // Tiles start every 100 + 10 units, at 0, 110 and 220, which leaves 30 units for the last
    // column, or 0.3 of the picture. In height, 150 needs two rows, the upper one 50 high with v
    // up to 0.5.
    ASSERT_EQ(b.vertices.Count, 4 * 3 * 2);
    build(b);
    expectTile(b, 0, {0, 100}, {0, 100});
    expectTile(b, 1, {110, 210}, {0, 100});
    expectTile(b, 2, {220, 250}, {0, 100});
    // Tile 3 is the first of the second row, as three columns fill tiles 0 to 2.
    expectTile(b, 3, {0, 100}, {100, 150});
    expectTile(b, 5, {220, 250}, {100, 150});
    expectTileUVs(b, 2, {0, 0.3f}, {0, 1});
    expectTileUVs(b, 3, {0, 1}, {0, 0.5f});
    expectTileUVs(b, 5, {0, 0.3f}, {0, 0.5f});
}

TEST_F(TiledTest, ATurnedRegionCutsItsPartialTilesAlongTheOtherAxis) {
    region.rotated = true;
    size(250, 150);
    Buffers b = buffersForSprite();
    build(b);
    // The block's corners for the picture: bottom-left (1, 0), top-left (0, 0), top-right (0, 1).
    const Vec2* whole = b.uvs.buffer.data();
    EXPECT_TRUE(near(whole[0], {1, 0}));
    EXPECT_TRUE(near(whole[1], {0, 0}));
    EXPECT_TRUE(near(whole[2], {0, 1}));
    EXPECT_TRUE(near(whole[3], {1, 1}));
    const Vec2* lastInRow = b.uvs.buffer.data() + 4 * 2; // half the picture's width: half of v
    EXPECT_TRUE(near(lastInRow[2], {0, 0.5f}));
    EXPECT_TRUE(near(lastInRow[3], {1, 0.5f}));
    const Vec2* topLeft = b.uvs.buffer.data() + 4 * 3; // half the picture's height: half of u
    EXPECT_TRUE(near(topLeft[1], {0.5f, 0}));
    EXPECT_TRUE(near(topLeft[2], {0.5f, 1}));
    // The corner tile is cut both ways: u stops halfway from 1 to 0 and v halfway from 0 to 1.
    const Vec2* topRight = b.uvs.buffer.data() + 4 * 5;
    EXPECT_TRUE(near(topRight[2], {0.5f, 0.5f}));
}

TEST_F(TiledTest, NoRoomPerTileMakesOneTileOverTheWholeSprite) {
    // A tile of 100 with a spacing of −100 advances by 0, so dividing the width by the step would
    // give no usable count.
    sprite.tiledSpacing({-100, 0});
    size(250, 100);
    Buffers b = buffersForSprite();
    ASSERT_EQ(b.vertices.Count, 4);
    build(b);
    // The one tile is stretched over all 250 units instead of being cut at the picture's width.
    expectTile(b, 0, {0, 250}, {0, 100});
}

TEST_F(TiledTest, ATooBigSpriteIsCutTo127TilesAcross) {
    setRegion(10, 10);
    size(2000, 1000); // 200 × 100 tiles, 80000 vertices
    t.clearLogs();
    int vertexCount = 0, indexCount = 0;
    // Counting has a side effect: a sprite with too many tiles is shrunk here, so width and height
    // must be read after this call.
    qzISpriteExtends::GetVertexAndIndexCount(sprite, vertexCount, indexCount);
    EXPECT_TRUE(t.logged("sprite is too big. Consider using a bigger texture."));
    // 127 columns × 10 units = 1270. The 100 rows stay, which leaves 127 × 100 × 4 = 50800
    // vertices.
    EXPECT_FLOAT_EQ(sprite.width(), 1270);
    EXPECT_FLOAT_EQ(sprite.height(), 1000);
    EXPECT_EQ(vertexCount, 4 * 127 * 100);
    EXPECT_EQ(indexCount, 6 * 127 * 100);
}

// ---- dice

class DicedTest : public SpriteBuilderTest {
protected:
    // A 40 × 20 picture in 16 × 16 cells: 3 columns (the last 8 wide) and 2 rows (the top 4 high).
    void SetUp() override {
        setRegion(40, 20);
        // The first two numbers are the cell size; then come the cells row by row. Entries differ
        // in length: one number for −1, three for −2 and six for a part of a cell. One number too
        // many or too few would therefore shift all cells after it.
        region.diceData = {16, 16,
                           // bottom row
                           -2, 0, 0,            // whole cell at (0, 0)
                           -1,                  // empty
                           1, 2, 6, 10, 50, 60, // 6 × 10 at (1, 2) in the cell, stored at (50, 60)
                           // top row
                           0, 0, 16, 4, 70, 0,  // the full 16 × 4 of the short row
                           -1,                  //
                           0, 0, -8, 4, 90, 0}; // the last 8 × 4, stored turned
        sprite.spriteType(qzSpriteType::Diced);
        sprite.anchor(Anchor::BotLeft);
    }
    static void expectQuad(const Buffers& b, int q, Vec2 bl, Vec2 tr) {
        expectCorners(slotsOf(b.vertices, 4 * q, 4), {bl, {bl.x, tr.y}, tr, {tr.x, bl.y}});
    }
};

TEST_F(DicedTest, EachNonEmptyCellGetsAQuadWhereItsPartLies) {
    Buffers b = buffersForSprite();
    // Four of the six cells hold something, and empty ones take no slots: 4 × 4 vertices and 4 × 6
    // indices.
    ASSERT_EQ(b.vertices.Count, 16);
    ASSERT_EQ(b.indices.Count, 24);
    build(b);
    expectQuad(b, 0, {0, 0}, {16, 16});
    // Quad 1 belongs to the third cell, since the empty second one is skipped. That cell starts at
    // x 32, and the part lies at (1, 2) in it, so it spans 33 to 39 and 2 to 12.
    expectQuad(b, 1, {33, 2}, {39, 12});
    expectQuad(b, 2, {0, 16}, {16, 20});
    // The negative width marks a turned part; its quad is still 8 wide and 4 high, and just its
    // texture coordinates turn.
    expectQuad(b, 3, {32, 16}, {40, 20});
    EXPECT_EQ(b.indexList(), (std::vector<int>{0, 1, 2,  2,  3,  0, 4,  5,  6,  6,  7,  4,
                                               8, 9, 10, 10, 11, 8, 12, 13, 14, 14, 15, 12}));
    const float texel = 1.0f / 100.0f;
    EXPECT_TRUE(near(b.uvs.buffer[0], {0, 0}));
    EXPECT_TRUE(near(b.uvs.buffer[2], {16 * texel, 16 * texel}));
    EXPECT_TRUE(near(b.uvs.buffer[4], {50 * texel, 60 * texel}));
    // The stored part ends at (50 + 6, 60 + 10) in the texture, whatever its place within the
    // cell.
    EXPECT_TRUE(near(b.uvs.buffer[6], {56 * texel, 70 * texel}));
    // Stored turned, 4 wide and 8 high at (90, 0): the picture's bottom-left is the block's bottom-right.
    EXPECT_TRUE(near(b.uvs.buffer[12], {94 * texel, 0}));
    EXPECT_TRUE(near(b.uvs.buffer[13], {90 * texel, 0}));
    EXPECT_TRUE(near(b.uvs.buffer[14], {90 * texel, 8 * texel}));
    EXPECT_TRUE(near(b.uvs.buffer[15], {94 * texel, 8 * texel}));
}

TEST_F(DicedTest, CustomSizeStretchesTheCells) {
    sprite.customSize(true);
    sprite.width(80);
    sprite.height(40);
    Buffers b = buffersForSprite();
    build(b);
    // Twice the picture's 40 × 20, so cell edges, offsets and part sizes all double: 33 becomes 66
    // and 12 becomes 24.
    expectQuad(b, 0, {0, 0}, {32, 32});
    expectQuad(b, 1, {66, 4}, {78, 24});
    expectQuad(b, 3, {64, 32}, {80, 40});
}

TEST_F(DicedTest, AWhollyEmptyRegionReservesOneQuadThatDrawsNothing) {
    region.diceData = {16, 16, -1, -1, -1, -1, -1, -1};
    Buffers b = buffersForSprite();
    // One quad is reserved although no cell has content, so the sprite's slot counts do not drop
    // to zero.
    ASSERT_EQ(b.vertices.Count, 4);
    ASSERT_EQ(b.indices.Count, 6);
    build(b);
    // All four corners fall on one point, which gives triangles without area, while the indices
    // stay valid.
    for (int i = 1; i < 4; ++i)
        EXPECT_EQ(b.vertices.buffer[i], b.vertices.buffer[0]) << i;
    EXPECT_EQ(b.indexList(), (std::vector<int>{0, 1, 2, 2, 3, 0}));
}

TEST_F(DicedTest, ARegionNotReallyDicedBuildsAsOneQuad) {
    // One whole cell as large as the picture, so there is nothing to cut up and the texture
    // coordinates end at 40 / 100 and 20 / 100.
    region.diceData = {40, 20, -2, 0, 0};
    Buffers b = buffersForSprite();
    ASSERT_EQ(b.vertices.Count, 4);
    build(b);
    expectQuad(b, 0, {0, 0}, {40, 20});
    EXPECT_TRUE(near(b.uvs.buffer[2], {0.4f, 0.2f}));
}

TEST_F(DicedTest, TooManyDicesFallBackToOneQuadWithoutWritingPastIt) {
    // Each cell needs four vertices, and 16251 × 4 = 65004 is already more than a sprite may have.
    const int cells = 16251; // 65004 vertices
    setRegion(cells, 1);
    region.diceData = {1, 1};
    for (int i = 0; i < cells; ++i)
        region.diceData.insert(region.diceData.end(), {-2, 0, 0});
    t.clearLogs();
    // The limit is applied while counting, so the build later on has to arrive at the same single
    // quad.
    sprite.UpdateBufferSize();
    EXPECT_TRUE(t.logged("The texture info [region] has too many dices! Please using a bigger dice value."));
    ASSERT_EQ(sprite.vertexCount(), 4);
    ASSERT_EQ(sprite.indexCount(), 6);
    // Twice the reported size: a builder that still went through all the cells would run into the
    // second half and overwrite the markers.
    Buffers b(8, 12); // a neighbour's slots follow the sprite's
    build(b);
    // The fallback covers the first 1 × 1 cell and not the whole picture.
    expectQuad(b, 0, {0, 0}, {1, 1});
    for (int i = 4; i < 8; ++i) {
        EXPECT_EQ(b.vertices.buffer[i], kUnwrittenVertex) << i;
        EXPECT_EQ(b.uvs.buffer[i], kUnwrittenUV) << i;
    }
    EXPECT_EQ(b.indices.buffer[6], kUnwrittenIndex);
}

// ---- counts and the trim offset

TEST_F(SpriteBuilderTest, SlotCountsFollowTheSpriteType) {
    struct Case {
        const char* what;
        qzSpriteType type;
        bool borderOnly;
        Vec2 size; // custom size, or (0, 0)
        int vertices, indices;
    };
    // A sliced grid has 4 × 4 vertices and 9 cells, or 8 without the centre. The tiled size of 201
    // × 51 is one unit over 2 × 1 tiles of 100 × 50, which adds a column and a row: 6 tiles, 24
    // vertices, 36 indices.
    const std::vector<Case> cases = {
        {"simple", qzSpriteType::Simple, false, {0, 0}, 4, 6},
        {"unknown type", qzSpriteType(7), false, {0, 0}, 4, 6},
        {"sliced", qzSpriteType::Sliced, false, {0, 0}, 16, 54},
        {"sliced border only", qzSpriteType::Sliced, true, {0, 0}, 16, 48},
        {"tiled 3 × 2", qzSpriteType::Tiled, false, {201, 51}, 24, 36},
        {"diced over an undiced region", qzSpriteType::Diced, false, {0, 0}, 4, 6},
    };
    setRegion(100, 50);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sprite.spriteType(c.type);
        sprite.borderOnly(c.borderOnly);
        if (c.size != Vec2(0, 0)) {
            sprite.width(c.size.x);
            sprite.height(c.size.y);
        }
        int v = 0, i = 0;
        qzISpriteExtends::GetVertexAndIndexCount(sprite, v, i);
        EXPECT_EQ(v, c.vertices);
        EXPECT_EQ(i, c.indices);
    }
}

TEST_F(SpriteBuilderTest, TextureOffsetOfTheTrimmedPicture) {
    struct Case {
        Anchor anchor;
        bool use;
        Vec2 size; // custom size, or (0, 0)
        Vec2 offset;
    };
    // A 60 × 40 picture trimmed out of 100 × 80 at (10, 5), pivot (50, 30).
    const std::vector<Case> cases = {
        {Anchor::MidCenter, false, {0, 0}, {0, 0}},       {Anchor::MidCenter, true, {0, 0}, {-10, -15}},
        {Anchor::MidCenter, true, {120, 80}, {-20, -30}}, {Anchor::BotLeft, true, {0, 0}, {10, 5}},
        {Anchor::TopRight, true, {0, 0}, {-30, -35}},     {Anchor::Hotspot, true, {0, 0}, {-40, -5}},
    };
    setRegion(60, 40);
    region.rawWidth = 100;
    region.rawHeight = 80;
    region.trim_x = 10;
    region.trim_y = 5;
    region.center = {50, 30};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "anchor " << int(c.anchor) << ", use " << c.use);
        sprite.anchor(c.anchor);
        sprite.useTextureOffset(c.use);
        // Switched in every round, so the 120 × 80 of one case does not scale the cases after it.
        sprite.customSize(c.size != Vec2(0, 0));
        if (sprite.customSize()) {
            sprite.width(c.size.x);
            sprite.height(c.size.y);
        }
        EXPECT_TRUE(near(qzISpriteExtends::GetTextureOffset(sprite), c.offset));
    }
}

TEST(DicingCount, CellsCoverThePictureWithAPartialLastCell) {
    struct Case {
        int w, h;
        std::vector<int> dice;
        int cols, rows;
    };
    // 40 / 16 = 2.5 is rounded up to 3 columns, while 32 / 16 fits exactly and adds none. A cell
    // size of 0 counts as one cell along that axis instead of dividing by zero, and missing dice
    // data gives a single cell.
    const std::vector<Case> cases = {
        {40, 20, {16, 16}, 3, 2},
        {32, 32, {16, 16}, 2, 2},
        {40, 20, {0, 16}, 1, 2},
        {40, 20, {}, 1, 1},
    };
    for (const Case& c : cases) {
        qzTextureInfo region;
        region.width = c.w;
        region.height = c.h;
        region.diceData = c.dice;
        int cols = 0, rows = 0;
        qzSpriteUtility::GetDicingCount(&region, cols, rows);
        EXPECT_EQ(cols, c.cols) << c.w << " × " << c.h;
        EXPECT_EQ(rows, c.rows) << c.w << " × " << c.h;
    }
    int cols = 0, rows = 0;
    // A null region is allowed and counts as one cell, even though both counts start at 0 here.
    qzSpriteUtility::GetDicingCount(nullptr, cols, rows);
    EXPECT_EQ(cols * rows, 1);
}

} // namespace
} // namespace qz2D
