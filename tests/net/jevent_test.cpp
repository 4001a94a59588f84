// The client's events: recorded subscriptions, removal of exactly those, and failing handlers.
#include "net/JEvent.h"
#include "net/NumberFormat.h"
#include "platform/engine/testkit/TestKit.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Handlers added through MyEvent() are recorded in delegates, while one added straight to
// MyRealEvent is raised like the others but leaves no record. RemoveAllEvents works from that
// record, so the direct handler survives it.
TEST(JEvent, RemoveAllEventsDropsOnlyTheRecordedHandlers) {
    JEvent evt;
    std::vector<std::string> calls;
    auto handler = [&calls](std::string name) {
        return [&calls, name](engine::EngineObject*, const NetEventArgs& e) {
            calls.push_back(name + std::to_string(e.mState));
        };
    };
    evt.MyEvent().add(handler("recorded"));
    evt.MyRealEvent.add(handler("direct"));
    NetHandlerId second = evt.MyEvent().add(handler("second"));
    evt.OnEvent(nullptr, NetEventArgs{nullptr, 0});
    EXPECT_EQ(calls, (std::vector<std::string>{"recorded0", "direct0", "second0"})); // in the order added

    // Removing through MyEvent() also drops the record: two recorded handlers less one leaves the
    // single entry checked next.
    evt.MyEvent().remove(second);
    EXPECT_EQ(evt.delegates.size(), 1u);
    evt.RemoveAllEvents();
    EXPECT_TRUE(evt.delegates.empty());
    calls.clear();
    evt.OnEvent(nullptr, NetEventArgs{nullptr, 1});
    EXPECT_EQ(calls, (std::vector<std::string>{"direct1"}));
}

// The exception must stay inside OnEvent, which logs it once as an error and goes on to the next
// handler. The capture is made first so that it is already in place when the event is raised.
TEST(JEvent, AFailingHandlerIsLoggedAndTheOthersStillRun) {
    engine::testkit::LogCapture capture;
    JEvent evt;
    int later = 0;
    evt.MyEvent().add([](engine::EngineObject*, const NetEventArgs&) {
        throw net::NumberFormatError("not a decimal 32-bit integer: \"x\"");
    });
    evt.MyEvent().add([&later](engine::EngineObject*, const NetEventArgs&) { ++later; });
    EXPECT_NO_THROW(evt.OnEvent(nullptr, NetEventArgs{}));
    EXPECT_EQ(later, 1);
    EXPECT_EQ(engine::testkit::LogCapture::count(engine::LogLevel::Error), 1u);
}

// The handler captures self by reference because its id exists only once add has returned. The
// second raise shows that the removal took effect and that removing during a raise left the event
// usable.
TEST(JEvent, AHandlerMayUnsubscribeItselfWhileRaised) {
    JEvent evt;
    int calls = 0;
    NetHandlerId self = 0;
    self = evt.MyRealEvent.add([&](engine::EngineObject*, const NetEventArgs&) {
        ++calls;
        evt.MyRealEvent.remove(self);
    });
    evt.OnEvent(nullptr, NetEventArgs{});
    evt.OnEvent(nullptr, NetEventArgs{});
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(evt.MyRealEvent.empty());
}

} // namespace
