// Content.h — the game's content wired into a world and into the document registry.
//
// registerContent gives the world, from a built assets folder (see the asset builders), the packed
// atlases ("atlas/<atlas>", "atlas/<atlas>/<frame>"), the baked fonts ("font/<name>"), the built sounds
// ("sound/<name>"), the animation clips ("clip/<path>") and the skeletons ("skeletal/<path>"), both after
// the atlases their frames live in, and the UI effect settings ("effect/<path>"), logging how many of each
// it found. registerContentComponents adds every component a screen or template document may hold beyond
// the engine's: the 2D framework's renderer, layer and particle sprite, the UI framework's controls, the
// sprite package's five, the skeletal animation, the application's, its screens', the popups', the debug
// overlay's and the showcases' own (GalleryComponents.h, PopupsShowcase.h, UiShowcase.h, StatesShowcase.h).
// The program and its tests use the same two, so a document that loads in a test loads in the program.
#pragma once

#include <filesystem>

namespace engine {
class ComponentRegistry;
class World;
} // namespace engine

namespace zelvaran {

void registerContent(engine::World& world, const std::filesystem::path& assets);
void registerContentComponents(engine::ComponentRegistry& registry);

} // namespace zelvaran
