// qzUIControlSorters.cpp — the orders of controls.
#include "framework/ui/qzUIControlSorters.h"

#include "framework/ui/qzUIControl.h"
#include "platform/engine/Object.h"
#include "platform/engine/Transform.h"

#include <cmath>

namespace qz2D {

// A control that is inactive, itself or through its object, counts as -999, so it sorts behind
// active ones of higher priority whatever its own value.
int ControlSorterByPriority::effectivePriority(const qzUIControl& c) {
    constexpr int kHidden = -999;
    return c.object().activeInHierarchy() && c.activeInHierarchy() ? c.priority : kHidden;
}

// Higher priority sorts first, so qzUIMng::PickControl tries those roots first.
bool ControlSorterByPriority::operator()(const qzUIControl* a, const qzUIControl* b) const {
    return a != b && effectivePriority(*a) > effectivePriority(*b);
}

bool ControlSorterByLevel::operator()(const qzUIControl* a, const qzUIControl* b) const {
    return a->depthInTree() < b->depthInTree();
}

// Sums priorities from the control up to its root, smallest first: priority 2 under a parent of 5
// gives 7 and sorts after a root of 6.
bool ControlSorterByPriority2::operator()(const qzUIControl* a, const qzUIControl* b) const {
    const auto sum = [](const qzUIControl* c) {
        int s = 0;
        for (; c; c = c->parent.get())
            s += c->priority;
        return s;
    };
    return sum(a) < sum(b);
}

bool ControlSorterByZ::operator()(const qzUIControl* a, const qzUIControl* b) const {
    const float d = std::ceil(a->transform().position().z - b->transform().position().z);
    if (d != 0)
        return d < 0;
    return a->object().instanceId() < b->object().instanceId();
}

} // namespace qz2D
