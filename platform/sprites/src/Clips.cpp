// Clips.cpp — clip files into the world's resources.
#include "platform/sprites/Clips.h"

#include "AssetFiles.h"
#include "framework/anim/ClipFile.h"
#include "platform/engine/World.h"

#include <memory>
#include <string>
#include <utility>

namespace sprites {

// Loads each clip file of a folder and hands the result to the world under prefix and file stem,
// so walk.json with prefix clips becomes clips/walk; a file that yields no clip is not counted.
int registerClips(engine::World& world, const std::filesystem::path& folder, std::string_view prefix) {
    int registered = 0;
    for (const auto& file : jsonFilesIn(folder, "clip"))
        if (std::unique_ptr<qz2D::qzSpriteAnimationClip> clip =
                qz2D::loadClipFile(file, qz2D::ClipResolver::fromWorld(world))) {
            world.addResource(std::string(prefix) + "/" + file.stem().string(), std::move(clip));
            ++registered;
        }
    return registered;
}

} // namespace sprites
