// qzTextureInfo.cpp — whole-texture regions.
#include "framework/render/qzTextureInfo.h"

#include "framework/render/qzAtlas.h"

namespace qz2D {

std::unique_ptr<qzTextureInfo> qzTextureInfo::Create(engine::Texture2D* texture) {
    auto info = std::make_unique<qzTextureInfo>(texture ? texture->name() : std::string());
    if (!texture)
        return info;
    info->texture = texture;
    info->width = info->rawWidth = texture->width();
    info->height = info->rawHeight = texture->height();
    info->center = {float(info->width) / 2.0f, 0.0f};
    return info;
}

} // namespace qz2D
