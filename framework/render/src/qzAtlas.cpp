// qzAtlas.cpp — atlas settings and region lookup.
#include "framework/render/qzAtlas.h"

#include "framework/render/qzTextureInfo.h"
#include "platform/engine/EngineMath.h"

#include <algorithm>

namespace qz2D {

// Keeps atlas settings within their ranges, derives the padding from its mode, and finds a region
// by a linear scan that skips empty entries and returns the first match.
void qzAtlas::trimThreshold(int value) {
    trimThreshold_ = std::clamp(value, 1, 255);
}

void qzAtlas::scale(float value) {
    if (value == scale_)
        return;
    const float clamped = std::clamp(value, 0.1f, 2.0f);
    // Rounded to hundredths: 0.756 becomes 76 / 100 = 0.76, while 5 is first clamped to 2.
    scale_ = float(engine::math::roundToInt(clamped * 100.0f)) / 100.0f;
}

int qzAtlas::actualPadding() const {
    switch (paddingMode) {
    case PaddingMode::None:
        return 0;
    case PaddingMode::Custom:
        return customPadding;
    default:
        return usePaddingBleed ? 2 : 1;
    }
}

qzTextureInfo* qzAtlas::GetTextureInfoByName(std::string_view name) const {
    for (const auto& info : textureInfos)
        if (info && info->name() == name)
            return info.get();
    return nullptr;
}

} // namespace qz2D
