// GBannerView.h — lifts interface objects above the banner, once.
//
// Each frame until it has acted: while ADVManager::HEIGHT() is 0 it waits; then it adds HEIGHT to the
// local y of every object of `list` that still exists, logs "GBannerView: <n> objects up by <HEIGHT>" and
// switches itself off. Documents name the objects ("list": ["UITABLEDN/Ok", …]).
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
