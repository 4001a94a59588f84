// NoticePopup.h — the notice popup of the host's messages (app/Notice.h), as the popup library shows it.
//
// showNoticePopup adds app::kNoticePopup with Global::AddPop at app::kNoticePosition (the popup makes its
// black cover when it starts) and an app::kNoticeText text sprite under it at the notice's scale, at local
// app::kNoticeTextPosition, holding the text wrapped at app::kNoticeTextWidth. installNoticePopups makes it
// the world's notice handler. A template that is missing logs one warning and shows nothing.
#pragma once

#include "app/Notice.h"

namespace engine {
class World;
}

namespace popups {

void showNoticePopup(engine::World& world, const app::Notice& notice);
void installNoticePopups(engine::World& world);

} // namespace popups
