/*
 * Keeps one notice handler per world in that world's local storage; showing a notice logs its text
 * first, then calls the handler if one is set.
 */
#include "app/Notice.h"

#include "platform/engine/Log.h"
#include "platform/engine/World.h"

namespace app {

namespace {

struct InstalledNotice {
    NoticeHandler handler;
};

} // namespace

void setNoticeHandler(engine::World& world, NoticeHandler handler) {
    world.local<InstalledNotice>().handler = std::move(handler);
}

void showNotice(engine::World& world, const Notice& notice) {
    engine::log::info("notice: " + notice.text);
    if (const NoticeHandler& handler = world.local<InstalledNotice>().handler)
        handler(world, notice);
}

} // namespace app
