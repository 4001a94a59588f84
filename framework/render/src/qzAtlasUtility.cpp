// qzAtlasUtility.cpp — the atlas list.
#include "framework/render/qzAtlasUtility.h"

#include "platform/engine/World.h"

namespace qz2D {

namespace {
// The atlases of one world (World::local).
struct AtlasList {
    std::vector<engine::Ref<qzAtlas>> list;
};
} // namespace

std::vector<engine::Ref<qzAtlas>>& qzAtlasUtility::atlasList() {
    return engine::World::currentLocal<AtlasList>().list;
}

void qzAtlasUtility::AddAtlas(qzAtlas& atlas) {
    auto& list = atlasList();
    for (auto it = list.begin(); it != list.end();) {
        // Dead entries met on the way are dropped; the scan stops at a match, so those behind it
        // stay for a later call.
        if (!*it) {
            it = list.erase(it);
            continue;
        }
        if (it->get() == &atlas)
            return;
        ++it;
    }
    // Reached only when the atlas was not found, so it is listed once.
    list.emplace_back(&atlas);
}

} // namespace qz2D
