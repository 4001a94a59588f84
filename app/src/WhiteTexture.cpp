/*
 * Fills the pixels before calling apply, then hands sole ownership of the texture to the caller.
 */
#include "WhiteTexture.h"

namespace app {

std::unique_ptr<engine::Texture2D> makeWhiteTexture(std::string name) {
    auto texture = std::make_unique<engine::Texture2D>(2, 2, std::move(name));
    texture->fill(engine::Color32{255, 255, 255, 255});
    texture->apply();
    return texture;
}

} // namespace app
