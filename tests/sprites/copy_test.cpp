// Copies: an object copied with its package components gets its own framework parts, placed where the
// copy is, with the original's settings; the copy's text sprite is listed and its plane clips the copied
// child, not the original's.
#include "framework/render/qz3DSprite.h"
#include "framework/render/qzClipping.h"
#include "framework/render/qzSprite.h"
#include "platform/engine/World.h"
#include "platform/sprites/BorderedSprite.h"
#include "platform/sprites/ClippingPlane.h"
#include "platform/sprites/TextSprite.h"
#include "platform/sprites/TextSprites.h"
#include "support/SpritePackageFixture.h"

#include <algorithm>

namespace sprites::test {
namespace {

class CopyTest : public SpritePackageFixture {};

TEST_F(CopyTest, ACopyMakesItsOwnPartsWhereItIsWithTheSettings) {
    engine::Object& original = inLayer("button");
    auto& panelSprite = original.addComponent<BorderedSprite>();
    panelSprite.atlas(&atlas);
    panelSprite.frame("panel");
    panelSprite.size({80, 40});
    engine::Object& caption = inLayer("caption", &original);
    auto& text = caption.addComponent<TextSprite>();
    text.text("OK");
    auto& plane = original.addComponent<ClippingPlane>();
    plane.size({60, 30});
    plane.add(caption);

    // Copied out of the layer: the copy is stand-alone, the original stays layered.
    engine::Object* copy = t.world().instantiate(original, nullptr);
    ASSERT_NE(copy, nullptr);
    auto* copiedPanel = copy->getComponent<BorderedSprite>();
    ASSERT_NE(copiedPanel, nullptr);
    EXPECT_EQ(copiedPanel->placement(), Placement::StandAlone);
    EXPECT_EQ(panelSprite.placement(), Placement::Layered);
    auto* own = dynamic_cast<qz2D::qz3DSprite*>(copiedPanel->sprite());
    ASSERT_NE(own, nullptr);
    EXPECT_NE(copiedPanel->sprite(), panelSprite.sprite());
    EXPECT_EQ(own->spriteType(), qz2D::qzSpriteType::Sliced);
    EXPECT_EQ(own->textureInfo(), &panel);
    EXPECT_FLOAT_EQ(own->width(), 80);

    auto* copiedText = copy->transform().child(0).object().getComponent<TextSprite>();
    ASSERT_NE(copiedText, nullptr);
    EXPECT_EQ(copiedText->text(), u"OK");
    const auto listed = textSprites(t.world()).all();
    EXPECT_EQ(std::count(listed.begin(), listed.end(), copiedText), 1);

    auto* copiedPlane = copy->getComponent<ClippingPlane>();
    ASSERT_NE(copiedPlane, nullptr);
    ASSERT_NE(copiedPlane->clipping(), nullptr);
    EXPECT_NE(copiedPlane->clipping(), plane.clipping());
    EXPECT_EQ(copiedPlane->size(), (engine::Vec2{60, 30}));
    EXPECT_EQ(copiedText->sprite()->clip(), copiedPlane->clipping());
    EXPECT_EQ(text.sprite()->clip(), plane.clipping()) << "the original's child stays with the original";
}

} // namespace
} // namespace sprites::test
