#include "app/GBannerView.h"

#include "app/ADVManager.h"
#include "platform/engine/Transform.h"

void GBannerView::Update() {
    const float height = ADVManager::HEIGHT();
    if (height == 0)
        return;
    for (const engine::Ref<engine::Object>& o : list)
        if (o) {
            engine::Vec3 p = o->transform().localPosition();
            p.y += height;
            o->transform().setLocalPosition(p);
        }
    setEnabled(false);
}
