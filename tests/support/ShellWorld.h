// ShellWorld.h — a headless world with every source document registered through the program's registry,
// and empty stand-ins for screens a test only needs to be loadable ("title" is one: the application object
// asks for it when it is made). openStarted runs a screen as the game reaches it: the application object
// exists already (a first screen made it and went to "title"), and the screen has started.
#pragma once

#include "platform/engine/Camera.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/DocumentLibrary.h"
#include "platform/engine/testkit/TestKit.h"
#include "programs/zelvaran/Content.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <initializer_list>
#include <string>

namespace support {

class ShellWorld {
public:
    explicit ShellWorld(std::initializer_list<const char*> standIns = {"title"}) {
        engine::registerEngineComponents(registry);
        zelvaran::registerContentComponents(registry);
        std::string error;
        EXPECT_TRUE(documents.addFolder(ZEL_ASSETS_SOURCE_DIR, error)) << error;
        for (const char* name : standIns)
            world().registerScreen(name, [](engine::World&) {});
    }

    engine::World& world() { return kit.world(); }

    // Gives the world the built atlases, fonts, sounds and clips of `assets`.
    void addBuiltAssets(const std::filesystem::path& assets) { zelvaran::registerContent(world(), assets); }

    // Loads `screen` (making the application object, which asks for "title"), lets "title" load, loads
    // `screen` again and runs its first frame; false when a load fails.
    bool openStarted(const std::string& screen) {
        if (!world().loadScreenNow(screen))
            return false;
        kit.step();
        if (world().screenName() == screen || !world().loadScreenNow(screen))
            return false;
        kit.step();
        return world().screenName() == screen;
    }

    // Taps the object `name` where `camera` shows it (its position's screen point).
    void tapOn(const char* name, const engine::Camera* camera) {
        engine::Object* target = world().find(name);
        ASSERT_NE(target, nullptr) << name;
        ASSERT_NE(camera, nullptr);
        const engine::Vec3 at = camera->worldToScreenPoint(target->transform().position());
        kit.tap({at.x, at.y});
    }

    engine::testkit::TestWorld kit;
    engine::ComponentRegistry registry;
    engine::DocumentLibrary documents{kit.world(), registry};
};

} // namespace support
