// MainDataFixture.h — a headless world holding the application object, as a screen would make it: an
// object "MainDataFile" with its audio source, the socket client and MainData wired to it, and a "title"
// screen that counts its loads.
#pragma once

#include "app/MainData.h"
#include "platform/engine/Audio.h"
#include "platform/engine/Settings.h"
#include "platform/engine/testkit/TestKit.h"

#include <memory>

namespace support {

class MainDataFixture {
public:
    // With the world's own settings in memory, or with `settings` (a store kept across "restarts").
    explicit MainDataFixture(std::unique_ptr<engine::Settings> settings = nullptr) {
        if (settings)
            world().setSettings(std::move(settings));
        world().registerScreen("title", [this](engine::World&) { ++titleLoads; });
    }

    engine::World& world() { return kit.world(); }
    engine::Settings& settings() { return world().settings(); }

    // Makes the application object; MainData's creation runs at once.
    MainData& start() {
        engine::Object& o = world().createObject("MainDataFile");
        o.addComponent<engine::AudioSource>();
        Jnet& client = o.addComponent<Jnet>();
        main = &o.addComponent<MainData>();
        main->network = &client; // as the template wires it
        return *main;
    }

    engine::testkit::TestWorld kit;
    MainData* main = nullptr;
    int titleLoads = 0;
};

} // namespace support
