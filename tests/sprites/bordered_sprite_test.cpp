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

class BorderedSpriteTest : public SpritePackageFixture {
protected:
    static std::vector<engine::Vec3> built(Sprite& s) {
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
    EXPECT_EQ(gridLines(built(s), true).size(), 2u);
}

} // namespace
} // namespace sprites::test
