// The game's own client against the server: Jnet in a test world sends "CID", then "RRS", then "RRGP",
// each on a new connection as the screens do, and the page shows the player's row and rank.
#include "net/Jnet.h"
#include "net/Jstring.h"
#include "platform/engine/testkit/TestKit.h"
#include "support/ServerTestKit.h"

#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <thread>

namespace {

using namespace servertest;

class GameClient : public ::testing::Test {
protected:
    TempDir dir;
    server::ManualClock clock{utcMs(2024, 5, 10, 12)};
    RunningServer server{testConfig(dir.path() / "ranking.db"), clock};
    engine::testkit::TestWorld kit;
    Jnet& net = [this]() -> Jnet& {
        Jnet& n = kit.world().createObject("MainDataFile").addComponent<Jnet>();
        n.setServer("127.0.0.1", server.port());
        return n;
    }();

    // Sends the message, steps frames until a line comes back (bounded), takes it and disconnects, as a
    // screen does after the reply it waited for. Empty when nothing came.
    std::string exchange(Jstring& request) {
        net.Send(request);
        const auto deadline = std::chrono::steady_clock::now() + kReplyWait;
        while (net.rcvData.empty() && std::chrono::steady_clock::now() < deadline) {
            kit.step();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        const std::string line = net.rcvData.takeOldest().value_or("");
        net.Disconnect();
        return line;
    }

    std::int32_t signUp(std::optional<std::int32_t> known = std::nullopt) {
        Jstring cid;
        cid.setCMD("CID");
        cid.AddData("GID", kGid);
        cid.AddData("VER", "1.0.0");
        if (known) {
            cid.AddDataInt("UID", *known);
        }
        Jstring reply(exchange(cid));
        EXPECT_EQ(reply.getCMD(), "CID");
        return reply.getParamInt("UID");
    }

    std::string report(std::int32_t uid, const std::string& nick, std::int32_t money,
                       const std::string& record) {
        Jstring rrs;
        rrs.setCMD("RRS");
        rrs.AddData("GID", kGid);
        rrs.AddData("NATION", "English");
        rrs.AddDataInt("TID", 1);
        rrs.AddData("VER", "1.0.0");
        rrs.AddDataInt("UID", uid);
        rrs.AddData("NAME", nick);
        rrs.AddData("CMT", record);
        rrs.AddDataInt("SCORE", money);
        rrs.AddData("MAX", "10");
        return exchange(rrs);
    }
};

TEST_F(GameClient, RegistersReportsAndFindsItsRowWithItsRank) {
    const std::int32_t rival = signUp();
    ASSERT_GT(rival, 0);
    ASSERT_EQ(report(rival, "rival", 5000, "99.00m"), "CMD=RRS");

    const std::int32_t player = signUp();
    EXPECT_NE(player, rival);
    EXPECT_EQ(signUp(player), player) << "the id the player holds is confirmed";
    ASSERT_EQ(report(player, "hero", 1234, "35.20m"), "CMD=RRS");

    Jstring rrgp;
    rrgp.setCMD("RRGP");
    rrgp.AddData("GID", kGid);
    rrgp.AddData("NATION", "English");
    rrgp.AddDataInt("TID", 1);
    rrgp.AddDataInt("STT", 0);
    rrgp.AddData("VER", "1.0.0");
    rrgp.AddDataInt("DID", 1);
    rrgp.AddDataInt("UID", player);
    rrgp.AddDataInt("OID", 0);
    rrgp.AddData("MAX", "10");
    Jstring page(exchange(rrgp));
    ASSERT_EQ(page.getCMD(), "RRGP");
    EXPECT_EQ(page.getParamInt("STT"), 0);
    ASSERT_EQ(page.getParamInt("MAX"), 2);
    std::vector<std::string> names, scores, records;
    for (int row = 0; row < 2; ++row) {
        names.push_back(page.getParamStrDel("NM").value_or(""));
        scores.push_back(page.getParamStrDel("SC").value_or(""));
        EXPECT_EQ(page.getParamStrDel("NT"), "English");
        records.push_back(page.getParamStrDel("CMT").value_or(""));
    }
    EXPECT_EQ(names,
              (std::vector<std::string>{"rival_" + std::to_string(rival), "hero_" + std::to_string(player)}));
    EXPECT_EQ(scores, (std::vector<std::string>{"5000", "1234"}));
    EXPECT_EQ(records, (std::vector<std::string>{"99.00m", "35.20m"}));
    EXPECT_EQ(page.getParamInt("MRK"), 2);
}

} // namespace
