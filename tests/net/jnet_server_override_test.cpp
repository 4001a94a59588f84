// A world's named server wins over the address a client is made with.
#include "net/Jnet.h"
#include "platform/engine/testkit/TestKit.h"

#include <gtest/gtest.h>

namespace {

// The override is read when the component is added, not afterwards. The client made before the
// assignment therefore keeps its default host and port, and a world must set its override before
// creating its clients.
TEST(JnetServerOverride, ClientsMadeAfterwardsTakeTheWorldsServer) {
    engine::testkit::TestWorld kit;
    Jnet& before = kit.world().createObject("a").addComponent<Jnet>();
    kit.world().local<Jnet::ServerOverride>() = {"127.0.0.2", 5123};
    Jnet& after = kit.world().createObject("b").addComponent<Jnet>();
    EXPECT_EQ(after.IP, "127.0.0.2");
    EXPECT_EQ(after.PORT, 5123);
    EXPECT_EQ(before.IP, Jnet::kDefaultHost);
    EXPECT_EQ(before.PORT, Jnet::kDefaultPort);
}

// The override is in place before the client is made, so the defaults checked here were kept in
// its presence, and its port 6000 is not taken on its own.
TEST(JnetServerOverride, AnEmptyHostKeepsTheClientsOwnSettings) {
    engine::testkit::TestWorld kit;
    kit.world().local<Jnet::ServerOverride>() = {"", 6000};
    Jnet& made = kit.world().createObject("a").addComponent<Jnet>();
    EXPECT_EQ(made.IP, Jnet::kDefaultHost);
    EXPECT_EQ(made.PORT, Jnet::kDefaultPort);
}

} // namespace
