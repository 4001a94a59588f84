// ShellWorld.h — a headless world with every source document registered through the program's registry,
// and empty stand-ins for screens a test only needs to be loadable ("title" is one: the application object
// asks for it when it is made).
#pragma once

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/DocumentLibrary.h"
#include "platform/engine/testkit/TestKit.h"
#include "programs/zelvaran/Content.h"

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

    engine::testkit::TestWorld kit;
    engine::ComponentRegistry registry;
    engine::DocumentLibrary documents{kit.world(), registry};
};

} // namespace support
