// Notice.h — the notice popup that the host's messages raise, through a hook of a higher library.
//
// The popups live above the application shell, so MainData cannot build one itself: it raises a Notice
// and the library that owns the popups installs the handler that shows it (setNoticeHandler). That
// handler adds kNoticePopup at kNoticePosition with Global::AddPop, puts a kNoticeText text sprite at
// textScale in it, wrapped to kNoticeTextWidth or the panel's inner width when that is narrower (at the
// panel's top left, as BasicPopup::AddText places it), and gives the popup its black cover. Every notice is
// logged ("notice: <text>"), shown or not. One handler per world; installing another replaces it.
#pragma once

#include "platform/engine/Types.h"

#include <functional>
#include <string>
#include <string_view>

namespace engine {
class World;
}

namespace app {

inline constexpr std::string_view kNoticePopup = "ui/basic_popup";
inline constexpr engine::Vec3 kNoticePosition{0, 0, 300};
inline constexpr std::string_view kNoticeText = "ui/basic_text";
inline constexpr float kNoticeTextWidth = 380;

struct Notice {
    std::string text;
    float textScale = 1;
};

using NoticeHandler = std::function<void(engine::World& world, const Notice& notice)>;

void setNoticeHandler(engine::World& world, NoticeHandler handler);
// Shows the notice through the world's handler, or logs it when there is none.
void showNotice(engine::World& world, const Notice& notice);

} // namespace app
