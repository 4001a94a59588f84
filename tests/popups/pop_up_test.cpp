// The older panel: where it puts itself, its buttons, its fixed-width text wrap and its removal.
#include "app/Global.h"
#include "platform/engine/Physics.h"
#include "platform/sprites/TextSprite.h"
#include "popups/JButton.h"
#include "popups/PopUp.h"
#include "support/PopupWorld.h"

#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace {

using engine::Vec3;

// Builds older panels by hand and checks their placement, button list and text wrap. Children are
// made before the PopUp component, since the panel sizes its cover at creation, while child
// buttons are listed only at the first step.
class PopUpTest : public ::testing::Test {
protected:
    // A panel with a screen-catching child collider, a text and a button, as a template would hold it.
    PopUp& makePanel(const char* name) {
        engine::Object& o = w.world().createObject(name);
        engine::Object& cover = w.world().createObject("cover", &o.transform());
        // The size starts at a unit cube, so a cover of 320 by 480 can only come from the panel
        // itself.
        cover.addComponent<engine::BoxCollider>().size = {1, 1, 1};
        engine::Object& body = w.world().createObject("text", &o.transform());
        auto& text = body.addComponent<sprites::TextSprite>();
        text.scale({0.5f, 0.5f});
        engine::Object* button = w.world().instantiate("rank/bt_basic");
        button->transform().setParent(&o.transform(), false);
        PopUp& panel = o.addComponent<PopUp>();
        panel.text = &text;
        return panel;
    }
    support::PopupWorld w;
};

TEST_F(PopUpTest, PanelsStackInFrontOfTheMainCameraAndCatchTheWholeScreen) {
    // The camera is tilted first, so the rotation check fails for a panel that keeps its own
    // upright rotation.
    w.camera->transform().setEulerAngles({0, 0, 10});
    PopUp& first = makePanel("first");
    PopUp& second = makePanel("second");
    EXPECT_EQ(first.transform().parent(), &w.camera->transform());
    EXPECT_EQ(first.transform().localPosition(), (Vec3{0, 0, 150}));
    // The second panel lies 50 nearer the camera than the first, 100 against 150, and so in front
    // of it.
    EXPECT_EQ(second.transform().localPosition(), (Vec3{0, 0, 100}));
    EXPECT_EQ(first.transform().rotation(), w.camera->transform().rotation());
    auto* cover = first.transform().findChild("cover")->object().getComponent<engine::BoxCollider>();
    EXPECT_EQ(cover->size, (Vec3{320, 480, 1}));
    EXPECT_EQ(first.text->bitmapFont(), w.main->mFont.get()) << "the application font, at creation";
}

TEST_F(PopUpTest, ItListsItsButtonsAtStartAndTakesOnlyRealOnes) {
    PopUp& panel = makePanel("panel");
    // The panel lists its child button in this step; without it the count below would not yet be
    // 1.
    w.kit().step();
    ASSERT_EQ(panel.buttons.size(), 1u);
    panel.AddButton(nullptr, {0, 0, 0});
    EXPECT_TRUE(w.kit().logged("bt null"));
    EXPECT_EQ(panel.buttons.size(), 1u);

    JButton* extra = w.world().instantiate("rank/bt_basic")->getComponent<JButton>();
    panel.AddButton(extra, {0, -50, -1});
    ASSERT_EQ(panel.buttons.size(), 2u);
    EXPECT_EQ(panel.buttons[1].get(), extra);
    EXPECT_EQ(extra->transform().parent(), &panel.transform());
    EXPECT_EQ(extra->transform().localPosition(), (Vec3{0, -50, -1}));

    // Both references are taken before Del, which empties the list at once, so buttons[0] could
    // not be read afterwards. The objects themselves are gone after the next step.
    const engine::Ref<engine::Object> first = &panel.buttons[0]->object(), object = &panel.object();
    panel.Del();
    EXPECT_TRUE(panel.buttons.empty());
    w.kit().step();
    EXPECT_FALSE(first);
    EXPECT_FALSE(object);
}

TEST_F(PopUpTest, ItsTextBreaksOnceALineIsWiderThan240AndLosesNothing) {
    PopUp& panel = makePanel("panel");
    const std::string source =
        "The older panel cuts its lines wherever they grow too wide, even inside a word.";
    panel.SetText(source);
    EXPECT_TRUE(w.kit().logged("make"));

    auto* probe = &w.world().createObject("probe").addComponent<sprites::TextSprite>();
    // The width depends on font and scale, so the probe copies both from the panel's text to
    // measure lines as the panel shows them.
    probe->font(panel.text->bitmapFont());
    probe->scale(panel.text->scale());
    std::vector<std::string> lines;
    std::istringstream in(panel.text->textUtf8());
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    // With a single line the loop would check only the last-line branch and never test a break.
    ASSERT_GE(lines.size(), 2u);
    std::string joined;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        joined += lines[i];
        probe->text(lines[i]);
        const float width = Global::CalcWidth(*probe);
        if (i + 1 < lines.size()) {
            EXPECT_GT(width, 240) << lines[i];
            // Dropping one byte drops one character because the source is plain ASCII. A broken
            // line is thus wider than 240 by its last character alone.
            probe->text(lines[i].substr(0, lines[i].size() - 1));
            EXPECT_LE(Global::CalcWidth(*probe), 240) << "it ends at the character that overflowed";
        } else {
            EXPECT_LE(width, 240);
        }
    }
    // The lines are joined with nothing between them, so a break may only insert a newline: a
    // space at a cut must stay on one of the two lines.
    EXPECT_EQ(joined, source);
}

} // namespace
