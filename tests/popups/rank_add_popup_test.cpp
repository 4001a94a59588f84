// The nickname popup against a real ranking server on a free loopback port: the registration, the score
// report and what is stored; no server; leaving while a request is out; the nickname filter.
#include "app/Global.h"
#include "app/MainData.h"
#include "net/Jnet.h"
#include "platform/engine/Object.h"
#include "platform/engine/Settings.h"
#include "platform/engine/Transform.h"
#include "platform/engine/UiText.h"
#include "popups/RankAddPopup.h"
#include "popups/RankData.h"
#include "popups/RequestWait.h"
#include "support/LoopbackServer.h"
#include "support/MainDataFixture.h"
#include "support/ServerTestKit.h"

#include <gtest/gtest.h>
#include <string>

namespace {

using namespace servertest;

// Each test plays a whole exchange: SetUp builds the popup by hand in a world whose network points
// at the server, a test taps through Click, and stepping frames carries the request out and the
// reply in until the "end" screen loads or the status line shows. The order of the members
// matters: the server keeps its database inside dir and takes clock, and main refers into f. They
// are destroyed in reverse, so the server goes before dir.
class RankAddPopupTest : public ::testing::Test {
protected:
    TempDir dir;
    server::ManualClock clock{utcMs(2024, 5, 10, 12)};
    RunningServer server{testConfig(dir.path() / "ranking.db"), clock};
    support::MainDataFixture f;
    MainData& main = f.start();
    RankAddPopup* popup = nullptr;
    engine::Object* send = nullptr;
    engine::Object* cancel = nullptr;
    int endLoads = 0;

    void SetUp() override {
        engine::World& w = f.world();
        w.registerScreen("end", [this](engine::World&) { ++endLoads; });
        main.network->setServer("127.0.0.1", server.port());
        f.kit.step(); // the application object's first screen
        engine::Object& root = w.createObject("rankadd_popup");
        engine::Object& nick = w.createObject("nick");
        nick.transform().setParent(&root.transform(), false);
        nick.addComponent<engine::UiText>();
        engine::Object& status = w.createObject("status");
        status.transform().setParent(&root.transform(), false);
        status.addComponent<engine::UiText>();
        // Looping over the addresses of the two members lets one body create a button and store it
        // in the right pointer. Without the tag the popup ignores a click on it.
        for (engine::Object** b : {&send, &cancel}) {
            *b = &w.createObject(b == &send ? "bt_send" : "bt_cancel");
            (*b)->setTag("FBUTTON");
            (*b)->transform().setParent(&root.transform(), false);
            (*b)->addComponent<engine::UiText>();
        }
        // The component starts in the last step of SetUp, so its references, the globals and the
        // nickname must be set before that; this is why the caption already reads "Alice" when a
        // test begins.
        popup = &root.addComponent<RankAddPopup>();
        popup->mNick = &nick;
        popup->status = &status;
        popup->goend = "end";
        Global::H().NID = "English";
        Global::H().Record = 12.3f;
        main.SetMovey(1500);
        main.rtData->nick = "Alice";
        f.kit.step(); // starts
    }

    bool waitForEnd() {
        return nettest::stepUntil(f.kit, [&] { return endLoads > 0; });
    }
    std::string statusText() { return popups::captionOf(popup->status.get()); }
};

TEST_F(RankAddPopupTest, RegistersReportsAndStoresTheIdAndNickname) {
    EXPECT_EQ(popups::captionOf(popup->mNick.get()), "Alice");
    EXPECT_EQ(popups::captionOf(send), main.R->send);
    EXPECT_FALSE(popup->status->activeSelf());
    // Click queues the id request at once, without a frame, so step and queue can be checked here;
    // the second tap meets WaitingCid and must leave one message.
    popup->Click(*send);
    EXPECT_EQ(popup->step(), RankAddPopup::Step::WaitingCid);
    popup->Click(*send); // not twice
    EXPECT_EQ(main.network->sendData.count(), 1u);
    ASSERT_TRUE(waitForEnd());
    // The server picks the id, so the test takes it from Global and demands the same in the player
    // data and the settings; the default of -1 cannot pass for it.
    const int uid = Global::H().UID;
    EXPECT_GT(uid, 0);
    EXPECT_EQ(main.rtData->userid, uid);
    EXPECT_EQ(f.settings().getInt("sv_uid", -1), uid);
    EXPECT_EQ(f.settings().getString("sv_nick"), "Alice");
    EXPECT_FALSE(main.network->isConnect()) << "disconnected after the score report";

    TestClient reader(server.port());
    const auto page = readPage(reader.request(rrgpLine({.did = 1, .uid = uid})));
    ASSERT_TRUE(page);
    ASSERT_EQ(page->rows.size(), 1u);
    EXPECT_EQ(page->rows[0].nm, "Alice_" + std::to_string(uid));
    EXPECT_EQ(page->rows[0].sc, "1500");
    EXPECT_EQ(page->rows[0].cmt, "12.30m");
    EXPECT_EQ(page->mrk, 1);
}

TEST_F(RankAddPopupTest, AKnownPlayerKeepsItsId) {
    TestClient c(server.port());
    const auto known = readCid(c.request(cidLine()));
    ASSERT_TRUE(known);
    main.rtData->userid = *known;
    // This popup started before userid was set and would not pick it up, so it is destroyed first
    // and SetUp builds another.
    f.kit.world().destroyImmediate(popup->object());
    SetUp(); // a new popup reads the id at its start
    EXPECT_EQ(Global::H().UID, *known);
    popup->Click(*send);
    ASSERT_TRUE(waitForEnd());
    EXPECT_EQ(Global::H().UID, *known);
    EXPECT_EQ(f.settings().getInt("sv_uid", -1), *known);
}

TEST_F(RankAddPopupTest, NoServerShowsNoConnectionAndStoresNothing) {
    main.network->setServer("127.0.0.1", nettest::closedPort());
    popup->Click(*send);
    ASSERT_TRUE(nettest::stepUntil(
        f.kit, [&] { return popup->status->activeSelf(); }, 10));
    EXPECT_EQ(statusText(), "No connection");
    EXPECT_EQ(popup->step(), RankAddPopup::Step::Editing) << "send may be tapped again";
    // A failed message left in the queue would go out along with the one from the next tap.
    EXPECT_TRUE(main.network->sendData.empty());
    EXPECT_FALSE(f.settings().hasKey("sv_uid"));
    EXPECT_EQ(Global::H().UID, 0);
    EXPECT_EQ(endLoads, 0);
    // The server is there again: the same button now registers.
    main.network->setServer("127.0.0.1", server.port());
    popup->Click(*send);
    EXPECT_FALSE(popup->status->activeSelf());
    ASSERT_TRUE(waitForEnd());
    EXPECT_GT(f.settings().getInt("sv_uid", -1), 0);
}

TEST_F(RankAddPopupTest, TheReplyWaitRunsOnTheWallClockNotOnFrames) {
    nettest::LoopbackServer mute; // takes the request and never answers
    main.network->setServer("127.0.0.1", mute.port());
    double wall = 100;
    f.world().setWallClock([&] { return wall; });
    popup->Click(*send);
    // Once the request has arrived, what is being timed is the wait for a reply, not the
    // connecting.
    ASSERT_TRUE(nettest::stepUntil(f.kit, [&] { return !mute.received(0).empty(); }));
    // A fast machine under a fixed frame time: many seconds of frames within one wall second.
    for (int frame = 0; frame < 600; ++frame) {
        // 600 steps of 0.0015 s make 0.9 s of wall time, below the reply limit.
        wall += 0.9 / 600;
        f.kit.step();
    }
    EXPECT_FALSE(popup->status->activeSelf()) << "ten seconds of frames are not five of the wall";
    EXPECT_EQ(popup->step(), RankAddPopup::Step::WaitingCid);
    // A loaded machine: few frames, the wall clock far on.
    wall += popups::RequestWait::kReplySeconds;
    // One frame is enough, since more than kReplySeconds have now passed on the wall clock since
    // the tap.
    f.kit.step();
    EXPECT_TRUE(popup->status->activeSelf());
    EXPECT_EQ(statusText(), "No connection");
    EXPECT_EQ(popup->step(), RankAddPopup::Step::Editing);
    EXPECT_FALSE(f.settings().hasKey("sv_uid"));
}

TEST_F(RankAddPopupTest, CancelAndLeavingDuringARequestDropIt) {
    nettest::LoopbackServer mute;
    main.network->setServer("127.0.0.1", mute.port());
    popup->Click(*send);
    ASSERT_TRUE(nettest::stepUntil(f.kit, [&] { return !mute.received(0).empty(); }));
    popup->Click(*cancel);
    f.kit.step();
    EXPECT_EQ(endLoads, 1);
    EXPECT_FALSE(main.network->isConnect()) << "the popup went with the screen and closed the connection";
    EXPECT_TRUE(main.network->sendData.empty());
    // A late reply has no connection to come back on.
    mute.send(0, "CMD=CID&UID=5\n");
    // The text sent is a well-formed id reply, so had it got through, sv_uid would be stored; five
    // frames give it time to show.
    f.kit.step(5);
    EXPECT_TRUE(main.network->rcvData.empty());
    EXPECT_FALSE(f.settings().hasKey("sv_uid"));
}

TEST_F(RankAddPopupTest, NicknameKeepsLettersAndDigitsOnly) {
    popup->text = "Ab c-1";
    f.kit.step();
    EXPECT_EQ(popup->text, "Abc1");
    EXPECT_EQ(popups::captionOf(popup->mNick.get()), "Abc1");
    // A nickname that holds anything else when sent is refused.
    popups::setCaption(popup->mNick.get(), "no way");
    // No frame runs between setting the caption and this tap, so the filter cannot clean "no way"
    // first: Click itself must check the caption and refuse the space.
    popup->Click(*send);
    EXPECT_EQ(popup->step(), RankAddPopup::Step::Editing);
    EXPECT_TRUE(main.network->sendData.empty());
}

TEST_F(RankAddPopupTest, OnlyTaggedButtonsAct) {
    send->setTag("Untagged");
    popup->Click(*send);
    EXPECT_TRUE(main.network->sendData.empty());
    popup->ClickExit(*cancel);
    f.kit.step();
    EXPECT_EQ(endLoads, 1);
}

} // namespace
