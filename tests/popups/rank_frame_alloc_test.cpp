// Warm frames of the nickname popup while the player edits, and of the title's board once its request is
// settled, allocate nothing.
#include "app/MainData.h"
#include "platform/engine/Object.h"
#include "platform/engine/Transform.h"
#include "platform/engine/UiCanvas.h"
#include "platform/engine/UiElement.h"
#include "platform/engine/UiText.h"
#include "platform/engine/UiVerticalLayout.h"
#include "platform/engine/testkit/AllocationCounter.h"
#include "popups/RankAddPopup.h"
#include "popups/RankListView.h"
#include "support/LoopbackServer.h"
#include "support/MainDataFixture.h"

#include <gtest/gtest.h>

namespace {

// Hangs a new object under its parent, so that the popup and the board stand as two trees in one
// world and share the measured frames.
engine::Object& child(engine::World& w, engine::Object& parent, const char* name) {
    engine::Object& o = w.createObject(name);
    o.transform().setParent(&parent.transform(), false);
    return o;
}

TEST(RankFrameAlloc, EditingAndShowingAllocateNothingOnceWarm) {
    support::MainDataFixture f;
    // With nothing listening on the port, the board's request is sure to fail, which brings it to
    // a settled state without a server.
    f.start().network->setServer("127.0.0.1", nettest::closedPort());
    f.kit.step(); // the first screen
    engine::World& w = f.world();
    w.setScreenSize(320, 480);

    engine::Object& popupRoot = w.createObject("rankadd_popup");
    engine::Object& nick = child(w, popupRoot, "nick");
    nick.addComponent<engine::UiText>();
    RankAddPopup& popup = popupRoot.addComponent<RankAddPopup>();
    popup.mNick = &nick;

    engine::Object& canvas = w.createObject("canvas");
    canvas.addComponent<engine::UiCanvas>();
    engine::Object& boardRoot = child(w, canvas, "board");
    boardRoot.addComponent<engine::UiElement>();
    engine::Object& window = child(w, boardRoot, "window");
    auto& windowElement = window.addComponent<engine::UiElement>();
    engine::Object& contents = child(w, window, "contents");
    contents.addComponent<engine::UiElement>();
    contents.addComponent<engine::UiVerticalLayout>();
    RankListView& board = boardRoot.addComponent<RankListView>();
    board.contents = &contents;
    board.window = &windowElement;

    // The popup's zoom and the board's opening; with no server its request is given up.
    f.kit.step(2);
    // Proves that the board has opened and asked. Were waiting still false here, the next line
    // would return at once and an idle board would be measured.
    ASSERT_TRUE(board.board.paging.waiting);
    ASSERT_TRUE(nettest::stepUntil(f.kit, [&] { return !board.board.paging.waiting; }));
    f.kit.step(30);
    // Runs the filter once during the warm-up; afterwards the text stays "Abc1" and the measured
    // frames only check it.
    popup.text = "Ab c-1";
    f.kit.step(3);
    ASSERT_EQ(popup.text, "Abc1");
    // Only the stepping is inside the lambda, so the test's own work is not counted, and a single
    // allocation in the 30 frames fails it.
    const long made = engine::testkit::allocationsDuring([&] { f.kit.step(30); });
    EXPECT_EQ(made, 0);
}

} // namespace
