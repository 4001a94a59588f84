/*
 * Shows application notices as popups: installNoticePopups registers showNoticePopup as the
 * world's handler, which builds a popup and puts a scaled text into it.
 */
#include "popups/NoticePopup.h"

#include "app/Global.h"
#include "platform/engine/Log.h"
#include "platform/engine/Transform.h"
#include "platform/engine/World.h"
#include "platform/sprites/TextSprite.h"
#include "popups/BasicPopup.h"

namespace popups {

void showNoticePopup(engine::World& world, const app::Notice& notice) {
    engine::Object* pop = Global::AddPop(app::kNoticePopup, app::kNoticePosition);
    // Each step yields null if the one before failed, so testing text alone covers them all.
    // Whatever was created by then is destroyed, leaving no half-built popup on screen.
    auto* popup = pop ? pop->getComponent<BasicPopup>() : nullptr;
    engine::Object* label = popup ? world.instantiate(app::kNoticeText) : nullptr;
    auto* text = label ? label->getComponent<sprites::TextSprite>() : nullptr;
    if (!text) {
        engine::log::warning("notice popup: no " + std::string(popup ? app::kNoticeText : app::kNoticePopup));
        if (pop)
            world.destroy(*pop);
        if (label)
            world.destroy(*label);
        return;
    }
    // Multiplies the authored scale instead of replacing it, so a textScale of 1 changes nothing.
    const engine::Vec2 scale = text->scale();
    text->scale({scale.x * notice.textScale, scale.y * notice.textScale});
    // Wrapped to the panel: the authored width would run past a panel narrower than it.
    popup->AddText(*text, notice.text, app::kNoticeTextWidth);
}

void installNoticePopups(engine::World& world) {
    app::setNoticeHandler(world, showNoticePopup);
}

} // namespace popups
