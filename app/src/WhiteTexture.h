// WhiteTexture.h — the small all-white texture screens tint to cover the screen.
#pragma once

#include "platform/engine/Texture2D.h"

#include <memory>
#include <string>

namespace app {

// A 2 × 2 texture with every pixel opaque white.
std::unique_ptr<engine::Texture2D> makeWhiteTexture(std::string name);

} // namespace app
