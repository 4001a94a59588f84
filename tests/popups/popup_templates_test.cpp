// The popup templates as the program reads them: what the code expects of each (a panel with a collider on
// the popup's object, an exit child that catches taps in the panel's corner), the login notice's texts in
// the player's language, the selector's caption button, and the showcase screen, whose popups lie in front
// of its content and within its camera's reach.
#include "app/Global.h"
#include "platform/engine/Physics.h"
#include "platform/sprites/BorderedSprite.h"
#include "platform/sprites/Sprite.h"
#include "platform/sprites/TextSprite.h"
#include "popups/BasicPopup.h"
#include "popups/JButton.h"
#include "popups/RankTPopup.h"
#include "popups/TextKeyLabel.h"
#include "support/PopupWorld.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>

namespace {

using engine::Vec3;

class PopupTemplatesTest : public ::testing::Test {
protected:
    support::PopupWorld w;
};

TEST_F(PopupTemplatesTest, EveryPopupHasAPanelWithACollider) {
    for (const char* path : {"ui/basic_popup", "ui/pop_login", "rank/rankt_popup"}) {
        SCOPED_TRACE(path);
        engine::Object* pop = Global::AddPop(path, {0, 0, 300});
        ASSERT_NE(pop, nullptr);
        auto* popup = pop->getComponent<BasicPopup>();
        auto* panel = pop->getComponent<sprites::BorderedSprite>();
        auto* box = pop->getComponent<engine::BoxCollider>();
        ASSERT_TRUE(popup && panel && box);
        EXPECT_NE(panel->region(), nullptr);
        EXPECT_EQ(box->size, (Vec3{panel->width(), panel->height(), 1}));
        EXPECT_LE(panel->width(), 300) << "it fits the 320-wide design";

        // The exit: a child in the panel's top right corner, in front, with a collider and a face.
        ASSERT_NE(popup->exit.get(), nullptr);
        engine::Transform& exit = popup->exit->transform();
        EXPECT_TRUE(exit.isChildOf(pop->transform()));
        EXPECT_NE(popup->exit->getComponent<engine::BoxCollider>(), nullptr);
        EXPECT_NE(popup->exit->getComponent<sprites::Sprite>(), nullptr);
        const Vec3 at = exit.localPosition();
        EXPECT_NEAR(at.x, panel->width() / 2 - 5, 1e-4f);
        EXPECT_NEAR(at.y, panel->height() / 2 - 5, 1e-4f);
        EXPECT_LT(at.z, 0);
        EXPECT_LE(at.x + 18, 160) << "the whole close button stays on the design's screen";

        // Picking from the UI camera: the panel's middle is the panel, the corner is the exit.
        w.kit().step(40);
        engine::RaycastHit hit;
        EXPECT_EQ(popup->GetClickedObject(hit, w.screenPointOf(*pop)), pop);
        EXPECT_EQ(popup->GetClickedObject(hit, w.screenPointOf(*popup->exit)), popup->exit.get());
        w.world().destroyImmediate(*popup->black);
        w.world().destroyImmediate(*pop);
    }
}

TEST_F(PopupTemplatesTest, TheLoginNoticeSpeaksThePlayersLanguage) {
    for (const char* language : {"English", "Korean"}) {
        SCOPED_TRACE(language);
        w.main->SetLocal(language);
        engine::Object* pop = Global::AddPop("ui/pop_login", {0, 0, 20});
        ASSERT_NE(pop, nullptr);
        w.kit().step();
        const txtRes texts(language);
        engine::Transform* body = pop->transform().findChild("text");
        ASSERT_NE(body, nullptr);
        auto* text = body->object().getComponent<sprites::TextSprite>();
        std::string shown = text->textUtf8(), expected = texts.nickinfo;
        std::erase(shown, '\n');
        std::erase(expected, '\n');
        EXPECT_EQ(shown, expected) << "wrapped, nothing lost";
        EXPECT_EQ(text->bitmapFont(), w.main->mFont.get());
        auto* heading = pop->transform().findChild("heading")->findChild("text");
        EXPECT_EQ(heading->object().getComponent<sprites::TextSprite>()->textUtf8(), texts.info);
        const float limit = body->object().getComponent<TextKeyLabel>()->width - 24 * text->scale().x;
        for (float width : text->lineWidths())
            EXPECT_LE(width * text->scale().x, limit);
        w.world().destroyImmediate(*pop->getComponent<BasicPopup>()->black);
        w.world().destroyImmediate(*pop);
    }
}

TEST_F(PopupTemplatesTest, TheSelectorsButtonIsATaggedBorderedButtonWithACaption) {
    const auto* face = w.world().templateComponent<sprites::BorderedSprite>("rank/bt_basic");
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->height(), 40) << "the selector's row pitch is 1.4 of it";
    engine::Object* made = w.world().instantiate("rank/bt_basic");
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->compareTag("FBUTTON"));
    auto* button = made->getComponent<JButton>();
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->background.get(), made->getComponent<sprites::Sprite>());
    ASSERT_NE(button->text.get(), nullptr);
    EXPECT_TRUE(button->text->transform().isChildOf(made->transform()));
    EXPECT_NE(made->getComponent<engine::BoxCollider>(), nullptr);
}

TEST_F(PopupTemplatesTest, TheShowcasesPopupsLieInFrontOfItsContentAndBlockIt) {
    ASSERT_TRUE(w.world().loadScreenNow("popups"));
    w.kit().step(40); // the notice it opens is open
    for (const engine::LogLine& line : w.kit().logs())
        EXPECT_LT(line.level, engine::LogLevel::Warning) << line.text;
    engine::Object* camera = w.world().find("Camera");
    engine::Object* layer = w.world().find("Layer");
    engine::Object* notice = w.world().find("basic_popup");
    ASSERT_TRUE(camera && layer && notice);
    const auto* lens = camera->getComponent<engine::Camera>();
    const float cameraZ = camera->transform().position().z;
    EXPECT_EQ(cameraZ, -10);
    EXPECT_GT(layer->transform().position().z, 300) << "screen content lies behind every popup";
    EXPECT_GT(lens->farClipPlane, layer->transform().position().z - cameraZ) << "and within reach";
    EXPECT_LT(notice->transform().position().z, layer->transform().position().z);

    // A press on the notice where a screen button lies behind it reaches the notice, not the button.
    engine::Object* button = w.world().find("notice");
    ASSERT_NE(button, nullptr);
    int downs = 0;
    button->getComponent<JButton>()->OnDown.add([&](engine::Object&) { ++downs; });
    const Vec3 p = lens->worldToScreenPoint(button->transform().position());
    w.kit().tap({p.x, p.y});
    EXPECT_EQ(downs, 0);
}

} // namespace
