// ShellComponents.h — declares the screen base's components for documents: FadeObject (fadein, ntime),
// GSM and AutoDelPaticle. app::registerComponents calls it.
#pragma once

namespace engine {
class ComponentRegistry;
}

namespace app {

void registerShellComponents(engine::ComponentRegistry& registry);

} // namespace app
