// The selector: its opening order, the caption buttons an opener adds, and what a tap on a button or on
// its exit leaves in SelectItem.
#include "app/Global.h"
#include "app/TxtRes.h"
#include "platform/sprites/BorderedSprite.h"
#include "platform/sprites/TextSprite.h"
#include "popups/RankTPopup.h"
#include "support/PopupWorld.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace {

using engine::Vec3;

// Opens the selector in a small popup world and records what its two events see. The evt_start
// handler notes the scale and time scale at that moment and adds the buttons, as an opener would;
// the evt_end handler stores SelectItem, which is how the choice reaches the opener. The tests
// then check the layout and the outcome of taps.
class RankTPopupTest : public ::testing::Test {
protected:
    // The language selector as the title opens it, the languages added from evt_start.
    RankTPopup& openSelector() {
        engine::Object* pop = Global::AddPop("rank/rankt_popup", {0, 0, 100});
        EXPECT_NE(pop, nullptr);
        RankTPopup* popup = pop->getComponent<RankTPopup>();
        EXPECT_NE(popup, nullptr);
        // The handlers are attached after AddPop returns and before any frame is stepped here,
        // which is early enough to catch evt_start.
        popup->evt_start.add([this, popup](engine::Object&) {
            ++starts;
            scaleAtStart = popup->transform().localScale();
            timeAtStart = w.main->TimeScale;
            popup->AddItems(txtRes::GetList());
        });
        popup->evt_end.add([this, popup](engine::Object&) { selected.push_back(popup->SelectItem); });
        // Waits until the popup has started and is no longer bActive, for at most 120 frames.
        for (int i = 0; i < 120 && (!popup->started() || popup->bActive); ++i)
            w.kit().step();
        return *popup;
    }
    engine::Object& item(RankTPopup& popup, const char* name) {
        engine::Transform* t = popup.transform().findChild(name);
        EXPECT_NE(t, nullptr) << name;
        return t->object();
    }

    support::PopupWorld w;
    int starts = 0;
    // This and timeAtStart begin at -1, a value the checks reject, so a handler that never ran
    // cannot pass.
    Vec3 scaleAtStart{-1};
    float timeAtStart = -1;
    std::vector<int> selected; // SelectItem at each evt_end
};

TEST_F(RankTPopupTest, ItsOpenerAddsTheButtonsBeforeTheZoomTheFontsAndThePause) {
    RankTPopup& popup = openSelector();
    EXPECT_EQ(starts, 1) << "raised once";
    EXPECT_EQ(scaleAtStart, (Vec3{1, 1, 1})) << "before the zoom set-up";
    EXPECT_EQ(timeAtStart, 1) << "before the pause";
    EXPECT_EQ(w.main->TimeScale, 0);
    EXPECT_EQ(popup.SelectItem, -1);

    const float h = 40 * 1.4f;
    const std::vector<std::string> captions{"English", "Korean", "Japanese"};
    for (int i = 0; i < 3; ++i) {
        engine::Object& button = item(popup, ("bt_" + std::to_string(i)).c_str());
        // The three rows are centred with a pitch of 56: y is 56, 0 and -56.
        EXPECT_EQ(button.transform().localPosition(), (Vec3{0, h - float(i) * h, -0.1f}));
        EXPECT_TRUE(button.compareTag("FBUTTON"));
        auto* caption = button.getComponentInChildren<sprites::TextSprite>();
        ASSERT_NE(caption, nullptr);
        EXPECT_EQ(caption->textUtf8(), captions[std::size_t(i)]);
        EXPECT_EQ(caption->bitmapFont(), w.main->mFont.get()) << "the font pass follows the buttons";
    }
    auto* panel = popup.object().getComponent<sprites::BorderedSprite>();
    ASSERT_NE(panel, nullptr);
    EXPECT_FLOAT_EQ(panel->width(), 200);
    EXPECT_FLOAT_EQ(panel->height(), 3 * h);
    // The exit sits 5 in from the panel's upper right corner: 200 / 2 - 5 = 95 across and 168 / 2
    // - 5 = 79 up.
    EXPECT_EQ(popup.exit->transform().localPosition(), (Vec3{95, 3 * h / 2 - 5, -0.1f}));
}

// The choice is read from the digits after "bt_" in the tapped child's name. The renamed cases
// leave no number there, so the tap must neither choose nor close.
TEST_F(RankTPopupTest, ATappedButtonChoosesItsNumberAndTheExitChoosesNothing) {
    struct Case {
        const char* tap;         // the child tapped
        const char* renamed;     // its name before the tap; none keeps it
        std::optional<int> item; // SelectItem at evt_end; none: the popup stays open
    };
    const std::vector<Case> cases = {
        {"bt_0", nullptr, 0},           {"bt_2", nullptr, 2},         {"exit", nullptr, -1},
        {"bt_1", "bt_x", std::nullopt}, {"bt_1", "bt", std::nullopt}, {"bt_1", "bt_", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.tap) + (c.renamed ? std::string(" as ") + c.renamed : ""));
        // The fixture is shared by all the cases, so earlier choices and logged problems are
        // cleared first.
        selected.clear();
        w.kit().clearLogs();
        RankTPopup& popup = openSelector();
        // The Ref turns false once the object is destroyed, so the closed case can be checked
        // without touching popup, which is gone by then.
        engine::Ref<engine::Object> object = &popup.object();
        engine::Object& target = item(popup, c.tap);
        if (c.renamed)
            target.setName(c.renamed);
        w.tap(target);
        w.kit().step(60);
        if (c.item) {
            EXPECT_FALSE(object) << "closed";
            // One entry exactly: evt_end was raised once, with the choice already in place.
            EXPECT_EQ(selected, std::vector<int>{*c.item});
            EXPECT_EQ(w.main->TimeScale, 1);
        } else {
            ASSERT_TRUE(object) << "stays open";
            EXPECT_FALSE(popup.bExit);
            EXPECT_EQ(popup.SelectItem, -1);
            EXPECT_TRUE(w.kit().loggedProblem(c.renamed)) << "the number-format error is logged";
            EXPECT_TRUE(selected.empty());
            // This popup never closed, so it is removed by hand before the next case opens
            // another. The backdrop goes first because it is reached through the popup.
            w.world().destroyImmediate(*popup.black);
            w.world().destroyImmediate(popup.object());
        }
    }
}

TEST_F(RankTPopupTest, AButtonWithAnotherTagChoosesNothing) {
    RankTPopup& popup = openSelector();
    engine::Object& button = item(popup, "bt_1");
    // The name still holds a valid number, so only the missing FBUTTON tag can stop the choice.
    button.setTag("Untagged");
    w.tap(button);
    w.kit().step(30);
    EXPECT_FALSE(popup.bExit);
    EXPECT_EQ(popup.SelectItem, -1);
}

} // namespace
