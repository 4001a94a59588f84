// GBannerView.h — lifts interface objects above the banner, once.
//
// Each frame until it has acted: while ADVManager::HEIGHT() is 0 it waits; then it adds HEIGHT to the
// local y of every object of `list` that still exists and switches itself off. The screen that owns the
// objects fills `list`.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

#include <vector>

class GBannerView : public engine::Component {
public:
    std::vector<engine::Ref<engine::Object>> list;

protected:
    void Update() override;
};
