/*
 * Draws a black sheet over the whole screen whose opacity runs from 1 to 0 for a fade in, or from
 * 0 to 1 otherwise. The start callback runs at the first repaint, end when the limit is passed,
 * and the object is destroyed one repaint later.
 */
#include "app/FadeObject.h"

#include "WhiteTexture.h"
#include "platform/engine/Gui.h"
#include "platform/engine/Object.h"
#include "platform/engine/World.h"

void FadeObject::Start() {
    fadebg = app::makeWhiteTexture("fadebg");
    m_fadea = fadein ? 1.0f : 0.0f;
}

bool FadeObject::advance(float change) {
    m_fadea += fadein ? -change : change;
    if (m_fadea < 0) {
        m_fadea = 0;
        return true;
    }
    if (m_fadea > 1) {
        m_fadea = 1;
        return true;
    }
    return false;
}

void FadeObject::OnGui(engine::Gui& gui) {
    // Other GUI events must not advance the fade, or one frame's time would count more than once.
    if (gui.eventType() != engine::GuiEventType::Repaint)
        return;
    if (state == 0) {
        start(&object());
        state = 1;
    }
    if (state == 1) {
        if (advance(world().time().deltaTime * ntime)) {
            state = 2;
            end(&object());
        }
    } else if (state == 2) {
        Del();
    }
    if (!fadebg)
        return;
    gui.color = engine::Color{0, 0, 0, m_fadea};
    const engine::Vec2 screen = world().screenSize();
    gui.drawTexture({0, 0, screen.x, screen.y}, *fadebg);
}

void FadeObject::Del() {
    start.clear();
    end.clear();
    if (!object().isDestroying())
        world().destroy(object());
}
