// ClipFolder.cpp — registering a folder of clip files, sorted so the log reads the same on every run.
#include "framework/anim/ClipFolder.h"

#include "framework/anim/ClipFile.h"
#include "platform/engine/Files.h"
#include "platform/engine/Log.h"
#include "platform/engine/World.h"

#include <algorithm>
#include <string>
#include <system_error>
#include <vector>

namespace qz2D {

// Loads the clip files found under a folder and hands each one to the world as a resource,
// returning how many were added. A missing folder is logged and gives 0; a file that fails to load
// is skipped without stopping the rest.
int registerClipFolder(engine::World& world, const std::filesystem::path& folder) {
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec)) {
        engine::log::error("clips: no clip folder " + folder.string());
        return 0;
    }
    const std::vector<std::filesystem::path> files = engine::files::filesIn(folder, ".json", true, ec);
    // A listing error does not end the call: files already returned are still loaded.
    if (ec)
        engine::log::error("clips: cannot read " + folder.string() + ": " + ec.message());

    const ClipResolver resolver = ClipResolver::fromWorld(world);
    int registered = 0;
    for (const std::filesystem::path& file : files) {
        std::unique_ptr<qzSpriteAnimationClip> clip = loadClipFile(file, resolver);
        if (!clip)
            continue; // the loader logged why
        // With folder "clips", the file "clips/hero/run.json" is registered as the prefix plus
        // "hero/run", with forward slashes on every platform.
        std::filesystem::path relative = file.lexically_relative(folder);
        relative.replace_extension();
        world.addResource(std::string(kClipPathPrefix) + relative.generic_string(), std::move(clip));
        ++registered;
    }
    return registered;
}

} // namespace qz2D
