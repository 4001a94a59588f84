// GalleryComponents.cpp — the measured-width bar and the design-fitting camera.
#include "programs/zelvaran/GalleryComponents.h"

#include "platform/engine/Camera.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Log.h"
#include "platform/engine/Object.h"
#include "platform/engine/World.h"
#include "platform/sprites/Sprite.h"
#include "platform/sprites/TextSprite.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace zelvaran {

void WidthBar::Update() {
    sprites::TextSprite* t = text.get();
    auto* bar = object().getComponent<sprites::Sprite>();
    if (!t || !bar)
        return;
    // A text measuring 100 at an x scale of 0.45 gives a bar 45 wide.
    const float width = t->width() * t->scale().x;
    // Exact float comparison is enough here: an unchanged text yields the same product again, and
    // the sprite is left alone.
    if (bar->customSize() && bar->width() == width && bar->height() == thickness)
        return;
    bar->size({width, thickness});
    // A width of zero does not use up the single log line.
    if (!logged_ && width > 0) {
        logged_ = true;
        char line[160];
        std::snprintf(line, sizeof line, "gallery: width %s %.2f", t->object().name().c_str(), double(width));
        engine::log::info(line);
    }
}

// Runs at creation and again each frame, so a resized window is followed. Sizes of zero or less
// leave the camera as it was and keep the division below valid.
void DesignCamera::fit() {
    auto* camera = object().getComponent<engine::Camera>();
    const engine::Vec2 screen = world().screenSize();
    if (!camera || screen.x <= 0 || screen.y <= 0 || designSize.x <= 0 || designSize.y <= 0)
        return;
    // Half the height shown: the design's, or what its width needs in a narrower window.
    camera->orthographic = true;
    // With the 320 x 480 design, a 640 x 960 window gives 240; a 300 x 600 window needs 320 * 600
    // / 300 = 640 units of height, so 320, which shows exactly 320 across.
    camera->orthographicSize = std::max(designSize.y, designSize.x * screen.y / screen.x) / 2;
}

void registerGalleryComponents(engine::ComponentRegistry& registry) {
    registry.add<WidthBar>("WidthBar")
        .reference("text", &WidthBar::text)
        .field("thickness", &WidthBar::thickness);
    registry.add<DesignCamera>("DesignCamera").field("designSize", &DesignCamera::designSize);
}

} // namespace zelvaran
