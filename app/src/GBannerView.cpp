/*
 * Waits for the banner to have a height, lifts the listed objects by it, then disables itself so
 * that they are moved just once.
 */
#include "app/GBannerView.h"

#include "app/ADVManager.h"
#include "platform/engine/Log.h"
#include "platform/engine/Transform.h"

#include <string>

void GBannerView::Update() {
    const float height = ADVManager::HEIGHT();
    if (height == 0)
        return;
    int moved = 0;
    for (const engine::Ref<engine::Object>& o : list)
        if (o) {
            engine::Vec3 p = o->transform().localPosition();
            p.y += height;
            o->transform().setLocalPosition(p);
            ++moved;
        }
    engine::log::info("GBannerView: " + std::to_string(moved) + " objects up by " + std::to_string(height));
    setEnabled(false);
}
