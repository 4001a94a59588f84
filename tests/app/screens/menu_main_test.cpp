// The menu screen over its document: the three buttons of BtEvent by their ids, the entries to the other
// screens, and a button whose screen the program lacks.
#include "app/MainData.h"
#include "app/screens/MenuMain.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Object.h"
#include "popups/JButton.h"
#include "support/ShellWorld.h"

#include <gtest/gtest.h>
#include <initializer_list>
#include <string>

namespace {

using support::ShellWorld;

// Opens the menu screen in its own test world and checks where its taps lead: to another screen at
// once, to another screen after a short wait under a cover, or to the end of the program.
// Constructing a Menu registers the built assets, opens the screen and looks up the controller;
// tapOn then aims through that controller's miniCam and runs one frame. A tap changes the screen
// or stops the world, so the loops build a new Menu for each case.
struct Menu {
    ShellWorld shell;
    MenuMain* controller = nullptr;

    explicit Menu(std::initializer_list<const char*> standIns = {"title", "game", "help", "rank", "result",
                                                                 "good"})
        : shell(standIns) {
        shell.addBuiltAssets(ZEL_BUILT_ASSETS_DIR);
        EXPECT_TRUE(shell.openStarted("menu"));
        controller = world().findObjectOfType<MenuMain>();
        EXPECT_NE(controller, nullptr);
    }
    engine::World& world() { return shell.world(); }
    void tapOn(const char* name) {
        shell.tapOn(name, controller->miniCam.get());
        shell.kit.step();
    }
};

TEST(MenuMainTest, TheButtonsCallBtEventWithTheirIds) {
    struct Case {
        const char* button;
        int id;
        const char* screen; // none: quit
    };
    for (const Case c :
         {Case{"bt_game", 0, "game"}, Case{"bt_help", 1, "help"}, Case{"bt_quit", 2, nullptr}}) {
        SCOPED_TRACE(c.button);
        Menu m;
        // The constructor can merely record a missing controller, because gtest's fatal assertions
        // do not work in constructors; this one stops the test before tapOn dereferences null.
        ASSERT_NE(m.controller, nullptr);
        auto* button = m.world().find(c.button)->getComponent<JButton>();
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->id, c.id);
        m.tapOn(c.button);
        // A null screen ends the case here, which also keeps the null pointer out of the name
        // comparison below.
        if (!c.screen) {
            EXPECT_FALSE(m.world().running());
            continue;
        }
        EXPECT_EQ(m.world().screenName(), c.screen);
    }
}

TEST(MenuMainTest, EntriesLeaveAfterAFifthOfASecondUnderTheCover) {
    for (const char* entry : {"rank", "result", "good", "bubble", "back"}) {
        SCOPED_TRACE(entry);
        Menu m;
        ASSERT_NE(m.controller, nullptr);
        EXPECT_EQ(m.world().find(entry)->tag(), "FBUTTON");
        m.tapOn(entry);
        // tapOn has already run a frame, so this shows that the touch does not switch screens at
        // once.
        EXPECT_EQ(m.world().screenName(), "menu");
        EXPECT_NE(m.world().find("black"), nullptr);
        m.shell.kit.stepSeconds(0.3);
        // The std::string around entry makes == compare characters and not pointers.
        EXPECT_EQ(m.world().screenName(), std::string(entry) == "back" ? "title" : entry);
    }
}

TEST(MenuMainTest, EscapeReturnsToTheTitleAndTheGameButtonOpensTheTestGame) {
    {
        Menu m;
        m.shell.kit.pressKey(engine::Key::Escape);
        EXPECT_EQ(m.world().screenName(), "title");
    }
    {
        Menu m({"title", "help"}); // the test game's own document
        ASSERT_NE(m.controller, nullptr);
        m.tapOn("bt_game");
        m.shell.kit.step();
        EXPECT_EQ(m.world().screenName(), "game");
        EXPECT_TRUE(m.world().running());
        EXPECT_FALSE(m.shell.kit.loggedProblem("Cannot load the unknown screen game"));
    }
}

} // namespace
