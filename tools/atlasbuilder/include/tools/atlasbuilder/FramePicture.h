// FramePicture.h — a region's trimmed picture read back out of its texture: upright (a turned region is
// turned back) and, for a diced region, put together from its cells.
#pragma once

#include "framework/render/qzTextureInfo.h"
#include "platform/engine/Types.h"

#include <vector>

namespace tools {

// width × height pixels, rows from the bottom row up; texels no cell covers are transparent black. Empty
// when the region has no live texture or a stored block lies outside it.
std::vector<engine::Color32> framePicture(const qz2D::qzTextureInfo& info);

} // namespace tools
