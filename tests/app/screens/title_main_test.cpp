// The title screen over its document: what it shows when it opens, its touches, the language selector and the
// server notices it takes from the socket client's received list.
#include "app/ButtonMessage.h"
#include "app/Global.h"
#include "app/MainData.h"
#include "app/screens/TitleMain.h"
#include "net/Jnet.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Object.h"
#include "platform/engine/Settings.h"
#include "platform/engine/UiButton.h"
#include "platform/sprites/SpriteAnimation.h"
#include "platform/sprites/TextSprite.h"
#include "popups/BasicPopup.h"
#include "popups/RankTPopup.h"
#include "support/ShellWorld.h"

#include <gtest/gtest.h>
#include <initializer_list>
#include <string>
#include <vector>

namespace {

using support::ShellWorld;

struct Title {
    ShellWorld shell;
    TitleMain* controller = nullptr;
    std::vector<std::string> opened; // addresses the device was asked to open

    explicit Title(std::string language = "English",
                   std::initializer_list<const char*> standIns = {"menu", "help", "game2"},
                   std::initializer_list<const char*> leftOut = {})
        : shell(standIns, leftOut) {
        world().device().setLanguageOverride(std::move(language));
        world().device().setUrlOpener([this](const std::string& url) {
            opened.push_back(url);
            return true;
        });
        shell.addBuiltAssets(ZEL_BUILT_ASSETS_DIR);
        open();
    }
    engine::World& world() { return shell.world(); }
    MainData& main() { return *MainData::Handle(); }
    Jnet& client() { return *main().network; }

    // The first title makes the application object, which asks for the title again: the second one runs.
    void open() {
        EXPECT_TRUE(world().loadScreenNow("title"));
        shell.kit.step();
        shell.kit.step();
        controller = world().findObjectOfType<TitleMain>();
        ASSERT_NE(controller, nullptr);
    }
    void tapOn(const char* name) { shell.tapOn(name, controller->miniCam.get()); }
    // The ranking board's own exit button (a retained-UI button).
    void hideBoard() {
        engine::Object* exit = world().find("bt_exit");
        ASSERT_NE(exit, nullptr);
        exit->getComponent<engine::UiButton>()->onClick(*exit);
        shell.kit.step();
    }
    std::string caption(const char* name) {
        engine::Object* holder = world().find(name);
        auto* text = holder ? holder->getComponentInChildren<sprites::TextSprite>() : nullptr;
        return text ? text->textUtf8() : "<none>";
    }
    std::vector<std::string> received() { return client().rcvData.lines(); }
    // The leaving cover: "black" at z 10 (a popup's backdrop of that name sits elsewhere).
    bool covered() {
        for (const auto& o : world().objects())
            if (o->name() == "black" && !o->isDestroying() && o->transform().position().z == 10)
                return true;
        return false;
    }
    // Every text shown in the notice popup, joined, without the spaces and line feeds the wrap may take.
    std::string noticeText() {
        engine::Object* popup = world().find("basic_popup");
        if (!popup)
            return "<no popup>";
        std::string all;
        for (auto* text : popup->getComponentsInChildren<sprites::TextSprite>(true))
            for (char c : text->textUtf8())
                if (c != ' ' && c != '\n')
                    all += c;
        return all;
    }
};

TEST(TitleMainTest, OpensWithTheTextsOfTheLanguageAndEndsTheFirstStart) {
    Title t;
    const txtRes& r = *t.main().R;
    EXPECT_EQ(t.controller->tname->textUtf8(), r.title);
    EXPECT_EQ(t.caption("menu1"), r.menu1);
    EXPECT_EQ(t.caption("menu2"), r.menu2);
    EXPECT_EQ(t.caption("menu3"), r.menu3);
    EXPECT_EQ(t.caption("bt_lang"), "English");
    EXPECT_FALSE(t.main().isFirst);
    EXPECT_EQ(t.controller->m_state, TitleState::TITLE);
    auto* skell = t.world().find("skell")->getComponent<sprites::SpriteAnimation>();
    EXPECT_TRUE(skell->isPlaying("idle"));
    // The ranking board waits hidden.
    ASSERT_NE(t.controller->rankListView.get(), nullptr);
    EXPECT_FALSE(t.controller->rankListView->activeSelf());
}

TEST(TitleMainTest, ALanguageOutsideTheListShowsItsNameAndTheEnglishTexts) {
    Title t("French");
    EXPECT_EQ(t.main().lang, "French");
    EXPECT_EQ(t.caption("bt_lang"), "French");
    const txtRes english("English");
    EXPECT_EQ(t.caption("menu1"), english.menu1);
    EXPECT_EQ(t.caption("menu3"), english.menu3);
}

TEST(TitleMainTest, TouchesLeaveByTagAndName) {
    struct Case {
        const char* object;
        const char* atOnce; // the screen right after the touch; none: quit
        const char* later;  // after 0.3 s
    };
    const Case cases[] = {
        {"menu", "menu", "menu"},       // START
        {"menu1", "title", "game2"},    // under the cover
        {"menu3", "title", "help"},     // under the cover
        {"pop_noti", "title", "title"}, // FBBT: stays
        {"exit", nullptr, nullptr},     // GAMEEXIT
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.object);
        Title t;
        t.main().isRestart = true;
        t.main().SetGameLen(12);
        t.tapOn(c.object);
        if (!c.atOnce) {
            EXPECT_FALSE(t.world().running());
            continue;
        }
        EXPECT_EQ(t.world().screenName(), c.atOnce);
        const bool covered = std::string(c.atOnce) != c.later;
        EXPECT_EQ(t.covered(), covered);
        t.shell.kit.stepSeconds(0.3);
        EXPECT_EQ(t.world().screenName(), c.later);
        if (std::string(c.object) == "menu") {
            EXPECT_FALSE(t.main().isRestart);
            EXPECT_EQ(t.main().GetGameLen(), 0);
        }
    }
}

TEST(TitleMainTest, EscapeQuitsAndAMissingScreenIsNotLeftFor) {
    {
        Title t;
        t.shell.kit.pressKey(engine::Key::Escape);
        EXPECT_FALSE(t.world().running());
    }
    {
        Title t("English", {"menu", "help"}, {"game2"}); // no runner screen
        t.tapOn("menu1");
        EXPECT_FALSE(t.covered());
        EXPECT_TRUE(t.shell.kit.loggedProblem("no screen game2"));
        t.shell.kit.stepSeconds(0.3);
        EXPECT_EQ(t.world().screenName(), "title");
        EXPECT_TRUE(t.world().running());
    }
}

TEST(TitleMainTest, TheNoticeButtonOpensTheLoginNotice) {
    Title t;
    EXPECT_EQ(t.world().find("pop_login"), nullptr);
    t.tapOn("pop_noti");
    t.shell.kit.step();
    engine::Object* popup = t.world().find("pop_login");
    ASSERT_NE(popup, nullptr);
    // 20 units in front of the interface camera, less the popup factory's 2.
    EXPECT_FLOAT_EQ(popup->transform().position().z, t.controller->miniCam->transform().position().z + 18);
    EXPECT_EQ(t.world().screenName(), "title");
}

TEST(TitleMainTest, TheRankingEntryShowsTheBoardAndItsExitHidesIt) {
    Title t;
    engine::Object* board = t.controller->rankListView.get();
    t.tapOn("menu2");
    EXPECT_TRUE(board->activeSelf());
    EXPECT_EQ(t.world().screenName(), "title");
    t.shell.kit.step();
    t.hideBoard();
    EXPECT_FALSE(board->activeSelf());
}

// ---------------------------------------------------------------- the language selector

TEST(TitleMainTest, TheSelectorListsTheLanguagesAndAChoiceIsSavedAndShown) {
    Title t;
    t.tapOn("bt_lang");
    t.shell.kit.step();
    engine::Object* popup = t.world().find("rankt_popup");
    ASSERT_NE(popup, nullptr);
    const auto list = txtRes::GetList();
    float previousY = 1e9f;
    for (std::size_t i = 0; i < list.size(); ++i) {
        engine::Object* row = t.world().find("bt_" + std::to_string(i));
        ASSERT_NE(row, nullptr) << i;
        EXPECT_EQ(row->transform().parent(), &popup->transform());
        EXPECT_EQ(row->getComponentInChildren<sprites::TextSprite>()->textUtf8(), list[i]);
        EXPECT_LT(row->transform().localPosition().y,
                  previousY); // first at the top
        previousY = row->transform().localPosition().y;
    }
    t.shell.kit.stepSeconds(1); // zoomed in
    const engine::Ref<TitleMain> before(t.controller);
    t.tapOn("bt_1");
    t.shell.kit.stepSeconds(1);
    // The title opened again in Korean, with the Korean font, and the choice is stored.
    EXPECT_EQ(before.get(), nullptr);
    t.controller = t.world().findObjectOfType<TitleMain>();
    ASSERT_NE(t.controller, nullptr);
    EXPECT_EQ(t.main().lang, "Korean");
    EXPECT_EQ(t.caption("bt_lang"), "Korean");
    EXPECT_EQ(t.caption("menu1"), txtRes("Korean").menu1);
    EXPECT_EQ(t.world().find("menu1")->getComponentInChildren<sprites::TextSprite>()->bitmapFont(),
              t.main().mFont.get());
    EXPECT_EQ(t.world().settings().getString("sv_lang"), "Korean");
}

TEST(TitleMainTest, ChoosingTheLanguageInUseOrNoneNeitherReloadsNorSaves) {
    for (int choice : {0, -1}) { // English is in use
        SCOPED_TRACE(choice);
        Title t;
        // A key Save would write again shows whether it ran.
        t.world().settings().deleteKey("sv_money");
        engine::Object* popup = Global::AddPop("rank/rankt_popup", {0, 0, 100});
        ASSERT_NE(popup, nullptr);
        popup->getComponent<RankTPopup>()->SelectItem = choice;
        const engine::Ref<TitleMain> before(t.controller);
        t.controller->GetTypePop(popup);
        t.shell.kit.step(2);
        EXPECT_EQ(before.get(), t.controller);
        EXPECT_FALSE(t.world().settings().hasKey("sv_money"));
        EXPECT_EQ(t.main().lang, "English");
    }
}

// ---------------------------------------------------------------- server notices

TEST(TitleMainTest, NoticesShowTheirTextAndLeaveTheList) {
    struct Case {
        const char* line;
        const char* text; // in the popup, without spaces; none: no popup
        float scale;      // of the text
        const char* url;  // opened; none: nothing
    };
    const Case cases[] = {
        {"CMD=NOT&TXT=Night run tonight", "Nightruntonight", 1, nullptr},
        {"CMD=XUX&TXT=New version&URL=https://example.org/zelvaran", "Newversion", 1,
         "https://example.org/zelvaran"},
        {"CMD=ADG&TXT=Thanks", "Thanks", 0.5f, nullptr},
        {"CMD=ADG&AID=7", nullptr, 0, nullptr},
        {"CMD=ERR&TXT=Server down", "Serverdown", 1, nullptr},
        {"CMD=ERR", nullptr, 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        Title t;
        t.client().rcvData.push(c.line);
        t.client().rcvData.push("CMD=NOT&TXT=second");
        t.shell.kit.step();
        EXPECT_EQ(t.received(), std::vector<std::string>{"CMD=NOT&TXT=second"});
        EXPECT_EQ(t.opened, c.url ? std::vector<std::string>{c.url} : std::vector<std::string>{});
        if (!c.text) {
            EXPECT_EQ(t.world().find("basic_popup"), nullptr);
            continue;
        }
        EXPECT_NE(t.noticeText().find(c.text), std::string::npos) << t.noticeText();
        engine::Object* label = t.world().find("basic_text");
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->transform().parent(), &t.world().find("basic_popup")->transform());
        EXPECT_FLOAT_EQ(label->transform().localScale().x, c.scale);
    }
}

TEST(TitleMainTest, AnErrorNoticeCannotBeCancelledAndItsOkCallsOnError) {
    Title t;
    t.client().rcvData.push("CMD=ERR&TXT=Server down");
    t.shell.kit.step();
    engine::Object* popup = t.world().find("basic_popup");
    ASSERT_NE(popup, nullptr);
    auto* basic = popup->getComponent<BasicPopup>();
    ASSERT_NE(basic->exit.get(), nullptr);
    EXPECT_FALSE(basic->exit->activeSelf());
    auto* ok = popup->getComponentInChildren<ButtonMessage>();
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->object().transform().parent(), &popup->transform());
    EXPECT_EQ(ok->object().transform().localPosition(), (engine::Vec3{0, -120, -1}));
    EXPECT_EQ(ok->txt->textUtf8(), "OK");
    EXPECT_EQ(ok->fname, "OnError");
    EXPECT_EQ(ok->target.get(), &t.controller->object());
    // Outside WAIT_INIT it only logs; in WAIT_INIT the application ends.
    ok->Click(nullptr);
    EXPECT_TRUE(t.shell.kit.logged("OnError !!!!!!!!"));
    EXPECT_TRUE(t.world().running());
    t.controller->m_state = TitleState::WAIT_INIT;
    ok->Click(nullptr);
    t.shell.kit.step();
    EXPECT_FALSE(t.world().running());
}

TEST(TitleMainTest, AnAdvertisingNoticeWithAnIdReturnsToTheTitleState) {
    for (TitleState from : {TitleState::MENU, TitleState::WAIT_INIT}) {
        Title t;
        t.controller->m_state = from;
        t.client().rcvData.push("CMD=ADG&AID=ca-app-1");
        t.shell.kit.step();
        EXPECT_EQ(t.controller->m_state, TitleState::TITLE);
        EXPECT_TRUE(t.received().empty());
    }
}

// The ranking board, while shown, reads such lines itself; hidden, nothing would, so the line goes after a
// grace rather than holding back every later notice.
TEST(TitleMainTest, AnotherLineStaysFirstForAWhileThenGoesSoLaterNoticesShow) {
    Title t;
    t.client().rcvData.push("CMD=RRGP&PAGE=0");
    t.client().rcvData.push("CMD=NOT&TXT=later");
    const std::vector<std::string> both{"CMD=RRGP&PAGE=0", "CMD=NOT&TXT=later"};
    // Shorter than the grace the line has: it stays first and holds the notice back.
    t.shell.kit.stepSeconds(TitleMain::kStrayLineSeconds * 0.8);
    EXPECT_EQ(t.received(), both);
    EXPECT_EQ(t.world().find("basic_popup"), nullptr);
    EXPECT_FALSE(t.shell.kit.loggedProblem("dropped"));
    // Then the line goes, with a warning, and the notice shows.
    t.shell.kit.stepSeconds(TitleMain::kStrayLineSeconds * 0.4);
    EXPECT_TRUE(t.shell.kit.loggedProblem("dropped a server line nobody reads: CMD=RRGP&PAGE=0"));
    EXPECT_TRUE(t.received().empty());
    EXPECT_NE(t.noticeText().find("later"), std::string::npos);
}

} // namespace
