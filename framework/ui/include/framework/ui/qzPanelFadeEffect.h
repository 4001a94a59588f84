// qzPanelFadeEffect.h — turns the fade events of the panel on its object into activity and alpha: a fade
// in activates the object and raises the colour controller's alpha from 0 with the ratio, a fade out
// lowers it and deactivates the object at the end. Without a colour controller only the activity changes.
#pragma once

#include "framework/render/qzSpriteColorController.h"
#include "framework/ui/qzUIPanel.h"
#include "platform/engine/Component.h"

namespace qz2D {

class qzPanelFadeEffect : public engine::Component {
public:
    engine::Ref<qzUIPanel> panel;
    engine::Ref<qzSpriteColorController> colorCtrl;
    bool inited = false;

protected:
    void OnCreate() override;

private:
    void setAlpha(float alpha);
};

} // namespace qz2D
