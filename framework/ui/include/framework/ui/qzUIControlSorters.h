// qzUIControlSorters.h — the orders of controls and ray hits. Each is a stateless "less than".
//
//   ControlSorterByPriority   descending priority; a control on an object inactive in the scene, or not
//                             activeInHierarchy, counts as −999 (roots before picking)
//   ControlSorterByLevel      ascending depth, the number of ancestor controls (collider hits)
//   ControlSorterByPriority2  ascending sum of priority over the control and its ancestors
//   ControlSorterByZ          ascending ceiling of (z of a − z of b) in world space, then engine object id
//   RaycastSorter             ascending sign of the distance difference of two hits
#pragma once

#include "platform/engine/Physics.h"

namespace qz2D {

class qzUIControl;

struct ControlSorterByPriority {
    static int effectivePriority(const qzUIControl& c);
    bool operator()(const qzUIControl* a, const qzUIControl* b) const;
};

struct ControlSorterByLevel {
    bool operator()(const qzUIControl* a, const qzUIControl* b) const;
};

struct ControlSorterByPriority2 {
    bool operator()(const qzUIControl* a, const qzUIControl* b) const;
};

struct ControlSorterByZ {
    bool operator()(const qzUIControl* a, const qzUIControl* b) const;
};

struct RaycastSorter {
    bool operator()(const engine::RaycastHit& a, const engine::RaycastHit& b) const {
        return a.distance < b.distance;
    }
};

} // namespace qz2D
