// RankingBoardQuery.h — the game service's board on the desktop, read from the ranking server.
//
// A query asks the server for the first kTopRows of the all-time board ("RRGP" with "DID" 2) over a
// socket client of its own (a Jnet on the overlay's object, pointed at the address of the application's
// client, or the default address without one), so the screens' replies never mix with its reply. It
// answers the rows of the "RRGP" reply, names without their "_<user id>" tail, and disconnects; it
// answers "no connection" after kMaxAttempts failed connects or kWaitSeconds on the wall clock without a
// reply, and for a reply it cannot read.
#pragma once

#include "platform/services/GameService.h"

#include <memory>
#include <string_view>

namespace engine {
class Object;
}

namespace app {

inline constexpr int kBoardPeriodAllTime = 2;
inline constexpr double kWaitSeconds = 5;
inline constexpr int kMaxAttempts = 3;

std::unique_ptr<services::BoardQuery> makeRankingBoardQuery(engine::Object& owner, std::string_view boardId);

} // namespace app
