// Content.cpp — the built assets as resources and the components documents may hold.
#include "programs/zelvaran/Content.h"

#include "app/MainData.h"
#include "app/screens/ScreenComponents.h"
#include "framework/anim/ClipFolder.h"
#include "framework/layout/LayoutFile.h"
#include "framework/layout/qzUILayout.h"
#include "framework/render/RenderComponents.h"
#include "framework/render/qzParticleSprite.h"
#include "framework/ui/EffectFile.h"
#include "framework/ui/UIComponents.h"
#include "framework/util/qzDebugHelper.h"
#include "platform/engine/Audio.h"
#include "platform/engine/Log.h"
#include "platform/engine/World.h"
#include "platform/skeletal/SkeletalComponents.h"
#include "platform/skeletal/SkeletonFile.h"
#include "platform/sprites/Atlases.h"
#include "platform/sprites/Fonts.h"
#include "platform/sprites/SpriteComponents.h"
#include "popups/Popups.h"
#include "popups/RankComponents.h"
#include "programs/zelvaran/GalleryComponents.h"
#include "programs/zelvaran/Platform.h"
#include "programs/zelvaran/PopupsShowcase.h"
#include "programs/zelvaran/StatesShowcase.h"
#include "programs/zelvaran/UiShowcase.h"
#include "puzzle/Puzzle.h"
#include "runner/RunnerComponents.h"

#include <string>

namespace zelvaran {

namespace {

// The count comes from a registration call that is evaluated as the argument, so this line follows
// whatever that call logged itself. A count of 3 for "atlases" gives "zelvaran: 3 atlases from
// <folder>"; zero is logged the same way.
void logCount(int count, std::string_view what, const std::filesystem::path& folder) {
    engine::log::info("zelvaran: " + std::to_string(count) + " " + std::string(what) + " from " +
                      folder.string());
}

} // namespace

// Each folder step joins the asset root with a package's folder name, lets that package register
// what it finds in the world, and logs the returned count. The counts are not tested, so a count
// of zero does not stop the steps after it. A new asset kind that names atlas frames has to come
// after the first step.
void registerContent(engine::World& world, const std::filesystem::path& assets) {
    // Atlases first: the clips and skeletons name their frames.
    const std::filesystem::path atlases = assets / sprites::kAtlasFolder;
    logCount(sprites::registerAtlases(world, atlases), "atlases", atlases);
    const std::filesystem::path fonts = assets / sprites::kFontFolder;
    logCount(sprites::registerBitmapFonts(world, fonts), "bitmap fonts", fonts);
    // This texture is registered without a folder, so there is no count to log.
    qz2D::registerWhiteTexture(world);
    const std::filesystem::path layouts = assets / qz2D::kLayoutFolder;
    logCount(qz2D::registerLayoutFolder(world, layouts), "layout files", layouts);
    // The sound folder's name is spelled out here, while the other folders take theirs from a
    // package constant; renaming it on disk means changing this string.
    const std::filesystem::path sounds = assets / "sound";
    logCount(engine::registerSoundFolder(world, sounds), "sounds", sounds);
    const std::filesystem::path clips = assets / qz2D::kClipFolder;
    logCount(qz2D::registerClipFolder(world, clips), "clips", clips);
    const std::filesystem::path effects = assets / qz2D::kEffectFolder;
    logCount(qz2D::registerEffectFolder(world, effects), "effects", effects);
    const std::filesystem::path skeletons = assets / skeletal::kSkeletonFolder;
    logCount(skeletal::registerSkeletonFolder(world, skeletons), "skeletons", skeletons);
}

// Fills the registry package by package. A component added to one of these packages belongs in
// that package's own function, and a new package needs a call here before documents can hold its
// types.
void registerContentComponents(engine::ComponentRegistry& registry) {
    qz2D::registerRenderComponents(registry);
    qz2D::registerParticleSprite(registry); // the effects draw fx atlas sprites
    qz2D::registerUIComponents(registry);
    qz2D::registerLayoutComponents(registry);
    sprites::registerComponents(registry);
    skeletal::registerComponents(registry);
    app::registerComponents(registry);
    app::screens::registerComponents(registry);
    popups::registerComponents(registry);
    popups::registerRankComponents(registry);
    puzzle::registerComponents(registry);
    runner::registerComponents(registry);
    // From here on come mostly the program's own components, whose names and field keys are set
    // beside each class.
    registerGalleryComponents(registry);
    registerPopupsShowcase(registry);
    registerPlatformComponents(registry);
    registerUiShowcase(registry);
    registerStatesShowcase(registry);
    qz2D::registerDebugHelper(registry);
}

} // namespace zelvaran
