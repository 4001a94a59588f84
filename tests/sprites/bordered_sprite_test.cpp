// Bordered sprites: resizing stretches only the middle, so the frame's borders keep their size, in a
// layer and stand-alone; the size reads back.
#include "framework/render/qzStandaloneSprite.h"
#include "platform/engine/Mesh.h"
#include "platform/sprites/BorderedSprite.h"
#include "support/SpritePackageFixture.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace sprites::test {
namespace {

// The tests judge a sprite by the vertices it really built, not by the size it reports. The
// helpers fetch those vertices from either kind of framework sprite and reduce them to grid lines.
class BorderedSpriteTest : public SpritePackageFixture {
protected:
    static std::vector<engine::Vec3> built(Sprite& s) {
        // A layered sprite's vertices come from the fixture's helper, a stand-alone one's from its
        // own mesh. Any other kind makes the reference cast throw, which fails the test.
        if (auto* layered = dynamic_cast<qz2D::qzLayeredSprite*>(s.sprite()))
            return meshVertices(*layered);
        const auto v = dynamic_cast<qz2D::qzStandaloneSprite&>(*s.sprite()).mesh()->vertices();
        return {v.begin(), v.end()};
    }
    // The distinct grid lines along x (or y) of the built vertices, in order.
    static std::vector<float> gridLines(const std::vector<engine::Vec3>& v, bool alongX) {
        std::vector<float> out;
        for (const engine::Vec3& p : v)
            out.push_back(alongX ? p.x : p.y);
        // Sorting must come first, since std::unique merges neighbours alone. Cells share edges,
        // so many vertices repeat a coordinate; those within 0.001 count as one line. A nine-slice
        // 100 wide with borders of 10 gives lines at 0, 10, 90 and 100 from its left edge.
        std::sort(out.begin(), out.end());
        out.erase(
            std::unique(out.begin(), out.end(), [](float a, float b) { return std::abs(a - b) < 1e-3f; }),
            out.end());
        return out;
    }
};

TEST_F(BorderedSpriteTest, ResizingKeepsTheBordersAndStretchesTheMiddle) {
    struct Size {
        float width, height;
    };
    for (const bool layered : {true, false}) {
        SCOPED_TRACE(layered ? "layered" : "stand-alone");
        auto& panelSprite = (layered ? inLayer("panel") : outside("panel")).addComponent<BorderedSprite>();
        panelSprite.atlas(&atlas);
        panelSprite.frame("panel");
        // The sizes grow and then shrink on the same sprite, so leftovers of an earlier size would
        // show. At 24 wide the two borders of 10 leave a middle of 4.
        for (const Size size : {Size{30, 30}, Size{100, 40}, Size{200, 120}, Size{24, 80}}) {
            SCOPED_TRACE(std::to_string(size.width) + " x " + std::to_string(size.height));
            panelSprite.width(size.width);
            panelSprite.height(size.height);
            t.step();
            EXPECT_FLOAT_EQ(panelSprite.width(), size.width);
            EXPECT_FLOAT_EQ(panelSprite.height(), size.height);
            const std::vector<engine::Vec3> v = built(panelSprite);
            for (const bool alongX : {true, false}) {
                const std::vector<float> lines = gridLines(v, alongX);
                ASSERT_EQ(lines.size(), 4u) << "a nine-slice grid";
                EXPECT_NEAR(lines[1] - lines[0], 10, 1e-3f) << "the first border";
                EXPECT_NEAR(lines[3] - lines[2], 10, 1e-3f) << "the last border";
                EXPECT_NEAR(lines[3] - lines[0], alongX ? size.width : size.height, 1e-3f);
            }
        }
    }
}

TEST_F(BorderedSpriteTest, APlainSpriteStretchesAsAWhole) {
    auto& s = inLayer("plain").addComponent<Sprite>();
    s.atlas(&atlas);
    s.frame("panel");
    s.size({100, 40});
    t.step();
    // The same bordered frame on a plain sprite gives the two outer edges and no inner lines.
    EXPECT_EQ(gridLines(built(s), true).size(), 2u);
}

// The game's atlases hold two texels per design unit: frames and their borders draw at half their texels.
TEST_F(BorderedSpriteTest, AnAtlasPackedAtTwoTexelsPerUnitDrawsAtHalfItsTexels) {
    atlas.scale(2);
    auto& plainSprite = inLayer("plain").addComponent<Sprite>();
    plainSprite.atlas(&atlas);
    plainSprite.frame("plain");
    auto& panelSprite = inLayer("panel").addComponent<BorderedSprite>();
    panelSprite.atlas(&atlas);
    panelSprite.frame("panel");
    t.step();
    // The frame is 20 x 10 texels, halved by the atlas scale.
    EXPECT_FLOAT_EQ(plainSprite.width(), 10);
    EXPECT_FLOAT_EQ(plainSprite.height(), 5);
    const std::vector<float> natural = gridLines(built(plainSprite), true);
    ASSERT_EQ(natural.size(), 2u);
    EXPECT_NEAR(natural[1] - natural[0], 10, 1e-3f) << "drawn at the design size";

    // A size set by hand is already in design units and is not halved; the borders still are, from
    // 10 texels to 5, which leaves a middle of 90 across.
    panelSprite.size({100, 40});
    t.step();
    for (const bool alongX : {true, false}) {
        const std::vector<float> lines = gridLines(built(panelSprite), alongX);
        ASSERT_EQ(lines.size(), 4u);
        EXPECT_NEAR(lines[1] - lines[0], 5, 1e-3f) << "the border in design units";
        EXPECT_NEAR(lines[3] - lines[0], alongX ? 100 : 40, 1e-3f);
    }
    // Back to the frame's own size: 15 x 15 design units.
    panelSprite.customSize(false);
    t.step();
    // The outermost lines give the full extent: 30 texels at two per unit is 15.
    EXPECT_NEAR(gridLines(built(panelSprite), true).back() - gridLines(built(panelSprite), true).front(), 15,
                1e-3f);
}

} // namespace
} // namespace sprites::test
