// The desktop game service: its overlay waits for the board query, shows the top rows or "no connection",
// and closes on a click or Escape.
#include "platform/engine/Object.h"
#include "platform/engine/UiCanvas.h"
#include "platform/engine/UiText.h"
#include "platform/engine/testkit/TestKit.h"
#include "platform/services/GameService.h"

#include <gtest/gtest.h>

namespace {

using services::BoardAnswer;
using services::BoardRow;

// Answers what the test hands it, once it is given.
class ScriptedQuery : public services::BoardQuery {
public:
    // The query keeps a reference, so an answer the test sets after the query was made still
    // reaches it. The optional must outlive every poll.
    explicit ScriptedQuery(std::optional<BoardAnswer>& answer) : answer_(answer) {}
    // The exchange leaves nullopt behind, so one answer is delivered once and later polls report
    // nothing until the test sets another.
    std::optional<BoardAnswer> poll() override { return std::exchange(answer_, std::nullopt); }

private:
    std::optional<BoardAnswer>& answer_;
};

struct OverlayFixture {
    OverlayFixture() {
        // The factory captures this, so the fixture must stay where it was built. It records each
        // board id asked for, and adds a component to show that the owner can already be used
        // while the query is being made.
        services::installGameService(
            world(), services::makeDesktopGameService([this](engine::Object& owner, std::string_view id) {
                asked.emplace_back(id);
                owner.addComponent<engine::UiCanvas>(); // owner is live
                return std::make_unique<ScriptedQuery>(answer);
            }));
    }
    engine::World& world() { return kit.world(); }
    // Looked up by name on each call, so a closed overlay gives nullptr instead of a stale
    // pointer. Call it again after a step rather than keeping the result.
    services::LeaderboardOverlay* overlay() {
        engine::Object* o = world().find(services::LeaderboardOverlay::kObjectName);
        return o ? o->getComponent<services::LeaderboardOverlay>() : nullptr;
    }

    engine::testkit::TestWorld kit;
    std::optional<BoardAnswer> answer;
    std::vector<std::string> asked;
};

TEST(LeaderboardOverlay, ShowsTheTopTenRowsOnceTheQueryAnswers) {
    OverlayFixture f;
    services::gameService(f.world()).showLeaderboard(f.world(), "zelvaran.board");
    EXPECT_EQ(f.asked, (std::vector<std::string>{"zelvaran.board"}));
    ASSERT_NE(f.overlay(), nullptr);
    EXPECT_EQ(f.overlay()->boardId(), "zelvaran.board");
    // No answer is set yet, so three frames of empty polls must leave the loading text in place.
    f.kit.step(3);
    EXPECT_EQ(f.overlay()->body(), services::kLoading);
    BoardAnswer a{true, {}};
    for (int i = 0; i < 12; ++i)
        a.rows.push_back({"p" + std::to_string(i), std::to_string(100 - i), std::to_string(i) + ".50m"});
    f.answer = a;
    f.kit.step();
    const std::string& body = f.overlay()->body();
    // rfind with position 0 can match only at the start, which makes this a prefix test. Row i has
    // rank i + 1 and score 100 - i, so the tenth line reads "10. p9  91  9.50m".
    EXPECT_EQ(body.rfind("1. p0  100  0.50m\n2. p1  99  1.50m\n", 0), 0u) << body;
    EXPECT_NE(body.find("10. p9  91  9.50m"), std::string::npos);
    EXPECT_EQ(body.find("p10"), std::string::npos); // the eleventh row is left out
    // Ten lines take nine separators: the last row has no newline after it.
    EXPECT_EQ(std::count(body.begin(), body.end(), '\n'), 9);
}

TEST(LeaderboardOverlay, SaysWhatItHasWhenThereAreNoRows) {
    struct Case {
        BoardAnswer answer;
        std::string_view body;
    };
    // Both answers have no rows; only the flag differs, and it must pick between the two texts.
    for (const Case& c : {Case{BoardAnswer{false, {}}, services::kNoConnection},
                          Case{BoardAnswer{true, {}}, services::kEmptyBoard}}) {
        SCOPED_TRACE(c.body);
        OverlayFixture f;
        services::gameService(f.world()).showLeaderboard(f.world(), "zelvaran.board");
        f.answer = c.answer;
        f.kit.step();
        ASSERT_NE(f.overlay(), nullptr);
        EXPECT_EQ(f.overlay()->body(), c.body);
    }
}

// This world never gets installGameService, so gameService must still supply a service that shows
// an overlay. With no query to wait for, the text is there after one step.
TEST(LeaderboardOverlay, WithoutQueriesEveryBoardHasNoConnection) {
    engine::testkit::TestWorld kit;
    services::gameService(kit.world()).showLeaderboard(kit.world(), "zelvaran.board");
    kit.step();
    engine::Object* o = kit.world().find(services::LeaderboardOverlay::kObjectName);
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->getComponent<services::LeaderboardOverlay>()->body(), services::kNoConnection);
    EXPECT_TRUE(kit.logged("services: leaderboard zelvaran.board shown"));
}

TEST(LeaderboardOverlay, AClickOrEscapeClosesIt) {
    for (bool escape : {false, true}) {
        SCOPED_TRACE(escape);
        OverlayFixture f;
        services::gameService(f.world()).showLeaderboard(f.world(), "zelvaran.board");
        f.kit.step();
        ASSERT_NE(f.overlay(), nullptr);
        // No answer was set, so the overlay is still waiting for its query when the input comes:
        // closing must not depend on the board having arrived.
        if (escape)
            f.kit.pressKey(engine::Key::Escape);
        else
            f.kit.tap({160, 240});
        f.kit.step(2);
        EXPECT_EQ(f.overlay(), nullptr);
        EXPECT_TRUE(f.kit.logged("services: leaderboard zelvaran.board closed"));
    }
}

TEST(LeaderboardOverlay, ItSurvivesAScreenLoadAndASecondBoardReplacesIt) {
    OverlayFixture f;
    f.world().registerScreen("title", [](engine::World&) {});
    services::gameService(f.world()).showLeaderboard(f.world(), "zelvaran.board");
    f.world().loadScreen("title");
    f.kit.step(2);
    ASSERT_NE(f.overlay(), nullptr);
    services::gameService(f.world()).showLeaderboard(f.world(), "other.board");
    f.kit.step();
    // Counted by type because a lookup by name returns a single object and would not reveal a
    // first overlay left beside the second.
    EXPECT_EQ(f.world().findObjectsOfType<services::LeaderboardOverlay>().size(), 1u);
    ASSERT_NE(f.overlay(), nullptr);
    EXPECT_EQ(f.overlay()->boardId(), "other.board");
}

} // namespace
