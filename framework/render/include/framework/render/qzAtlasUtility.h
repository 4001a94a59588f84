// qzAtlasUtility.h — the list of loaded atlases of the current world (World::current()).
//
// A component only so that a screen can carry it; it switches itself off at start and has no per-frame
// work. The list holds references: an atlas destroyed elsewhere reads as none and is dropped by the next
// AddAtlas that walks past it. Main thread only.
#pragma once

#include "framework/render/qzAtlas.h"
#include "platform/engine/Component.h"
#include "platform/engine/EngineObject.h"

#include <vector>

namespace qz2D {

class qzAtlasUtility : public engine::Component {
public:
    // Every atlas registered in the current world, in the order added; empty when the world is made.
    static std::vector<engine::Ref<qzAtlas>>& atlasList();

    // Appends `atlas` unless the list already holds it; destroyed atlases met on the way are dropped.
    static void AddAtlas(qzAtlas& atlas);

protected:
    void Start() override { setEnabled(false); }
};

} // namespace qz2D
