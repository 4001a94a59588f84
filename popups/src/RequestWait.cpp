/*
 * Times the wait for a ranking reply and supplies the line shown when it ends without one.
 */
#include "popups/RequestWait.h"

#include "AppData.h"
#include "platform/engine/Log.h"
#include "popups/RankData.h"

#include <string>

namespace popups {

void RequestWait::begin(std::int32_t tries, double now) {
    pending_ = true;
    since_ = now;
    // Only the growth of the count since this point is measured: 7 here and 9 later means 2
    // attempts.
    triesAtStart_ = tries;
}

// Ends the wait at whichever limit is passed first, time or attempts, and returns true just once
// for it: pending_ is cleared, so later calls give false until begin() is called again.
bool RequestWait::expired(double now, std::int32_t tries) {
    if (!pending_)
        return false;
    // tries counts the attempt under way too: more than kMaxAttempts new ones means that many failed.
    if (now - since_ < kReplySeconds && tries - triesAtStart_ <= kMaxAttempts)
        return false;
    pending_ = false;
    engine::log::warning("no reply from the ranking server after " + std::to_string(tries - triesAtStart_) +
                         " attempts: no connection");
    return true;
}

std::string_view noConnectionText(std::string_view lang) {
    if (lang == "Korean")
        return "서버 연결 없음";
    if (lang == "Japanese")
        return "接続できません";
    return "No connection";
}

} // namespace popups

namespace popups::detail {

void showNoConnection(engine::World& world, engine::Object* line, bool shown) {
    if (!line)
        return;
    if (shown) {
        MainData* main = appData(world);
        setCaption(line, noConnectionText(main ? main->lang : "English"));
    }
    line->setActive(shown);
}

} // namespace popups::detail
