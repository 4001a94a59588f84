// qzAtlasUtility.cpp — the atlas list.
#include "framework/render/qzAtlasUtility.h"

namespace qz2D {

std::vector<engine::Ref<qzAtlas>>& qzAtlasUtility::atlasList() {
    static std::vector<engine::Ref<qzAtlas>> list;
    return list;
}

void qzAtlasUtility::AddAtlas(qzAtlas& atlas) {
    auto& list = atlasList();
    for (auto it = list.begin(); it != list.end();) {
        if (!*it) {
            it = list.erase(it);
            continue;
        }
        if (it->get() == &atlas)
            return;
        ++it;
    }
    list.emplace_back(&atlas);
}

} // namespace qz2D
