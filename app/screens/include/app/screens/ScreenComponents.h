// ScreenComponents.h — declares the screen controllers for documents: HelpMain, RankMain, ResultMain,
// TitleMain, MenuMain, goodMain (their cameras and text sprites by reference, the help text's width) and
// ScreenBackdrop.
#pragma once

namespace engine {
class ComponentRegistry;
}

namespace app::screens {

void registerComponents(engine::ComponentRegistry& registry);

} // namespace app::screens
