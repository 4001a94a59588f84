// The application object: creation, first start, the stored state across restarts, money, the text
// table, the template, and the instance registry.
#include "app/Global.h"
#include "app/MainData.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/DocumentLibrary.h"
#include "platform/engine/testkit/TempDir.h"
#include "platform/sprites/TextSprite.h"
#include "programs/zelvaran/Content.h"
#include "support/LoopbackServer.h"
#include "support/MainDataFixture.h"

#include <cctype>
#include <chrono>
#include <gtest/gtest.h>
#include <string>
#include <string_view>
#include <thread>

namespace {

using support::MainDataFixture;

// YYYY-MM-DD.
bool isIsoDate(std::string_view text) {
    // Checks the shape only: ten characters, dashes at indexes 4 and 7, digits elsewhere.
    // "2026-12-24" passes, but so does "9999-99-99", since month and day have no range check. The
    // size test comes first so that the loop covers exactly the ten places.
    if (text.size() != 10)
        return false;
    // std::isdigit is undefined for negative values other than EOF, which a plain char can hold
    // for bytes above 127, hence the cast.
    for (std::size_t i = 0; i < text.size(); ++i)
        if ((i == 4 || i == 7) ? text[i] != '-' : !std::isdigit(static_cast<unsigned char>(text[i])))
            return false;
    return true;
}

TEST(MainDataTest, FirstStartSavesTheDefaults) {
    MainDataFixture f;
    // The language has to be set before start(), which takes the saved language, the text table
    // and NID from it.
    f.world().device().setLanguageOverride("Korean");
    f.world().device().setFullScreen(true);
    MainData& main = f.start();
    const engine::Settings& s = f.settings();
    EXPECT_TRUE(f.kit.logged("Start Game"));
    // A start that finds a save logs this line with the user id, so its absence shows that the
    // defaults came from the first-start path.
    EXPECT_FALSE(f.kit.logged("Global.UID=0")) << "nothing was loaded";
    EXPECT_TRUE(isIsoDate(s.getString("date"))) << s.getString("date");
    EXPECT_EQ(main.savedate, s.getString("date"));
    // The fallback -5 is none of the expected values, so a key that was not written fails the
    // check. Zero or -1 would not do, as sv_total, sv_last and sv_best store those.
    EXPECT_EQ(s.getInt("sv_effect", -5), 1);
    EXPECT_EQ(s.getInt("sv_bgm", -5), 1);
    EXPECT_EQ(s.getInt("sv_money", -5), 500);
    EXPECT_EQ(s.getString("sv_lang"), "Korean");
    // The first field is the item's index. Items 0, 9 and 23 are sampled because their defaults
    // differ in the third or fourth field.
    EXPECT_EQ(s.getString("sv_itm0"), "0,-1,-99,0");
    EXPECT_EQ(s.getString("sv_itm9"), "9,-1,1,0");
    EXPECT_EQ(s.getString("sv_itm23"), "23,-1,-99,1");
    EXPECT_EQ(s.findString("sv_data"), "");
    EXPECT_EQ(s.getString("sv_nick"), "noname");
    EXPECT_EQ(s.getInt("sv_total", -5), 0);
    EXPECT_EQ(s.getInt("sv_last", -5), -1);
    EXPECT_EQ(s.getInt("sv_best", -5), -1);
    EXPECT_FALSE(s.hasKey("sv_uid"));
    // Five keys before the items (date, effects, music, money, language), one per item, and five
    // after them (data, nick, total, last, best). A new saved key changes this count; sv_uid is
    // not among them on a first start.
    EXPECT_EQ(s.keys().size(), 5u + kItemCount + 5u);
    EXPECT_EQ(main.GetMoney(), 500);
    EXPECT_EQ(main.R->start, "시작하기");
    EXPECT_EQ(Global::H().NID, "Korean");
    EXPECT_EQ(Global::H().UID, 0);
    EXPECT_EQ(main.snd.get(), main.object().getComponent<engine::AudioSource>());

    f.kit.step(); // the requested screen loads at the end of the frame; the object survives it
    EXPECT_EQ(f.titleLoads, 1);
    EXPECT_EQ(MainData::Handle(), &main);
    EXPECT_FALSE(f.world().device().fullScreen()) << "switched off at its start";
}

TEST(MainDataTest, TheStoredStateSurvivesARestart) {
    engine::testkit::TempDir dir;
    // The settings live in a file so that a second fixture can read what the first one wrote. The
    // inner scope ends the first world and its settings before the file is opened again.
    const auto file = dir / "settings.db";
    {
        MainDataFixture f(engine::Settings::open(file));
        f.world().device().setLanguageOverride("English");
        MainData& main = f.start();
        main.SetLocal("Japanese");
        EXPECT_TRUE(f.kit.logged("Japanese/Zelvaran"));
        EXPECT_EQ(main.R->start, "スタートする");
        main.sv_bgm = 0;
        // Added to the 500 of the first start, which gives the 1734 expected after the restart.
        main.AddMovey(1234);
        main.sv_itm[1].Set(1, 2, -99, 0);
        main.sv_itm[12].Set(12, 0, 2, 0);
        main.rtData->Add("3:1.50");
        main.rtData->Add("0:4.25");
        main.rtData->nick = "runner";
        main.rtData->userid = 77;
        main.rtData->total = 40;
        main.rtData->last = 12;
        main.rtData->best = 15;
        main.Save();
    }
    MainDataFixture f(engine::Settings::open(file));
    // A third language, neither the saved one nor that of the first run, so the checks can tell
    // which source lang and NID were taken from.
    f.world().device().setLanguageOverride("German");
    MainData& main = f.start();
    EXPECT_TRUE(f.kit.logged("Global.UID=77"));
    EXPECT_EQ(main.lang, "Japanese");
    EXPECT_EQ(main.R->start, "スタートする");
    EXPECT_EQ(Global::H().NID, "German") << "the device language, not the saved one";
    EXPECT_EQ(Global::H().UID, 77);
    EXPECT_EQ(main.sv_bgm, 0);
    EXPECT_EQ(main.sv_effect, 1);
    EXPECT_EQ(main.GetMoney(), 1734);
    EXPECT_EQ(main.sv_itm[1].GetSaveString(), "1,2,-99,0");
    EXPECT_EQ(main.sv_itm[12].GetSaveString(), "12,0,2,0");
    EXPECT_EQ(main.sv_itm[0].GetSaveString(), "0,-1,-99,0");
    // The entries come back in the order they were added, joined by "/".
    EXPECT_EQ(main.rtData->Get(), "3:1.50/0:4.25");
    EXPECT_EQ(main.rtData->nick, "runner");
    EXPECT_EQ(main.rtData->total, 40);
    EXPECT_EQ(main.rtData->last, 12);
    EXPECT_EQ(main.rtData->best, 15);
    EXPECT_EQ(main.mVolume, 0.f) << "\"sound\" is never written";
}

TEST(MainDataTest, LoadFillsWhatIsMissingOrBrokenWithDefaults) {
    MainDataFixture f;
    engine::Settings& s = f.settings();
    // These few keys are enough to count as a found save. The missing switches and money are
    // therefore read as 0, not as the 1, 1 and 500 of a first start.
    s.setString("date", "2026-12-24");
    // Split at "/", with empty pieces dropped: "a//b/" gives "a" and "b", not four entries.
    s.setString("sv_data", "a//b/");
    // Two fields where a saved item has four. The item goes back to its default as a whole; the 1
    // that could be read is not kept.
    s.setString("sv_itm3", "3,1");
    s.setInt("sv_itm4", 7); // of the wrong kind
    s.setFloat("sound", 0.25f);
    MainData& main = f.start();
    EXPECT_EQ(main.savedate, "2026-12-24");
    EXPECT_EQ(main.sv_effect, 0);
    EXPECT_EQ(main.sv_bgm, 0);
    EXPECT_EQ(main.GetMoney(), 0);
    EXPECT_EQ(main.lang, "English");
    EXPECT_EQ(main.rtData->data, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(main.sv_itm[3].GetSaveString(), "3,-1,-99,0");
    EXPECT_EQ(main.sv_itm[4].GetSaveString(), "4,-1,-99,0");
    EXPECT_EQ(main.sv_itm[9].GetSaveString(), "9,-1,1,0");
    EXPECT_EQ(main.rtData->nick, "noname");
    EXPECT_EQ(main.rtData->last, -1);
    EXPECT_EQ(main.rtData->best, -1);
    EXPECT_EQ(main.mVolume, 0.25f);
    EXPECT_TRUE(f.kit.logged("Global.UID=0"));
    EXPECT_EQ(s.getString("date"), "2026-12-24") << "a found save is not written back";
}

TEST(MainDataTest, MoneyKeepsItsWholeAmountWhateverTheFraction) {
    MainDataFixture f;
    MainData& main = f.start();
    // The amounts include both sides of the point where float stops holding every whole number:
    // 16777215 is 2^24 - 1 and 16777216 is 2^24. Negative amounts are there because cutting off a
    // fraction works towards zero and could lose one.
    const std::vector<int> amounts{0, 1, 500, 16777215, 16777216, 2000000000, -1, -500};
    for (int round = 0; round < 200; ++round) {
        for (int amount : amounts) {
            main.SetMovey(float(amount));
            // The expected value goes through float as well, since that is the type the amount is
            // passed in.
            EXPECT_EQ(main.GetMoney(), int(float(amount))) << amount;
            main.SetGameLen(float(amount));
            EXPECT_EQ(main.GetGameLen(), int(float(amount))) << amount;
        }
        main.SetMovey(500);
        // The field holds the amount plus a fraction: 500 is kept as something strictly between
        // 500 and 501. Code that needs the amount must go through GetMoney() and not compare the
        // field.
        const float stored = main.sv_money;
        EXPECT_GT(stored, 500.f);
        EXPECT_LT(stored, 501.f);
        // The sums cross zero in both directions: 500 - 100 = 400, then -50, then 100. The hidden
        // fraction must not add up to a whole coin on the way.
        main.AddMovey(-100);
        EXPECT_EQ(main.GetMoney(), 400);
        main.AddMovey(-450);
        EXPECT_EQ(main.GetMoney(), -50);
        main.AddMovey(150);
        EXPECT_EQ(main.GetMoney(), 100);
        main.AddMovey(0.5f);
        // Half a coin plus the hidden fraction may or may not reach the next whole number, so both
        // results are right.
        EXPECT_TRUE(main.GetMoney() == 100 || main.GetMoney() == 101) << main.GetMoney();
        main.SetGameLen(0);
        main.AddGameLen(37);
        main.AddGameLen(5);
        EXPECT_EQ(main.GetGameLen(), 42);
    }
}

TEST(MainDataTest, TheGoldTextShowsTheMoney) {
    MainDataFixture f;
    MainData& main = f.start();
    engine::Object& gold = f.world().createObject("gold");
    sprites::TextSprite& text = gold.addComponent<sprites::TextSprite>();
    // The text sprite is not handed to MainData; setting the money is enough to update it, and so
    // is adding to it: 500 - 120 shows as "380G".
    main.SetMovey(500);
    EXPECT_EQ(text.textUtf8(), "500G");
    main.AddMovey(-120);
    EXPECT_EQ(text.textUtf8(), "380G");
}

TEST(MainDataTest, ResetForgetsTheSaveAndStartsOver) {
    MainDataFixture f;
    MainData& main = f.start();
    main.rtData->userid = 12;
    main.SetMovey(9000);
    main.Save();
    EXPECT_EQ(f.settings().getInt("sv_uid"), 12);
    // A key that MainData doesn't write itself. It must vanish too, which shows that the reset
    // empties the store and doesn't just overwrite its own keys with defaults.
    f.settings().setString("stray", "x");
    main.ResetData();
    EXPECT_FALSE(f.settings().hasKey("stray"));
    EXPECT_EQ(f.settings().getInt("sv_money"), 500);
    EXPECT_EQ(main.sv_itm[0].GetSaveString(), "0,-1,-99,0");
    f.kit.step();
    // No frame has run since start(), so the title screen loads once here, not once for the start
    // and again for the reset.
    EXPECT_EQ(f.titleLoads, 1);
}

TEST(MainDataTest, FrameTimeAndDelayedLoads) {
    MainDataFixture f;
    MainData& main = f.start();
    f.kit.step();
    EXPECT_FLOAT_EQ(main.TimeDelta, f.kit.frameSeconds());
    // Stays 0 for the rest of the test, so the delayed load below also shows that its delay runs
    // on while the game time stands still.
    main.TimeScale = 0;
    f.kit.step();
    EXPECT_EQ(main.TimeDelta, 0.f);
    main.LoadLevelDelay("title", 0.5f);
    // 0.4 s is short of the 0.5 s delay; the next 0.2 s pass it. The extra step after that lets
    // the requested screen load at the end of a frame.
    f.kit.stepSeconds(0.4);
    EXPECT_EQ(f.titleLoads, 1);
    f.kit.stepSeconds(0.2);
    f.kit.step();
    EXPECT_EQ(f.titleLoads, 2);
}

TEST(MainDataTest, HandleFindsTheInstanceOfTheCurrentWorldOnly) {
    {
        MainDataFixture f;
        // Unlike GSM::H(), Handle() doesn't make a missing object: it logs the message and returns
        // null, so callers must be ready for that before start() and after quit.
        EXPECT_EQ(MainData::Handle(), nullptr);
        EXPECT_TRUE(f.kit.logged("error not found data"));
        MainData& main = f.start();
        EXPECT_EQ(MainData::Handle(), &main);
        f.world().quit();
        f.kit.step();
        // The same message was logged at the top of the test, and without clearing it the check
        // below would pass on the old entry.
        f.kit.clearLogs();
        EXPECT_EQ(MainData::Handle(), nullptr) << "gone with its object at quit";
        EXPECT_TRUE(f.kit.logged("error not found data"));
    }
    MainDataFixture other;
    EXPECT_EQ(MainData::Handle(), nullptr) << "nothing outlives its world";
}

TEST(MainDataTest, QuitClosesTheServerConnectionAndTheObject) {
    // Declared before the fixture, so the server is still there when the world and its connection
    // are torn down.
    nettest::LoopbackServer server;
    MainDataFixture f;
    MainData& main = f.start();
    ASSERT_TRUE(main.network);
    main.network->setServer("127.0.0.1", server.port());
    main.network->Send(std::string("CMD=PING\n"));
    // Waits for the bytes to arrive, so the connection is known to be open before the quit. The
    // check after it rules out a close that came earlier for another reason.
    ASSERT_TRUE(nettest::stepUntil(f.kit, [&] { return !server.received(0).empty(); }));
    EXPECT_FALSE(server.peerClosed(0));
    f.world().quit();
    f.kit.step();
    EXPECT_EQ(f.world().find("MainDataFile"), nullptr);
    // The close reaches the server through the socket at its own pace, so it is polled, for at
    // most five seconds to keep a failure from hanging the test. The world isn't stepped here: the
    // close must not need another frame.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!server.peerClosed(0) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_TRUE(server.peerClosed(0));
}

TEST(MainDataTest, QuittingStoresTheMoneyOfRunsNeverSent) {
    engine::testkit::TempDir dir;
    const auto file = dir / "settings.db";
    {
        MainDataFixture f(engine::Settings::open(file));
        MainData& main = f.start(); // the first start stores 500
        main.rtData->nick = "typed, never sent";
        main.AddMovey(321); // a run's money, no send
        // AddMovey() changes the amount in memory only. The store still has 500, so the 821 read
        // below (500 + 321) must have been written by the quit.
        EXPECT_EQ(f.settings().getInt("sv_money"), 500) << "not stored before the quit";
        f.world().quit();
        f.kit.step();
    }
    // Opened after the first world has gone, and read directly before a new MainData can write to
    // it. The later std::move hands it to the fixture, so these checks have to come first.
    auto stored = engine::Settings::open(file);
    EXPECT_EQ(stored->getInt("sv_money"), 821);
    EXPECT_EQ(stored->getString("sv_nick"), "noname") << "only the money is stored at quit";
    EXPECT_FALSE(stored->hasKey("sv_uid"));
    MainDataFixture f(std::move(stored));
    EXPECT_EQ(f.start().GetMoney(), 821);
}

TEST(MainDataTest, TheTemplateMakesTheApplicationObject) {
    MainDataFixture f;
    engine::ComponentRegistry registry;
    // The program's registry: the source folder holds every document the program reads.
    engine::registerEngineComponents(registry);
    zelvaran::registerContentComponents(registry);
    engine::DocumentLibrary documents(f.world(), registry);
    std::string error;
    ASSERT_TRUE(documents.addFolder(ZEL_ASSETS_SOURCE_DIR, error)) << error;
    // start() is not called in this test: making the object from its template must itself register
    // the instance, link its sources and save the first-start defaults.
    engine::Object* made = f.world().instantiate("MainDataFile");
    ASSERT_NE(made, nullptr);
    MainData* main = made->getComponent<MainData>();
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(MainData::Handle(), main);
    EXPECT_EQ(main->network.get(), made->getComponent<Jnet>());
    ASSERT_NE(main->bgm_system.get(), nullptr);
    // Music needs a source apart from the one for effects, or starting a clip on one would replace
    // what plays on the other.
    EXPECT_NE(main->bgm_system.get(), main->snd.get());
    EXPECT_EQ(main->snd.get(), made->getComponent<engine::AudioSource>());
    EXPECT_EQ(main->network->PORT, 47800);
    EXPECT_EQ(f.settings().getInt("sv_money"), 500);
}

} // namespace
