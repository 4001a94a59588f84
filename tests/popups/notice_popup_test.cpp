// The host's notices as the popup library shows them: the general popup with its cover, the text at the
// command's scale where the notice puts it, and the host message that raises one.
#include "app/Notice.h"
#include "platform/engine/Utf8.h"
#include "platform/sprites/BorderedSprite.h"
#include "platform/sprites/TextSprite.h"
#include "popups/BasicPopup.h"
#include "popups/NoticePopup.h"
#include "support/PopupWorld.h"

#include <gtest/gtest.h>

namespace {

TEST(NoticePopup, AHostMessageOpensTheGeneralPopupWithItsText) {
    struct Case {
        std::string message, text;
        float scale;
    };
    for (const Case& c :
         {Case{"CMD=XUX&TXT=News today&URL=http://127.0.0.1:9/", "News today", 1},
          Case{"CMD=LCK&TXT=Locked&LOCK=0", "Locked", 0.5f},
          Case{"CMD=XUX&TXT=A long notice that runs well past one line of the panel, and past "
               "two&URL=http://127.0.0.1:9/",
               "A long notice that runs well past one line of the panel, and past two", 1}}) {
        SCOPED_TRACE(c.message);
        support::PopupWorld w;
        w.kit().world().device().setUrlOpener([](const std::string&) { return true; });
        popups::installNoticePopups(w.kit().world());
        engine::Object* app = w.kit().world().find("MainDataFile");
        ASSERT_NE(app, nullptr);
        const auto basic = w.kit().world().templateComponent<sprites::TextSprite>(app::kNoticeText);
        ASSERT_NE(basic, nullptr);
        const float authored = basic->scale().x;
        app->sendMessage("AndroidCall", c.message);
        w.kit().step(3);
        auto popups = w.kit().world().findObjectsOfType<BasicPopup>();
        ASSERT_EQ(popups.size(), 1u);
        BasicPopup& popup = *popups[0];
        EXPECT_TRUE(popup.black); // its cover
        auto* text = popup.object().getComponentInChildren<sprites::TextSprite>();
        ASSERT_NE(text, nullptr);
        // Wrapped lines drop the spaces they were cut at; nothing else changes.
        const auto bare = [](std::u16string t) {
            std::erase_if(t, [](char16_t ch) { return ch == u' ' || ch == u'\n'; });
            return t;
        };
        EXPECT_EQ(bare(text->text()), bare(engine::utf8::toUtf16(c.text)));
        // Inside the panel, whatever the authored width.
        const float panel = popup.object().getComponent<sprites::BorderedSprite>()->width();
        EXPECT_GE(text->transform().localPosition().x, -0.45f * panel - 1e-3f);
        EXPECT_LE(text->width() * text->scale().x, 0.9f * panel);
        EXPECT_FLOAT_EQ(text->scale().x, authored * c.scale * w.main->mFontScale.x);
    }
}

TEST(NoticePopup, AMissingTemplateShowsNothing) {
    support::PopupWorld w;
    engine::testkit::TestWorld& kit = w.kit();
    kit.world().registerTemplate(std::string(app::kNoticeText), [](engine::World& world) -> engine::Object& {
        return world.createObject("plain");
    });
    popups::showNoticePopup(kit.world(), {"hello", 1});
    kit.step(2);
    EXPECT_TRUE(kit.world().findObjectsOfType<BasicPopup>().empty());
    EXPECT_TRUE(kit.loggedProblem("notice popup: no ui/basic_text"));
}

} // namespace
