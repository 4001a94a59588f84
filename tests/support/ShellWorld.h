// ShellWorld.h — a headless world with every source document registered through the program's registry,
// and empty stand-ins for screens a test only needs to be loadable ("title" is one: the application object
// asks for it when it is made). openStarted runs a screen as the game reaches it: the application object
// exists already (a first screen made it and went to "title"), and the screen has started. Screens named in
// `leftOut` are not registered (their documents are read from a copy of the folder without them), for a
// test of what happens when one is missing.
#pragma once

#include "platform/engine/Camera.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/DocumentLibrary.h"
#include "platform/engine/testkit/TempDir.h"
#include "platform/engine/testkit/TestKit.h"
#include "programs/zelvaran/Content.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <initializer_list>
#include <string>

namespace support {

class ShellWorld {
public:
    explicit ShellWorld(std::initializer_list<const char*> standIns = {"title"},
                        std::initializer_list<const char*> leftOut = {}) {
        engine::registerEngineComponents(registry);
        zelvaran::registerContentComponents(registry);
        std::string error;
        EXPECT_TRUE(documents.addFolder(documentsWithout(leftOut), error)) << error;
        for (const char* name : standIns)
            world().registerScreen(name, [](engine::World&) {});
    }

    engine::World& world() { return kit.world(); }

    // The source documents' folder, or a copy of its screens and templates without the screens `leftOut`.
    std::filesystem::path documentsWithout(std::initializer_list<const char*> leftOut) {
        const std::filesystem::path source = ZEL_ASSETS_SOURCE_DIR;
        if (leftOut.size() == 0)
            return source;
        namespace fs = std::filesystem;
        for (const char* folder : {"screens", "templates"})
            fs::copy(source / folder, copies.path() / folder, fs::copy_options::recursive);
        for (const char* screen : leftOut)
            fs::remove(copies.path() / "screens" / (std::string(screen) + ".json"));
        return copies.path();
    }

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

    engine::testkit::TempDir copies{"zel-documents"};
    engine::testkit::TestWorld kit;
    engine::ComponentRegistry registry;
    engine::DocumentLibrary documents{kit.world(), registry};
};

} // namespace support
