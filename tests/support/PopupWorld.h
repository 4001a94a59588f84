// PopupWorld.h — a headless world for the popups as a screen holds them: the application object, the
// game's documents (read from the source folder with the program's registry) over the build's atlases,
// fonts and sounds, a 320 × 480 screen and its UI camera (orthographic, at z −10 looking +z, far plane
// 1000, tagged "MainCamera"), and taps at objects through the engine's input.
//
// The test target defines ZEL_SOURCE_ASSETS_DIR and ZEL_ASSETS_DIR and links zel_zelvaran_content.
#pragma once

#include "app/MainData.h"
#include "platform/engine/Camera.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/DocumentLibrary.h"
#include "platform/engine/Object.h"
#include "platform/engine/Physics.h"
#include "platform/engine/World.h"
#include "programs/zelvaran/Content.h"
#include "support/MainDataFixture.h"

#include <gtest/gtest.h>
#include <string>
#include <variant>

namespace support {

// Counts the "Click" calls its object gets and remembers who sent the last one.
class ClickCounter : public engine::Component {
public:
    int clicks = 0;
    engine::EngineObject* sender = nullptr;

protected:
    void OnCreate() override {
        publish("Click", [this](const engine::MessageArg& arg) {
            ++clicks;
            const auto* from = std::get_if<engine::Ref<engine::EngineObject>>(&arg);
            sender = from ? from->get() : nullptr;
        });
    }
};

class PopupWorld {
public:
    PopupWorld() {
        engine::registerEngineComponents(registry);
        zelvaran::registerContentComponents(registry);
        zelvaran::registerContent(world(), ZEL_ASSETS_DIR);
        std::string error;
        loaded = library.addFolder(ZEL_SOURCE_ASSETS_DIR, error);
        EXPECT_TRUE(loaded) << error;
        // The application object asks for "title" when it is made: an empty one keeps this world as it is.
        world().registerScreen("title", [](engine::World&) {});
        world().setScreenSize(320, 480);
        main = &app.start();
        kit().step(); // the title load runs
        main->SetAspect(320, 480);
        engine::Object& o = world().createObject("UICamera");
        o.setTag("MainCamera");
        o.transform().setPosition({0, 0, -10});
        camera = &o.addComponent<engine::Camera>();
        camera->orthographic = true;
        camera->orthographicSize = 240;
        camera->farClipPlane = 1000;
        kit().clearLogs();
    }

    engine::World& world() { return app.world(); }
    engine::testkit::TestWorld& kit() { return app.kit; }

    // A new object at a world position, with a box collider of `size` and a ClickCounter.
    ClickCounter& clickable(const std::string& name, engine::Vec3 at, engine::Vec3 size,
                            engine::Object* parent = nullptr) {
        engine::Object& o = world().createObject(name, parent ? &parent->transform() : nullptr);
        o.transform().setPosition(at);
        o.addComponent<engine::BoxCollider>().size = size;
        return o.addComponent<ClickCounter>();
    }

    // Where the object's origin shows on the screen, in pixels from the bottom left.
    engine::Vec2 screenPointOf(const engine::Object& o) const {
        return screenPointAt(o.transform().position());
    }
    engine::Vec2 screenPointAt(engine::Vec3 world) const {
        const engine::Vec3 p = camera->worldToScreenPoint(world);
        return {p.x, p.y};
    }
    // Pressed over the object in one frame, released in the next (two frames run).
    void tap(const engine::Object& o) { kit().tap(screenPointOf(o)); }

    MainDataFixture app;
    engine::ComponentRegistry registry;
    engine::DocumentLibrary library{world(), registry};
    bool loaded = false;
    MainData* main = nullptr;
    engine::Camera* camera = nullptr;
};

} // namespace support
