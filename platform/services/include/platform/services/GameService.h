// GameService.h — the platform's game service: a leaderboard by id and the screen that shows it.
//
// The game opens a leaderboard's screen by the board's id (showLeaderboard); it submits no scores there.
// The world holds one service, installed by the program.
//
// Providers: the interface below is all the game sees. The desktop service shows an overlay over the game
// (LeaderboardOverlay, on an object of its own that survives screen loads): the board's id, then the top
// rows its board query answers (kEmptyBoard when there are none), or the line kNoConnection when the query
// could not reach its source; kLoading until the answer comes. A click anywhere on it or Escape closes it.
// Opening a board while one is shown replaces it. Without a query factory every board answers kNoConnection.
//
// Nothing here throws; main thread only.
#pragma once

#include "platform/engine/Component.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class UiText;
class World;
} // namespace engine

namespace services {

inline constexpr std::size_t kTopRows = 10;
inline constexpr std::string_view kNoConnection = "no connection";
inline constexpr std::string_view kLoading = "loading...";
inline constexpr std::string_view kEmptyBoard = "no scores yet";

// One row of a board, as shown.
struct BoardRow {
    std::string name;
    std::string score;
    std::string record; // the run's text, "12.34m"
};

// What a query found: the rows, best first (at most kTopRows are shown), or no connection.
struct BoardAnswer {
    bool connected = false;
    std::vector<BoardRow> rows;
};

// One request for a board's top rows, polled once a frame until it answers.
class BoardQuery {
public:
    virtual ~BoardQuery() = default;
    // None while waiting; then the answer, once.
    virtual std::optional<BoardAnswer> poll() = 0;
};
// Starts a query for `boardId`; components it needs go on `owner`, which lives while the overlay shows.
using BoardQueryFactory =
    std::function<std::unique_ptr<BoardQuery>(engine::Object& owner, std::string_view boardId)>;

class GameService {
public:
    virtual ~GameService() = default;
    virtual void showLeaderboard(engine::World& world, std::string_view boardId) = 0;
};

std::unique_ptr<GameService> makeDesktopGameService(BoardQueryFactory queries = {});

// The world's service from now on (none goes back to the default).
void installGameService(engine::World& world, std::unique_ptr<GameService> service);
// The installed service; the desktop service without queries when none was installed.
GameService& gameService(engine::World& world);

// The desktop's overlay of one board.
class LeaderboardOverlay : public engine::Component {
public:
    static constexpr const char* kObjectName = "leaderboard";

    LeaderboardOverlay(std::string boardId, std::unique_ptr<BoardQuery> query);
    const std::string& boardId() const { return boardId_; }
    // The body as shown: kLoading, kNoConnection, or one line per row "N. name  score  record".
    const std::string& body() const;
    void close();

protected:
    void OnCreate() override;
    void Update() override;

private:
    void showAnswer(const BoardAnswer& answer);

    std::string boardId_;
    std::unique_ptr<BoardQuery> query_;
    engine::Ref<engine::UiText> body_;
};

} // namespace services
