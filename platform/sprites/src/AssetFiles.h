// AssetFiles.h — reading the built asset folders: the baked fonts and the packed atlases.
#pragma once

#include "platform/engine/Texture2D.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace sprites {

// The PNG as a texture named `name`, rows turned bottom up as textures hold them; none when unreadable.
std::unique_ptr<engine::Texture2D> readPngTexture(const std::filesystem::path& file, const std::string& name);
// The .json files directly in `folder`, in name order; `what` names the folder in the error a missing
// one logs ("sprites: no <what> folder <folder>").
std::vector<std::filesystem::path> jsonFilesIn(const std::filesystem::path& folder, const char* what);

} // namespace sprites
