// GalleryComponents.h — the showcase screen's own components.
//
// WidthBar sizes the Sprite on its object to the measured width of a text sprite (TextSprite::width,
// times the text's x scale) and a fixed thickness, every frame, so the bar under a text shows what the
// package measures. The first time it has a width it logs "gallery: width <text object> <width>" (design
// pixels), so a screenshot can be compared with the measurement. Without a text or a sprite it does
// nothing.
//
// DesignCamera keeps a 2D design of designSize (320 x 480) whole in the window: the orthographic camera
// on its object shows at least the design's height, and more of it when the window is narrower than the
// design's aspect, so one unit stays one design pixel at any window size.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/EngineObject.h"
#include "platform/engine/Types.h"

namespace engine {
class ComponentRegistry;
}

namespace sprites {
class TextSprite;
}

namespace zelvaran {

class WidthBar : public engine::Copyable<WidthBar> {
public:
    engine::Ref<sprites::TextSprite> text;
    float thickness = 2;

protected:
    void Update() override;

private:
    bool logged_ = false;
};

class DesignCamera : public engine::Copyable<DesignCamera> {
public:
    engine::Vec2 designSize{320, 480};

protected:
    void OnCreate() override { fit(); }
    void Update() override { fit(); }

private:
    void fit();
};

void registerGalleryComponents(engine::ComponentRegistry& registry);

} // namespace zelvaran
