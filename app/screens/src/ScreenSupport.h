// ScreenSupport.h — small steps the title, menu and good controllers share.
#pragma once

#include <string_view>

namespace engine {
class Object;
class World;
} // namespace engine

namespace app::screens {

// Shows `text` on the first text sprite of the object `name` or under it; nothing when there is none.
void showText(engine::World& world, std::string_view name, std::string_view text);

// "sound/select" and the effect "fx/menu_fx" just in front of `at`.
void playSelectEffect(engine::World& world, const engine::Object& at);

// Covers the screen ("black" from Global::SetBlack) and loads `screen` after `delay` seconds. A screen the
// program does not have yet is not left for: one warning, no cover, and false.
bool leaveCovered(engine::World& world, std::string_view screen, float delay);

} // namespace app::screens
