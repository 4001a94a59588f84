// AssetFiles.h — reading the built asset folders: the baked fonts and the packed atlases.
#pragma once

#include "platform/engine/Texture2D.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class World;
}

namespace sprites {

// The PNG as a texture named `name`, rows turned bottom up as textures hold them; none when unreadable.
std::unique_ptr<engine::Texture2D> readPngTexture(const std::filesystem::path& file, const std::string& name);
// The .json files directly in `folder`, in name order; `what` names the folder in the error a missing
// one logs ("sprites: no <what> folder <folder>").
std::vector<std::filesystem::path> jsonFilesIn(const std::filesystem::path& folder, const char* what);

// Loads the asset of one "<stem>.json" whose page is already registered; false when it cannot (it logged
// why).
using PagedAssetLoader =
    std::function<bool(const std::filesystem::path& file, const std::string& path, engine::Texture2D& page)>;
// Every "<stem>.json" + "<stem>.png" pair directly in `folder`: the page is registered first as
// "<prefix>/<stem>/texture", so the file's reference to it resolves, then `load` registers the asset at
// "<prefix>/<stem>". A pair whose page or file does not load is left out whole. `what` ("font", "atlas")
// names the kind in log lines. Returns how many assets were registered.
int registerPagedAssets(engine::World& world, const std::filesystem::path& folder, std::string_view prefix,
                        const char* what, const PagedAssetLoader& load);

} // namespace sprites
